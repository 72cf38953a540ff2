// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the drive library: output hooks, hex dump and code-to-text lookups.
#pragma once
#include "drivelib/CommandOutcome.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel {

// Output channels of library text.
enum OutputChannel : int {
    ChannelListing = 0, // OnListingLine: the 'Media Code'-block listing
    ChannelTrace = 1,   // OnTraceLine: command traces, written to the debug log
    ChannelAux = 2,     // OnAuxLine: unused by the program
};

// Hex dump line prefixes.
enum HexDumpStyle : int {
    DumpOffset = 1,           // "%04x : " with the offset
    DumpAddress = 2,          // "%08x : " with the memory address
    DumpAddressAndOffset = 3, // "%08x:%04x : "
};

constexpr std::size_t TraceLineSize = 256; // formatting space of one trace or dump line
constexpr std::size_t HexDumpLineLength = 74;

// Root of the drive library: the output hooks and the text helpers. Text always leaves the library as
// data, never as a format.
class Tools {
public:
    virtual ~Tools() = default;

    // Output hooks, in slot order. The base versions do nothing.
    virtual void OnTraceLine(int deviceIndex, std::string_view text);
    virtual void OnAuxLine(int deviceIndex, std::string_view text);
    virtual void OnListingLine(std::string_view text);

    void EmitLine(int channel, int deviceIndex, std::string_view text);

    // Writes `length` bytes as lines of 16 (hex and characters) to the channel, device index 0.
    void HexDump(const std::uint8_t* buffer, std::size_t length, int channel, int style);

    static const char* OpcodeName(std::uint8_t code);
    static const char* AspiStatusName(std::uint8_t code);
    // FFh gives the text of the latest pass-through failure.
    const char* SptiStatusName(std::uint8_t code) const;
    // Sense-key name and ASC name; true only when both were found ("???" stands for a missing one).
    static bool SenseTexts(std::uint8_t senseKey, std::uint8_t asc, const char*& keyName, const char*& ascName);
    // "%s - %s [%02X/%02X/%02X]": the failure text of a command outcome.
    static std::string OutcomeText(const CommandOutcome& outcome);
    // "(%04x) %s" with the system's message for the error code.
    static std::string SystemErrorText(std::uint32_t code);
    // The system's message alone, for messages a user reads (the trace keeps the code).
    static std::string SystemErrorWords(std::uint32_t code);

protected:
    // Records the text of the latest pass-through failure ("SPTI : DeviceIoCtrl error (%04X)").
    void SetPassThroughFailure(std::uint32_t systemError);

private:
    char passThroughFailureText_[60] = "SPTI : DeviceIoCtrl failure @@@@FILLER@@@@";
};

} // namespace tavrel
