// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A web client whose state the test sets by hand: busy, a document, its location, whether it saves.
#include "online/WebClient.h"

#include <fstream>
#include <string>
#include <vector>

namespace tavrel::test {

// What every stand-in made by one factory shares, so the test can reach the current one.
struct StandInWeb {
    struct Navigation {
        std::string Url, Body, ContentType;
    };
    std::vector<Navigation> Navigations;
    int Made = 0;
    int Stops = 0;
    bool FailCreation = false;
    // The state the next finished navigation leaves.
    bool Busy = false;
    bool Ready = true;
    bool CanSave = true;
    std::string Document = "CURRENTVERSION=3.2\r\n";
    std::string LocationOverride; // replaces the navigated address when set ("about:blank")
    std::string LastLocation = "about:blank";
};

class StandInWebClient final : public WebClient {
public:
    explicit StandInWebClient(StandInWeb& web) : web_(web) {}
    void NavigateGet(const std::string& url) override {
        web_.Navigations.push_back({url, {}, {}});
        Land(url);
    }
    void NavigatePost(const std::string& url, const std::string& body, const std::string& type) override {
        web_.Navigations.push_back({url, body, type});
        Land(url);
    }
    void Refresh() override { web_.Navigations.push_back({location_, {}, "refresh"}); }
    void Stop() override { ++web_.Stops; }
    bool Busy() const override { return web_.Busy; }
    bool DocumentReady() const override { return navigated_ && web_.Ready; }
    std::string LocationUrl() const override { return location_; }
    bool CanSaveDocument() const override { return web_.CanSave; }
    void SaveDocument(const std::string& path) override { std::ofstream(path, std::ios::binary) << web_.Document; }
    bool DocumentCut() const override { return false; }

    static WebClientFactory Factory(StandInWeb& web) {
        return [&web]() -> std::unique_ptr<WebClient> {
            if (web.FailCreation)
                return nullptr;
            ++web.Made;
            return std::make_unique<StandInWebClient>(web);
        };
    }

private:
    void Land(const std::string& url) {
        navigated_ = true;
        location_ = web_.LocationOverride.empty() ? url : web_.LocationOverride;
        web_.LastLocation = location_;
    }
    StandInWeb& web_;
    std::string location_ = "about:blank";
    bool navigated_ = false;
};

} // namespace tavrel::test
