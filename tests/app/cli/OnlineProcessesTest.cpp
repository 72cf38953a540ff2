// SPDX-License-Identifier: GPL-3.0-or-later
// Twenty tavrel-cli processes at once with one settings folder, against a loopback server: one disc is
// posted once and the hourly version check reports once.
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace tavrel::test;

namespace {

constexpr int Processes = 20;

// Starts the processes together and runs the server's event loop until all have ended (at most 120 s);
// the exit codes, counted.
std::map<int, int> RunTogether(LoopbackHttpServer& http, const QTemporaryDir& config, const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("HOME", config.path());
    environment.insert("TAVREL_SERVER", QString::fromStdString(http.Base()));
    for (const char* name : {"TAVREL_SIMULATE", "TAVREL_DEVICES", "TAVREL_CA_FILE"})
        environment.remove(name);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < Processes; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessEnvironment(environment);
        processes.back()->setStandardErrorFile(QProcess::nullDevice());
        processes.back()->start(TAVREL_CLI_PROGRAM, args);
    }
    QDeadlineTimer deadline(120000);
    std::map<int, int> exits;
    for (auto& process : processes) {
        while (process->state() != QProcess::NotRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
        ++exits[process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1];
    }
    return exits;
}

TEST(OnlineProcesses, TwentySubmitsOfOneDiscPostOnce) {
    QTemporaryDir config;
    LoopbackHttpServer http;
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "SUBMIT_STATUS=PASS", false, 200}; };
    const std::map<int, int> exits =
        RunTogether(http, config, {"submit", "--simulate", "dvd+r", "--rating", "good", "--quiet", "--timeout", "60"});
    int posts = 0;
    for (const HttpRequest& request : http.Received)
        posts += request.Method == "POST" ? 1 : 0;
    EXPECT_EQ(posts, 1);
    // One stored it (0); every other found it already marked and was not told to send it again (13).
    EXPECT_EQ(exits, (std::map<int, int>{{0, 1}, {13, Processes - 1}}));
}

TEST(OnlineProcesses, TwentyVersionChecksReportOnce) {
    QTemporaryDir config;
    LoopbackHttpServer http;
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "CURRENTVERSION=3.2", false, 200}; };
    const std::map<int, int> exits = RunTogether(http, config, {"check-version", "--quiet", "--timeout", "60"});
    EXPECT_EQ(http.Received.size(), 1u);
    // One checked (0: up to date); the others found the hour taken (21: postponed).
    EXPECT_EQ(exits, (std::map<int, int>{{0, 1}, {21, Processes - 1}}));
}

} // namespace
