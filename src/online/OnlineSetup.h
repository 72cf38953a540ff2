// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the online services of one program run use: their addresses, how they make web clients, and how
// the command-line tool waits between two ticks of a transport.
#include "online/CheckServer.h"
#include "online/Endpoints.h"
#include "settings/SettingsAccess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tavrel {

// Lets the web clients make progress while the command-line tool waits between two ticks: the Qt event
// loop, or a plain sleep for a client that works on threads of its own.
class ReplyWait {
public:
    virtual ~ReplyWait() = default;
    // Returns after about `span`, with the replies that arrived meanwhile taken in.
    virtual void Wait(std::chrono::milliseconds span) = 0;
};
using ReplyWaitFactory = std::function<std::unique_ptr<ReplyWait>()>;

struct OnlineSetup {
    OnlineEndpoints Endpoints;
    WebClientFactory MakeClient;
    PollDriver Driver = PollDriver::OwnTimer; // how the window's transports tick
    // The command-line tool ticks its transports itself, this often, waiting through MakeWait's object.
    ReplyWaitFactory MakeWait = nullptr;
    std::chrono::milliseconds PollInterval{PollIntervalMs};

    // TAVREL_SERVER, else the setting ServerAddress (`serverAddress`), else the build settings, with this
    // platform's web client (QtNetwork, trusting the certificates of TAVREL_CA_FILE beside the system's, or
    // WinHTTP).
    static OnlineSetup FromEnvironment(const std::string& serverAddress = {});
    static OnlineSetup FromEnvironment(SettingsAccess& settings) {
        return FromEnvironment(settings.ReadSetting(SettingName::ServerAddress));
    }

    // Makes the web clients trust the PEM certificates of `file` beside the system's (certificate errors
    // are still never ignored); false, with `why`, when the file holds none or this platform's client
    // cannot take them.
    bool TrustCaFile(const std::string& file, std::string& why);
};

} // namespace tavrel
