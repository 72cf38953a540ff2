// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's figures, offscreen: time to a filled drive list, how often events are processed
// while an identification runs on a slow drive (every command takes 30 ms) and while a version check and
// a submission wait for a slow loopback server, memory after a 2 MiB reply, the longest stall and the
// memory while a 1 MiB execution log of short lines is listed and charted (and all of it on one page),
// and while a version reply of 61,000 CURRENTVERSION lines is handled; peak memory.
// Prints figures; it is a benchmark, not a test.
#include "support/LoopbackHttpServer.h"

#include "app/gui/TForm1.h"
#include "app/gui/dialogs/ExecLogChart.h"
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
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int SlowServerMs = 2500; // the loopback server answers this much later

long MemoryNowMb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

long PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The CPU time this process has used, in milliseconds.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop while `busy` holds (at most `limitMs`) with a 10 ms ticker; the longest gap
// between two ticks is the longest time the window did not process events. `longestCpuMs` gets the
// most CPU time used within one gap: on a loaded machine the wall-clock gap also holds the time the
// process waited for a CPU.
qint64 LongestGapWhile(const std::function<bool()>& busy, int limitMs, qint64& waitedMs,
                       double* longestCpuMs = nullptr) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    double lastCpu = CpuMs(), longestCpu = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        longestCpu = std::max(longestCpu, CpuMs() - lastCpu);
        lastCpu = CpuMs();
    });
    ticker.start();
    while (busy() && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, clock.elapsed() - last);
    longestCpu = std::max(longestCpu, CpuMs() - lastCpu);
    waitedMs = clock.elapsed();
    if (longestCpuMs)
        *longestCpuMs = longestCpu;
    return longest;
}

// The diagnostics window fetching a 1 MiB execution log of two-byte lines (half a million records):
// the longest time without events while it is fetched, listed and charted, then "Display All Data On
// 1 Page" with the chart drawn.
void MeasureLongExecLog(tavrel::TForm1& window, tavrel::test::LoopbackHttpServer& http) {
    QByteArray lines;
    while (lines.size() < qsizetype(tavrel::MaxReplyBytes))
        lines += "x\n";
    http.Respond = [lines](const tavrel::test::HttpRequest&) { return tavrel::test::ScriptedReply{200, lines}; };
    tavrel::TDebugForm& debug = *window.DebugForm;
    for (int tab : {2, 0, 1, 2, 1, 0}) // the unlock
        debug.DebugPageControl->setCurrentIndex(tab);
    debug.resize(780, 580);
    debug.show();
    const long before = MemoryNowMb();
    qint64 waited = 0;
    debug.RefreshFromServerClick();
    double cpu = 0;
    const qint64 gap = LongestGapWhile([&] { return debug.Transport().PollTimerEnabled() || debug.ExecLogBusy(); },
                                       600000, waited, &cpu);
    std::printf("  a 1 MiB execution log of 524,288 short records: listed and charted in %lld ms, longest stall "
                "%lld ms (%.0f ms of CPU; goal: under 50 ms), memory %ld MB before, %ld MB after, peak %ld MB "
                "(goal: under 100 MB)\n",
                static_cast<long long>(waited), static_cast<long long>(gap), cpu, before, MemoryNowMb(),
                PeakMemoryMb());
    debug.DebugPageControl->setCurrentIndex(2);
    QElapsedTimer clock;
    clock.start();
    debug.DisplayAllDataOn1Page->trigger();
    debug.MyChart->repaint();
    std::printf("  \"Display All Data On 1 Page\" with its 524,288 bars drawn: %lld ms\n",
                static_cast<long long>(clock.elapsed()));
    debug.DisplayAllDataOn1Page->trigger();
    debug.hide();
}

// A version reply of 61,000 CURRENTVERSION lines (cut at 1 MiB by the transport).
void MeasureVersionFlood(tavrel::TForm1& window, tavrel::test::LoopbackHttpServer& http,
                         tavrel::SettingsAccess& settings) {
    QByteArray lines;
    for (int i = 0; i < 61000; ++i)
        lines += "CURRENTVERSION=3.2\r\n";
    http.Respond = [lines](const tavrel::test::HttpRequest&) { return tavrel::test::ScriptedReply{200, lines}; };
    settings.WriteSetting(tavrel::SettingName::SecondsElapsedAtLastCheck, "0"); // past the hourly throttle
    const long before = MemoryNowMb();
    qint64 waited = 0;
    window.CheckForUpdateNowClick();
    double cpu = 0;
    const qint64 gap =
        LongestGapWhile([&] { return window.Versions().Transport().PollTimerEnabled(); }, 600000, waited, &cpu);
    std::printf("  a version reply of 61,000 CURRENTVERSION lines: %lld ms, longest stall %lld ms (%.0f ms of CPU; "
                "goal: under 50 ms), memory %ld MB before, %ld MB after\n",
                static_cast<long long>(waited), static_cast<long long>(gap), cpu, before, MemoryNowMb());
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
    MeasureLongExecLog(window, http);
    MeasureVersionFlood(window, http, settings);
    std::printf("  peak memory: %ld MB (target: under 80 MB)\n", PeakMemoryMb());
    return 0;
}
