// SPDX-License-Identifier: GPL-3.0-or-later
// Loading libcurl once per process and resolving the functions the web client calls.
#include "online/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace tavrel {

namespace {

// The shared library's names: the OpenSSL build first, then the GnuTLS one (the same interface).
constexpr const char* LibraryNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

// The oldest libcurl with every function and option the client uses (CURLOPT_PROTOCOLS_STR).
constexpr unsigned OldestVersion = 0x075500; // 7.85.0

template <typename Function> bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

bool ResolveAll(void* library, CurlLibrary& curl) {
    return Resolve(library, "curl_easy_init", curl.EasyInit) && Resolve(library, "curl_easy_setopt", curl.EasySetopt) &&
           Resolve(library, "curl_easy_perform", curl.EasyPerform) &&
           Resolve(library, "curl_easy_getinfo", curl.EasyGetinfo) &&
           Resolve(library, "curl_easy_cleanup", curl.EasyCleanup) &&
           Resolve(library, "curl_easy_strerror", curl.EasyStrerror) &&
           Resolve(library, "curl_slist_append", curl.SlistAppend) &&
           Resolve(library, "curl_slist_free_all", curl.SlistFreeAll) && Resolve(library, "curl_url", curl.UrlInit) &&
           Resolve(library, "curl_url_set", curl.UrlSet) && Resolve(library, "curl_url_get", curl.UrlGet) &&
           Resolve(library, "curl_url_cleanup", curl.UrlCleanup) &&
           Resolve(library, "curl_multi_init", curl.MultiInit) &&
           Resolve(library, "curl_multi_add_handle", curl.MultiAddHandle) &&
           Resolve(library, "curl_multi_remove_handle", curl.MultiRemoveHandle) &&
           Resolve(library, "curl_multi_perform", curl.MultiPerform) &&
           Resolve(library, "curl_multi_poll", curl.MultiPoll) &&
           Resolve(library, "curl_multi_wakeup", curl.MultiWakeup) &&
           Resolve(library, "curl_multi_info_read", curl.MultiInfoRead) &&
           Resolve(library, "curl_multi_cleanup", curl.MultiCleanup) && Resolve(library, "curl_free", curl.Free) &&
           Resolve(library, "curl_version_info", curl.VersionInfo);
}

struct Loaded {
    CurlLibrary Functions{};
    bool Usable = false;
    std::string Why;
};

Loaded LoadOnce() {
    Loaded loaded;
    void* library = nullptr;
    for (const char* name : LibraryNames)
        if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr)
            break;
    if (!library) {
        const char* error = ::dlerror();
        loaded.Why = std::string("the web library libcurl.so.4 could not be loaded") + (error ? ": " : "") +
                     (error ? error : "");
        return loaded;
    }
    // Kept loaded for the life of the process: its threads and handles may outlive any one client.
    auto globalInit = reinterpret_cast<CURLcode (*)(long)>(::dlsym(library, "curl_global_init"));
    if (!ResolveAll(library, loaded.Functions) || !globalInit) {
        loaded.Why = "the web library libcurl.so.4 lacks a function this program calls";
        return loaded;
    }
    const curl_version_info_data* version = loaded.Functions.VersionInfo(CURLVERSION_NOW);
    if (!version || version->version_num < OldestVersion || !(version->features & CURL_VERSION_SSL)) {
        loaded.Why = "the web library libcurl.so.4 is older than 7.85 or has no TLS";
        return loaded;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.Why = "the web library libcurl.so.4 could not be initialised";
        return loaded;
    }
    loaded.Usable = true;
    return loaded;
}

} // namespace

const CurlLibrary* CurlLibrary::Load(std::string& why) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = LoadOnce(); });
    if (!loaded.Usable) {
        why = loaded.Why;
        return nullptr;
    }
    return &loaded.Functions;
}

} // namespace tavrel
