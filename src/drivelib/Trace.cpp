// SPDX-License-Identifier: GPL-3.0-or-later
// The trace block written after a command: header, CDB, sense and data-transfer lines, and a dump.
#include "drivelib/Aspi.h"

#include "text/BoundedFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tavrel {

namespace {

// Bulk reads and writes, whose data level 3 does not dump.
bool IsBulkOpcode(std::uint8_t opcode) {
    return opcode == 0x28 || opcode == 0x2A || opcode == 0xA8 || opcode == 0xB9 || opcode == 0xBE;
}

#if defined(__MINGW32__)
#define TRACE_PRINTF __attribute__((format(gnu_printf, 2, 3))) // C99 formatting in mingw-w64's C++ runtime
#else
#define TRACE_PRINTF __attribute__((format(printf, 2, 3)))
#endif

// Appends printf output to a fixed line, cutting what does not fit.
class LineBuilder {
public:
    TRACE_PRINTF void Append(const char* format, ...) {
        if (used_ >= sizeof line_ - 1)
            return;
        va_list args;
        va_start(args, format);
        used_ += FormatInto(line_ + used_, sizeof line_ - used_, format, args).size();
        va_end(args);
    }
    std::string_view Text() const { return std::string_view(line_, used_); }

private:
    char line_[TraceLineSize] = {};
    std::size_t used_ = 0;
};

} // namespace

void ASPI::WriteTraceHeader(const DeviceEntry& device, int channel) {
    const RequestBlock& request = device.Request;
    const std::uint8_t status = request.Get(RequestLayout::Status);
    const std::uint8_t hostStatus = request.Get(RequestLayout::HostAdapterStatus);
    const std::uint8_t targetStatus = request.Get(RequestLayout::TargetStatus);
    const DeviceAddress& a = device.Address;
    LineBuilder line;
    line.Append("** %s : ", OpcodeName(request.Opcode()));
    if (interfaceMode_ == InterfaceAspi)
        line.Append("%s (%02X:%02X:%02X) (A%X:T%X:L%X) ", AspiStatusName(status), status, hostStatus, targetStatus,
                    a[0], a[2], a[3]);
    else
        line.Append("%s (%02X:%02X:%02X) (P%X:B%X:T%X:L%X) ", SptiStatusName(hostStatus), status, hostStatus,
                    targetStatus, a[0], a[1], a[2], a[3]);
    EmitLine(channel, currentDevice_, line.Text());
}

void ASPI::TraceCommand(std::int32_t level, int channel) {
    if (level == TraceOff || currentDevice_ < 1)
        return;
    const DeviceEntry& device = Current();
    const RequestBlock& request = device.Request;
    WriteTraceHeader(device, channel);

    if (interfaceMode_ != InterfaceAspi && request.Get(RequestLayout::HostAdapterStatus) == TransportFailed &&
        request.Get(RequestLayout::TargetStatus) == TransportFailed) {
        LineBuilder line;
        line.Append("** %s", SystemErrorText(device.SystemError).c_str());
        EmitLine(channel, currentDevice_, line.Text());
    }

    LineBuilder cdb;
    cdb.Append("** CDB (%02X Bytes) : ", request.CdbLength());
    for (std::size_t i = 0; i < request.CdbLength() && i < RequestLayout::CdbSize; ++i)
        cdb.Append("%02X ", request.Cdb()[i]);
    cdb.Append(" (%.3f sec)", double(device.ElapsedSeconds));
    EmitLine(channel, currentDevice_, cdb.Text());

    const CommandOutcome& outcome = device.Outcome;
    const char* keyName = nullptr;
    const char* ascName = nullptr;
    SenseTexts(outcome.SenseKey, outcome.Asc, keyName, ascName);
    LineBuilder sense;
    sense.Append("** %s (%02X) - %s (%02X) (%02X)", keyName, outcome.SenseKey, ascName, outcome.Asc, outcome.Ascq);
    EmitLine(channel, currentDevice_, sense.Text());

    const std::uint32_t length = request.DataLength();
    if ((request.DataIn() && outcome.Status != StatusComplete) || length == 0) {
        EmitLine(channel, currentDevice_, "");
        return;
    }
    LineBuilder transfer;
    transfer.Append("** Data transfer (");
    if (request.DataIn())
        transfer.Append("target to host - %04X Bytes) ", unsigned(length));
    else
        transfer.Append("host to target - %04X Bytes) ", unsigned(length));
    EmitLine(channel, currentDevice_, transfer.Text());

    if (level == TraceSummary || (level == TraceWithoutBulkData && IsBulkOpcode(request.Opcode())) ||
        request.Data == nullptr) {
        EmitLine(channel, currentDevice_, "");
        return;
    }
    HexDump(request.Data, std::min<std::size_t>(length, TransferBufferSize), channel, DumpOffset);
    EmitLine(channel, currentDevice_, "");
}

} // namespace tavrel
