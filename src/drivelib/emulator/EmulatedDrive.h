// SPDX-License-Identifier: GPL-3.0-or-later
// An emulated drive that answers the program's commands from a profile.
#pragma once
#include "drivelib/Clock.h"
#include "drivelib/backends/Transport.h"
#include "drivelib/emulator/DriveProfile.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tavrel {

// The system error of a device call to a drive that has gone away: ENODEV (19) on Linux,
// ERROR_DEVICE_NOT_CONNECTED (1167) on Windows, as the real back-ends report it.
#ifdef _WIN32
constexpr std::uint32_t GoneDriveError = 1167;
#else
constexpr std::uint32_t GoneDriveError = 19;
#endif

// A drive that answers the program's commands from a profile. Replies are prepared once, so a command
// copies bytes and allocates nothing. Allocation lengths are honoured exactly.
class EmulatedDrive final : public Transport {
public:
    EmulatedDrive(DriveProfile profile, Clock& clock);
    SendResult Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) override;

    // Commands received so far, for tests that count what the program sent.
    int CommandCount() const { return commandCount_; }

private:
    // An answer: data, or the sense of a refusal.
    using Answer = DriveProfile::Reply;

    void Prepare();
    const Answer* Lookup(const RequestBlock& request) const;
    void AnswerTestUnitReady(RequestBlock& request);
    // The disc checks of a medium command: no disc, or a disc still becoming ready. True when refused.
    bool RefuseMediumCommand(RequestBlock& request);
    void AnswerStructure(RequestBlock& request, std::span<std::uint8_t> transfer);
    void Complete(RequestBlock& request, const Answer& answer, std::span<std::uint8_t> transfer,
                  std::uint32_t allocation, std::uint32_t cap);
    static void CheckCondition(RequestBlock& request, SenseTriple sense);
    static void Busy(RequestBlock& request);

    DriveProfile profile_;
    Clock& clock_;
    int notReadyLeft_;
    int busyLeft_;
    bool unitAttentionPending_;
    int commandCount_ = 0;

    Answer inquiry_;
    std::map<std::uint8_t, Answer> features_;
    Answer featureAbsent_;
    std::map<std::uint8_t, Answer> structures_;
    std::map<std::uint8_t, Answer> bdStructures_;
    std::optional<Answer> atip_;
    std::optional<Answer> formatCapacities_;
    std::optional<Answer> trackInformation_;
    Answer performance_;
    Answer modeSense_;
};

} // namespace tavrel
