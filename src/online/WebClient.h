// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web client behind the transport: the few operations of a hidden browser that the transport uses.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tavrel {

// A reply body is kept up to this many bytes; a longer one is cut here, so a hostile or broken server
// cannot exhaust memory.
constexpr std::size_t MaxReplyBytes = 1024 * 1024;

// What the transport asks of its web client. One navigation at a time; a new one replaces the old.
class WebClient {
public:
    virtual ~WebClient() = default;

    // A GET that bypasses every cache.
    virtual void NavigateGet(const std::string& url) = 0;
    // A POST of exactly these bytes with this Content-Type header.
    virtual void NavigatePost(const std::string& url, const std::string& body, const std::string& contentType) = 0;
    // Requests the last address again.
    virtual void Refresh() = 0;
    // Abandons the navigation under way.
    virtual void Stop() = 0;

    // True while a navigation has not finished.
    virtual bool Busy() const = 0;
    // True once a navigation has finished with a document: the reply body, or a short page describing
    // why the address could not be retrieved.
    virtual bool DocumentReady() const = 0;
    // The address of the current document; "about:blank" before the first navigation.
    virtual std::string LocationUrl() const = 0;
    // False when the client cannot save its documents at all.
    virtual bool CanSaveDocument() const = 0;
    // Writes the document's bytes to the file (nothing is written when it cannot be created).
    virtual void SaveDocument(const std::string& path) = 0;
    // True when the document was cut at MaxReplyBytes.
    virtual bool DocumentCut() const = 0;
    // Why the last navigation ended without a reply from the server, in words ("connection refused",
    // "certificate not trusted: ..."); empty when the server answered or the client cannot tell.
    virtual std::string FailureText() const { return {}; }
};

// Makes a fresh client with nothing carried over; empty when it cannot be made.
using WebClientFactory = std::function<std::unique_ptr<WebClient>()>;

} // namespace tavrel
