// The Linux SG_IO back-end: device nodes, INQUIRY scan and command transport.
#pragma once
#include "drivelib/backends/SgIoSystem.h"
#include "drivelib/backends/Transport.h"

#include <string>
#include <vector>

namespace tavrel {

// Time the kernel gives a command before it gives up: 108,000 seconds, in milliseconds.
constexpr unsigned SgIoTimeoutMs = 108000u * 1000u;
constexpr int SgIoFirstNode = 0;
constexpr int SgIoLastNode = 23; // as many nodes as there are drive letters C..Z

// One open device node; every command goes through the SG_IO ioctl.
class SgIoTransport final : public Transport {
public:
    SgIoTransport(SgIoSystem& system, int fd) : system_(system), fd_(fd) {}
    ~SgIoTransport() override;
    SendResult Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) override;

private:
    SgIoSystem& system_;
    int fd_;
};

// The Linux pass-through: the nodes /dev/sr0, /dev/sr1, ... in order, or exactly the given ones.
class SgIoBackend final : public Backend {
public:
    // An empty node list scans /dev/sr0../dev/sr23.
    explicit SgIoBackend(std::vector<std::string> nodes = {}, SgIoSystem& system = KernelSgIoSystem());
    std::int32_t InterfaceMode() const override;
    std::vector<DeviceCandidate> OpenDevices() override;
    std::vector<std::string> DeniedNodes() const override { return denied_; }
    std::vector<std::string> ScanNotes() const override { return notes_; }
    std::vector<std::string> Errors() const override { return errors_; }

private:
    int OpenNode(const std::string& node);
    DeviceAddress QueryAddress(int fd);
    void ReportUnusable(const std::string& node, const std::string& reason);

    std::vector<std::string> nodes_;
    bool explicitNodes_;
    SgIoSystem& system_;
    std::vector<std::string> denied_;
    std::vector<std::string> notes_;
    std::vector<std::string> errors_;
};

} // namespace tavrel
