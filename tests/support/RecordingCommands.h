// A drive library output that records what the library writes, for tests.
#pragma once
#include "drivelib/DriveCommands.h"

#include <string>
#include <vector>

namespace tavrel::test {

// Collects what the library writes: trace lines, listing lines and record lines.
class RecordingOutput final : public DriveOutput {
public:
    std::vector<std::string> Debug;
    std::vector<std::string> MediaBlock;
    std::vector<std::string> Record;
    ListingRoute Routing;

    void DebugText(std::string_view line) override { Debug.emplace_back(line); }
    void MediaBlockText(std::string_view line) override { MediaBlock.emplace_back(line); }
    void RecordText(std::string_view line) override { Record.emplace_back(line); }
    ListingRoute& Route() override { return Routing; }
};

// The library with its outputs recorded and the timeouts counted.
class RecordingCommands final : public DriveCommands {
public:
    RecordingCommands(std::unique_ptr<Backend> backend, Clock& clock) : DriveCommands(std::move(backend), clock) {
        SetOutput(&Output);
    }
    RecordingOutput Output;
    int Timeouts = 0;
    void OnCommandTimeout(int) override { ++Timeouts; }
};

} // namespace tavrel::test
