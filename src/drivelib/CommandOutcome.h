// The outcome of one command: status, sense key, ASC and ASCQ.
#pragma once
#include <cstdint>

namespace tavrel {

// Command status codes, the ASPI status values every back-end reports in.
enum : std::uint8_t {
    StatusPending = 0x00,
    StatusComplete = 0x01,
    StatusAborted = 0x02,
    StatusError = 0x04,
};

// The result of one drive command: its status and, after CHECK CONDITION, the sense triple.
// After a timeout the sense triple is FF/FF/FF.
struct CommandOutcome {
    std::uint8_t Status = StatusPending;
    std::uint8_t SenseKey = 0;
    std::uint8_t Asc = 0;
    std::uint8_t Ascq = 0;

    bool Succeeded() const { return Status == StatusComplete; }
    bool MediumNotPresent() const { return Status != StatusComplete && SenseKey == 0x02 && Asc == 0x3A; }
    bool operator==(const CommandOutcome&) const = default;
};

} // namespace tavrel
