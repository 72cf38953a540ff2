// The program's drive library object: library text to the program's outputs.
#pragma once
#include "drivelib/CommandSet.h"
#include "drivelib/DriveOutput.h"

namespace tavrel {

// The program's drive library object: connects the library's output hooks to the program's outputs.
class DriveCommands : public CommandSet {
public:
    using CommandSet::CommandSet;

    void SetOutput(DriveOutput* output) { output_ = output; }

    void OnTraceLine(int deviceIndex, std::string_view text) override;
    void OnListingLine(std::string_view text) override;

private:
    DriveOutput* output_ = nullptr;
};

} // namespace tavrel
