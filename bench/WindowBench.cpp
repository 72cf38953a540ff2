// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's figures, offscreen: time to a filled drive list, how often events are processed
// while an identification runs on a slow drive (every command takes 30 ms) and while a version check and
// a submission wait for a slow loopback server, memory after a 2 MiB reply, and peak memory.
// Prints figures; it is a benchmark, not a test.
#include "support/LoopbackHttpServer.h"

#include "app/gui/TForm1.h"
#include "app/gui/dialogs/TDebugForm.h"
#include "app/gui/dialogs/TSubmitForm.h"
#include "drivelib/Clock.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "online/NetworkWebClient.h"
#include "settings/QtSettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int SlowServerMs = 2500; // the loopback server answers this much later

long PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Runs the event loop while `busy` holds (at most `limitMs`) with a 10 ms ticker; the longest gap
// between two ticks is the longest time the window did not process events.
qint64 LongestGapWhile(const std::function<bool()>& busy, int limitMs, qint64& waitedMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start();
    while (busy() && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, clock.elapsed() - last);
    waitedMs = clock.elapsed();
    return longest;
}

void MeasureOnline(tavrel::TForm1& window, tavrel::test::LoopbackHttpServer& http) {
    http.Respond = [](const tavrel::test::HttpRequest& request) {
        if (request.Target.startsWith("/my_php/show_logfiles.php")) {
            QByteArray big; // 2 MiB in lines of 64 KiB
            while (big.size() < 2 * 1024 * 1024)
                big += QByteArray(64 * 1024 - 2, 'x') + "\r\n";
            return tavrel::test::ScriptedReply{200, big};
        }
        const QByteArray body = request.Method == "POST" ? "SUBMIT_STATUS=PASS" : "CURRENTVERSION=3.2";
        return tavrel::test::ScriptedReply{200, body, false, SlowServerMs};
    };
    qint64 waited = 0;
    window.CheckForUpdateNowClick();
    const qint64 versionGap =
        LongestGapWhile([&] { return window.Versions().Transport().PollTimerEnabled(); }, 10000, waited);
    std::printf("  version check against a loopback server answering after %d ms: %lld ms, longest gap %lld ms "
                "(goal: under 50 ms)\n",
                SlowServerMs, static_cast<long long>(waited), static_cast<long long>(versionGap));

    tavrel::TSubmitForm& dialog = *window.SubmitForm;
    dialog.SelectRating(true, false, false, false);
    if (dialog.SubmitPlusButton->isEnabled()) {
        dialog.BuildPostData();
        dialog.SendPostData();
    } else {
        dialog.SubmitButtonClick();
    }
    const qint64 submitGap =
        LongestGapWhile([&] { return dialog.Sender().Outcome() == tavrel::SubmitOutcome::Sending; }, 10000, waited);
    std::printf("  submission against the same server: %lld ms, longest gap %lld ms (goal: under 50 ms)\n",
                static_cast<long long>(waited), static_cast<long long>(submitGap));

    const long before = PeakMemoryMb();
    window.DebugForm->RefreshFromServerClick();
    LongestGapWhile([&] { return window.DebugForm->Transport().PollTimerEnabled(); }, 10000, waited);
    std::printf("  a 2 MiB reply (kept up to 1 MiB): peak memory %ld MB before, %ld MB after\n", before,
                PeakMemoryMb());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    tavrel::QtSettingsStore settings(folder.filePath(QStringLiteral("Tavrel.conf")));
    settings.WriteSetting(tavrel::SettingName::CheckForUpdate, "NO"); // the checks below are started by hand
    tavrel::test::LoopbackHttpServer http;
    const tavrel::OnlineSetup online{tavrel::OnlineEndpoints::AtServer(http.Base()),
                                     tavrel::NetworkWebClient::Factory(), tavrel::PollDriver::OwnTimer};
    tavrel::ProfileLoad load = tavrel::LoadDriveProfile("slow-spin-up", {TAVREL_BENCH_PROFILE_DIR});
    if (!load.Profile)
        return 1;
    load.Profile->LatencyMs = 30;
    load.Profile->NotReadyTests = 0;

    // A drive that answers at once: the window's own cost to a filled drive list.
    QElapsedTimer started;
    started.start();
    {
        tavrel::DriveCommands quick(std::make_unique<tavrel::EmulatorBackend>(
            std::vector<tavrel::DriveProfile>{*tavrel::LoadDriveProfile("dvd+r", {TAVREL_BENCH_PROFILE_DIR}).Profile},
            tavrel::SystemClock()));
        tavrel::TForm1 first(quick, settings, tavrel::DesktopSeams{}, online);
        first.show();
        QApplication::processEvents();
    }
    const double listFilledMs = double(started.nsecsElapsed()) / 1e6;

    tavrel::DriveCommands drive(std::make_unique<tavrel::EmulatorBackend>(
        std::vector<tavrel::DriveProfile>{*load.Profile}, tavrel::SystemClock()));
    tavrel::TForm1 window(drive, settings, tavrel::DesktopSeams{}, online);
    window.show();

    // Ticks of a 10 ms timer while the identification runs: the longest gap is the longest time the
    // window did not process events.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    ticker.start();
    clock.restart();
    window.ADIP_ButtonClick();
    const qint64 runMs = clock.elapsed();
    ticker.stop();

    std::printf("Main window (offscreen, one emulated writer)\n");
    std::printf("  first window created and shown with a filled drive list: %.1f ms\n", listFilledMs);
    std::printf("  identification on a drive taking 30 ms a command: %lld ms, events processed %d times, "
                "longest gap %lld ms\n",
                static_cast<long long>(runMs), ticks, static_cast<long long>(longest));
    MeasureOnline(window, http);
    std::printf("  peak memory: %ld MB (target: under 80 MB)\n", PeakMemoryMb());
    return 0;
}
