// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the online services of one program run use: their addresses and how they make web clients.
#include "online/CheckServer.h"
#include "online/Endpoints.h"
#include "online/NetworkWebClient.h"

namespace tavrel {

struct OnlineSetup {
    OnlineEndpoints Endpoints;
    WebClientFactory MakeClient;
    PollDriver Driver = PollDriver::OwnTimer;

    // The build settings or TAVREL_SERVER, with the QNetworkAccessManager client.
    static OnlineSetup FromEnvironment() {
        return OnlineSetup{OnlineEndpoints::FromEnvironment(), NetworkWebClient::Factory(), PollDriver::OwnTimer};
    }
};

} // namespace tavrel
