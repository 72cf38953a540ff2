// SPDX-License-Identifier: GPL-3.0-or-later
// The online services on libcurl (the command-line tool on Linux): the client works on threads of its
// own, so the tool sleeps between two ticks.
#include "online/CurlWebClient.h"
#include "online/OnlineSetup.h"
#include "online/SleepingWait.h"

#include <cstdlib>

namespace tavrel {

OnlineSetup OnlineSetup::FromEnvironment(const std::string& serverAddress) {
    CurlClientOptions client;
    if (const char* caFile = std::getenv("TAVREL_CA_FILE"); caFile && *caFile)
        client.CaFile = caFile;
    return OnlineSetup{OnlineEndpoints::FromEnvironment(serverAddress), CurlWebClient::Factory(client),
                       PollDriver::Caller, [] { return std::make_unique<SleepingWait>(); }};
}

bool OnlineSetup::TrustCaFile(const std::string& file, std::string& why) {
    if (!CurlWebClient::CaFileUsable(file, why))
        return false;
    MakeClient = CurlWebClient::Factory(CurlClientOptions{file});
    return true;
}

} // namespace tavrel
