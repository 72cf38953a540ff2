// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libcurl, loaded when the first web client is made: the command-line tool's runs that never go online
// do not pay for loading it and its TLS libraries.
#include <curl/curl.h>

#include <string>

namespace tavrel {

// The libcurl functions the web client calls, resolved from the shared library.
struct CurlLibrary {
    CURL* (*EasyInit)();
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...);
    CURLcode (*EasyPerform)(CURL*);
    CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...);
    void (*EasyCleanup)(CURL*);
    const char* (*EasyStrerror)(CURLcode);
    curl_slist* (*SlistAppend)(curl_slist*, const char*);
    void (*SlistFreeAll)(curl_slist*);
    CURLU* (*UrlInit)();
    CURLUcode (*UrlSet)(CURLU*, CURLUPart, const char*, unsigned int);
    CURLUcode (*UrlGet)(const CURLU*, CURLUPart, char**, unsigned int);
    void (*UrlCleanup)(CURLU*);
    CURLM* (*MultiInit)();
    CURLMcode (*MultiAddHandle)(CURLM*, CURL*);
    CURLMcode (*MultiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*MultiPerform)(CURLM*, int*);
    CURLMcode (*MultiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
    CURLMcode (*MultiWakeup)(CURLM*);
    CURLMsg* (*MultiInfoRead)(CURLM*, int*);
    CURLMcode (*MultiCleanup)(CURLM*);
    void (*Free)(void*);
    const curl_version_info_data* (*VersionInfo)(CURLversion);

    // The library, loaded and initialised once per process; null with `why` when it cannot be.
    static const CurlLibrary* Load(std::string& why);
};

} // namespace tavrel
