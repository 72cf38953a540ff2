// SPDX-License-Identifier: GPL-3.0-or-later
// The online services' addresses from the build settings or TAVREL_SERVER.
#include "online/Endpoints.h"

#include "config/BuildConfig.h"

#include <cstdlib>

namespace tavrel {

namespace {

std::string Below(const std::string& base, const char* path) {
    return base.empty() ? std::string() : base + path;
}

std::string WithSlash(std::string base) {
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base;
}

} // namespace

OnlineEndpoints OnlineEndpoints::AtServer(std::string base) {
    base = WithSlash(std::move(base));
    OnlineEndpoints endpoints;
    endpoints.CounterScript = Below(base, CounterScriptPath);
    endpoints.ServerInfoPrimary = Below(base, ServerInfoPath);
    endpoints.ServerInfoAlternate = Below(base, ServerInfoPath);
    endpoints.SubmitScript = Below(base, SubmitScriptPath);
    endpoints.ExecLogScript = Below(base, ExecLogScriptPath);
    endpoints.DatabasePage = Below(base, DatabasePagePath);
    return endpoints;
}

OnlineEndpoints OnlineEndpoints::FromEnvironment(const std::string& serverAddress) {
    if (const char* server = std::getenv("TAVREL_SERVER"); server && *server)
        return AtServer(server);
    if (!serverAddress.empty())
        return AtServer(serverAddress);
    const std::string scripts = WithSlash(TAVREL_SCRIPT_HOST);
    OnlineEndpoints endpoints;
    endpoints.CounterScript = Below(scripts, CounterScriptPath);
    endpoints.ServerInfoPrimary = Below(WithSlash(TAVREL_PRIMARY_WEB_SPACE), ServerInfoPath);
    endpoints.ServerInfoAlternate = Below(WithSlash(TAVREL_ALTERNATE_WEB_SPACE), ServerInfoPath);
    endpoints.SubmitScript = Below(scripts, SubmitScriptPath);
    endpoints.ExecLogScript = Below(scripts, ExecLogScriptPath);
    endpoints.DatabasePage = Below(WithSlash(TAVREL_DATABASE_SITE), DatabasePagePath);
    return endpoints;
}

} // namespace tavrel
