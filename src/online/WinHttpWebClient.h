// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web client on WinHTTP (Windows builds).
#include "online/ThreadedWebClient.h"

namespace tavrel {

// Each navigation runs on a thread of its own with WinHTTP's blocking calls; the transport's ticks read
// its state. No cache (every GET goes to the server), certificate errors are never ignored, redirects to
// a less safe scheme are not followed (WinHTTP's default), replies are cut at MaxReplyBytes. A failed
// navigation gives a short document whose lines describe the error and hold no KEY=VALUE argument; an
// HTTP error status with a body gives that body.
class WinHttpWebClient final : public ThreadedWebClient {
public:
    WinHttpWebClient();
    ~WinHttpWebClient() override;

    static WebClientFactory Factory();

private:
    explicit WinHttpWebClient(void* session);

    void* session_ = nullptr; // HINTERNET
};

} // namespace tavrel
