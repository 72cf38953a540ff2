// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drive whose answers are scripted one command at a time, for tests of the command core.
#include "drivelib/backends/Transport.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel::test {

struct ScriptedAnswer {
    std::uint8_t Status = 0x01;
    std::uint8_t HostStatus = 0x00;
    std::uint8_t TargetStatus = 0x00;
    std::vector<std::uint8_t> Sense; // copied into the sense area
    std::vector<std::uint8_t> Data;  // copied into the transfer area
    bool TimedOut = false;
    std::uint32_t SystemError = 0;

    static ScriptedAnswer Good(std::vector<std::uint8_t> data = {}) { return {0x01, 0, 0, {}, std::move(data)}; }
    static ScriptedAnswer Busy() { return {0x04, 0x08, 0x08, {}, {}}; }
    static ScriptedAnswer Check(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
        std::vector<std::uint8_t> sense(18, 0);
        sense[0] = 0x70;
        sense[2] = key;
        sense[12] = asc;
        sense[13] = ascq;
        return {0x04, 0x02, 0x02, sense, {}};
    }
    static ScriptedAnswer Timeout() {
        ScriptedAnswer answer;
        answer.TimedOut = true;
        return answer;
    }
    static ScriptedAnswer DeviceCallFailed(std::uint32_t error) {
        ScriptedAnswer answer{0x04, 0xFF, 0xFF, {}, {}};
        answer.SystemError = error;
        return answer;
    }
};

struct ScriptLog {
    int Sends = 0;
    std::vector<std::vector<std::uint8_t>> Cdbs;
    bool Closed = false;
};

class ScriptedDrive final : public Transport {
public:
    ScriptedDrive(std::deque<ScriptedAnswer> answers, std::shared_ptr<ScriptLog> log)
        : answers_(std::move(answers)), log_(std::move(log)) {}
    ~ScriptedDrive() override { log_->Closed = true; }

    SendResult Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) override {
        ++log_->Sends;
        log_->Cdbs.emplace_back(request.Cdb().begin(), request.Cdb().begin() + request.CdbLength());
        ScriptedAnswer answer = answers_.empty() ? ScriptedAnswer::Good() : answers_.front();
        if (!answers_.empty() && answers_.size() > 1)
            answers_.pop_front();
        if (answer.TimedOut)
            return SendResult::TimedOut;
        request.Set(RequestLayout::Status, answer.Status);
        request.Set(RequestLayout::HostAdapterStatus, answer.HostStatus);
        request.Set(RequestLayout::TargetStatus, answer.TargetStatus);
        for (std::size_t i = 0; i < answer.Sense.size() && i < RequestLayout::SenseSize; ++i)
            request.Sense()[i] = answer.Sense[i];
        for (std::size_t i = 0; i < answer.Data.size() && i < transfer.size(); ++i)
            transfer[i] = answer.Data[i];
        systemError = answer.SystemError;
        return SendResult::Finished;
    }

private:
    std::deque<ScriptedAnswer> answers_;
    std::shared_ptr<ScriptLog> log_;
};

// A back-end of scripted drives. Each drive first answers the scan's INQUIRY.
class ScriptedBackend final : public Backend {
public:
    struct Drive {
        std::string Name;
        DeviceAddress Address;
        std::deque<ScriptedAnswer> Answers;
        std::shared_ptr<ScriptLog> Log = std::make_shared<ScriptLog>();
    };
    explicit ScriptedBackend(std::vector<Drive> drives, std::int32_t mode = 2)
        : drives_(std::move(drives)), mode_(mode) {}
    std::int32_t InterfaceMode() const override { return mode_; }
    std::vector<DeviceCandidate> OpenDevices() override {
        std::vector<DeviceCandidate> candidates;
        for (Drive& drive : drives_)
            candidates.push_back(
                {drive.Name, drive.Address, std::make_unique<ScriptedDrive>(drive.Answers, drive.Log)});
        return candidates;
    }

private:
    std::vector<Drive> drives_;
    std::int32_t mode_;
};

// INQUIRY data of a device of the given peripheral type.
inline std::vector<std::uint8_t> InquiryData(std::uint8_t type, const std::string& vendor = "VENDOR  ",
                                             const std::string& product = "DVD WRITER      ",
                                             const std::string& revision = "1.00") {
    std::vector<std::uint8_t> data(56, 0);
    data[0] = type;
    data[1] = 0x80;
    data[2] = 0x02;
    data[3] = 0x32;
    data[4] = 0x1F;
    for (std::size_t i = 0; i < vendor.size() && i < 8; ++i)
        data[8 + i] = std::uint8_t(vendor[i]);
    for (std::size_t i = 0; i < product.size() && i < 16; ++i)
        data[16 + i] = std::uint8_t(product[i]);
    for (std::size_t i = 0; i < revision.size() && i < 4; ++i)
        data[32 + i] = std::uint8_t(revision[i]);
    return data;
}

} // namespace tavrel::test
