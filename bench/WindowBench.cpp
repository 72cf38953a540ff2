// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's figures, offscreen: time to a filled drive list, how often events are processed
// while an identification runs on a slow drive (every command takes 30 ms), and peak memory.
// Prints figures; it is a benchmark, not a test.
#include "app/gui/TForm1.h"
#include "drivelib/Clock.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "ui/settings/QtSettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    tavrel::QtSettingsStore settings(folder.filePath(QStringLiteral("Tavrel.conf")));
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
        tavrel::TForm1 first(quick, settings, tavrel::DesktopSeams{});
        first.show();
        QApplication::processEvents();
    }
    const double listFilledMs = double(started.nsecsElapsed()) / 1e6;

    tavrel::DriveCommands drive(std::make_unique<tavrel::EmulatorBackend>(
        std::vector<tavrel::DriveProfile>{*load.Profile}, tavrel::SystemClock()));
    tavrel::TForm1 window(drive, settings, tavrel::DesktopSeams{});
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

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Main window (offscreen, one emulated writer)\n");
    std::printf("  first window created and shown with a filled drive list: %.1f ms\n", listFilledMs);
    std::printf("  identification on a drive taking 30 ms a command: %lld ms, events processed %d times, "
                "longest gap %lld ms\n",
                static_cast<long long>(runMs), ticks, static_cast<long long>(longest));
    std::printf("  peak memory: %ld MB (target: under 80 MB)\n", usage.ru_maxrss / 1024);
    return 0;
}
