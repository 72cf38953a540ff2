// SPDX-License-Identifier: GPL-3.0-or-later
// The library's output hooks, hex dump and outcome texts.
#include "drivelib/Tools.h"

#include "drivelib/TextTables.h"

#ifdef _WIN32
#include "drivelib/WideText.h"
#endif

#include <cstdio>
#include <cstring>

namespace tavrel {

void Tools::OnTraceLine(int, std::string_view) {}
void Tools::OnAuxLine(int, std::string_view) {}
void Tools::OnListingLine(std::string_view) {}

void Tools::EmitLine(int channel, int deviceIndex, std::string_view text) {
    switch (channel) {
    case ChannelListing:
        OnListingLine(text);
        break;
    case ChannelTrace:
        OnTraceLine(deviceIndex, text);
        break;
    case ChannelAux:
        OnAuxLine(deviceIndex, text);
        break;
    default:
        break;
    }
}

namespace {

constexpr std::size_t BytesPerLine = 16;

std::size_t FormatPrefix(char* line, const std::uint8_t* first, std::size_t offset, int style) {
    const auto address = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(first));
    int written = 0;
    if (style == DumpAddress)
        written = std::snprintf(line, TraceLineSize, "%08x : ", address);
    else if (style == DumpAddressAndOffset)
        written = std::snprintf(line, TraceLineSize, "%08x:%04x : ", address, unsigned(offset));
    else
        written = std::snprintf(line, TraceLineSize, "%04x : ", unsigned(offset));
    return written > 0 ? std::size_t(written) : 0;
}

} // namespace

void Tools::HexDump(const std::uint8_t* buffer, std::size_t length, int channel, int style) {
    static constexpr char Hex[] = "0123456789abcdef";
    char line[TraceLineSize];
    for (std::size_t offset = 0; offset < length; offset += BytesPerLine) {
        std::size_t pos = FormatPrefix(line, buffer + offset, offset, style);
        for (std::size_t i = 0; i < BytesPerLine; ++i) {
            if (offset + i < length) {
                const std::uint8_t byte = buffer[offset + i];
                line[pos++] = Hex[byte >> 4];
                line[pos++] = Hex[byte & 0x0F];
                line[pos++] = ' ';
            } else {
                line[pos++] = ' ';
                line[pos++] = ' ';
                line[pos++] = ' ';
            }
            if (i == 7)
                line[pos++] = ' ';
        }
        line[pos++] = ' ';
        line[pos++] = ' ';
        for (std::size_t i = 0; i < BytesPerLine; ++i) {
            if (offset + i < length) {
                const std::uint8_t byte = buffer[offset + i];
                line[pos++] = (byte >= 0x20 && byte <= 0x7E) ? char(byte) : '.';
            } else {
                line[pos++] = ' ';
            }
        }
        EmitLine(channel, 0, std::string_view(line, pos));
    }
}

const char* Tools::OpcodeName(std::uint8_t code) {
    return LookupText(OpcodeNames(), code);
}

const char* Tools::AspiStatusName(std::uint8_t code) {
    return LookupText(AspiStatusNames(), code);
}

const char* Tools::SptiStatusName(std::uint8_t code) const {
    if (code == 0xFF)
        return passThroughFailureText_;
    return LookupText(SptiStatusNames(), code);
}

void Tools::SetPassThroughFailure(std::uint32_t systemError) {
    std::snprintf(passThroughFailureText_, sizeof passThroughFailureText_, "SPTI : DeviceIoCtrl error (%04X)",
                  unsigned(systemError));
}

bool Tools::SenseTexts(std::uint8_t senseKey, std::uint8_t asc, const char*& keyName, const char*& ascName) {
    keyName = LookupText(SenseKeyNames(), senseKey);
    ascName = LookupText(AdditionalSenseNames(), asc);
    return std::strcmp(keyName, UnknownText) != 0 && std::strcmp(ascName, UnknownText) != 0;
}

std::string Tools::OutcomeText(const CommandOutcome& outcome) {
    const char* keyName = nullptr;
    const char* ascName = nullptr;
    SenseTexts(outcome.SenseKey, outcome.Asc, keyName, ascName);
    char text[TraceLineSize];
    std::snprintf(text, sizeof text, "%s - %s [%02X/%02X/%02X]", keyName, ascName, outcome.SenseKey, outcome.Asc,
                  outcome.Ascq);
    return text;
}

std::string Tools::SystemErrorText(std::uint32_t code) {
    // The system's message, cut at 110 characters like the message buffer of the original frame.
    char message[111];
#ifdef _WIN32
    std::snprintf(message, sizeof message, "%s", WindowsErrorMessage(code).c_str());
#else
    std::snprintf(message, sizeof message, "%s", std::strerror(int(code)));
#endif
    char text[TraceLineSize];
    std::snprintf(text, sizeof text, "(%04x) %s", unsigned(code), message);
    return text;
}

std::string Tools::SystemErrorWords(std::uint32_t code) {
    return std::strerror(int(code));
}

} // namespace tavrel
