// SPDX-License-Identifier: GPL-3.0-or-later
// The online services on Windows: the WinHTTP client; the command-line tool sleeps between two ticks, as
// the client works on threads of its own.
#include "online/OnlineSetup.h"
#include "online/SleepingWait.h"
#include "online/WinHttpWebClient.h"

namespace tavrel {

OnlineSetup OnlineSetup::FromEnvironment(const std::string& serverAddress) {
    return OnlineSetup{OnlineEndpoints::FromEnvironment(serverAddress), WinHttpWebClient::Factory(), PollDriver::Caller,
                       [] { return std::make_unique<SleepingWait>(); }};
}

// WinHTTP trusts the Windows certificate store only: a server's own certificate is added there.
bool OnlineSetup::TrustCaFile(const std::string&, std::string& why) {
    why = "cannot be used here: add the server's certificate to the Windows certificate store";
    return false;
}

} // namespace tavrel
