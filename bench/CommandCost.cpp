// SPDX-License-Identifier: GPL-3.0-or-later
// The drive library's own cost per command, trace level 2 on, through the emulated back-end, and the
// allocations it makes per command. Prints figures; it is a benchmark, not a test.
#include "drivelib/DriveCommands.h"
#include "drivelib/MmcCommands.h"
#include "drivelib/emulator/EmulatorBackend.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

// Drops every line: only the library's own work is measured.
class NullOutput final : public tavrel::DriveOutput {
public:
    long Lines = 0;
    void DebugText(std::string_view) override { ++Lines; }
    void MediaBlockText(std::string_view) override { ++Lines; }
    void RecordText(std::string_view) override { ++Lines; }
    tavrel::ListingRoute& Route() override { return route_; }

private:
    tavrel::ListingRoute route_;
};

class NoWait final : public tavrel::Clock {
public:
    std::uint32_t TickCount() override { return 0; }
    void Sleep(std::uint32_t) override {}
};

template <typename Command>
void Measure(const char* name, tavrel::DriveCommands& drive, NullOutput& output, Command command) {
    constexpr int Rounds = 200000;
    for (int i = 0; i < 1000; ++i)
        command();
    const long before = allocations.load();
    const long linesBefore = output.Lines;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        command();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double micros = std::chrono::duration<double, std::micro>(elapsed).count() / Rounds;
    std::printf("%-28s %8.3f us/command  %6.2f trace lines/command  %ld allocations in %d commands\n", name, micros,
                double(output.Lines - linesBefore) / Rounds, allocations.load() - before, Rounds);
    (void)drive;
}

} // namespace

// Counting replacements of the global allocation functions. GCC cannot see that they pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main() {
    NoWait clock;
    tavrel::ProfileLoad load = tavrel::LoadDriveProfile("dvd+r", {TAVREL_BENCH_PROFILE_DIR});
    if (!load.Profile) {
        std::fprintf(stderr, "%s\n", load.Error.c_str());
        return 1;
    }
    tavrel::DriveCommands drive(
        std::make_unique<tavrel::EmulatorBackend>(std::vector<tavrel::DriveProfile>{*load.Profile}, clock), clock);
    NullOutput output;
    drive.SetOutput(&output);
    drive.SetTrace(tavrel::TraceWithData, tavrel::TraceEveryCommand);
    std::uint8_t buffer[tavrel::Mmc::MediaCodeBufferSize];
    std::printf("Drive library cost per command (emulated drive, trace level 2, filter 0)\n");
    Measure("TEST UNIT READY", drive, output, [&] { drive.TestUnitReady(); });
    Measure("INQUIRY 56 bytes", drive, output, [&] { drive.Inquiry(buffer); });
    Measure("GET CONFIGURATION 20 bytes", drive, output, [&] { drive.GetConfiguration(0x2B, buffer); });
    Measure("READ DVD STRUCTURE 300 bytes", drive, output, [&] { drive.ReadMediaCodeBlock(0x11, buffer); });
    drive.SetTrace(tavrel::TraceOff, tavrel::TraceEveryCommand);
    Measure("READ DVD STRUCTURE, no trace", drive, output, [&] { drive.ReadMediaCodeBlock(0x11, buffer); });
    return 0;
}
