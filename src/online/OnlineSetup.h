// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the online services of one program run use: their addresses and how they make web clients.
#include "online/CheckServer.h"
#include "online/Endpoints.h"
#include "online/NetworkWebClient.h"
#include "settings/SettingsAccess.h"

#include <cstdlib>
#include <string>

namespace tavrel {

struct OnlineSetup {
    OnlineEndpoints Endpoints;
    WebClientFactory MakeClient;
    PollDriver Driver = PollDriver::OwnTimer;

    // TAVREL_SERVER or the build settings, with the QNetworkAccessManager client trusting the certificates
    // of TAVREL_CA_FILE beside the system's.
    static OnlineSetup FromEnvironment() { return FromEnvironment(std::string()); }
    // The same, with the setting ServerAddress between TAVREL_SERVER and the build settings.
    static OnlineSetup FromEnvironment(SettingsAccess& settings) {
        return FromEnvironment(settings.ReadSetting(SettingName::ServerAddress));
    }
    static OnlineSetup FromEnvironment(const std::string& serverAddress) {
        NetworkClientOptions client;
        if (const char* caFile = std::getenv("TAVREL_CA_FILE"); caFile && *caFile)
            client.CaFile = caFile;
        return OnlineSetup{OnlineEndpoints::FromEnvironment(serverAddress), NetworkWebClient::Factory(client),
                           PollDriver::OwnTimer};
    }
};

} // namespace tavrel
