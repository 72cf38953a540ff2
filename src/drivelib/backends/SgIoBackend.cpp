// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux SG_IO back-end: device nodes, INQUIRY scan and command transport.
#include "drivelib/backends/SgIoBackend.h"

#include "drivelib/CommandOutcome.h"
#include "drivelib/InterfaceMode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <scsi/scsi.h>
#include <scsi/sg.h>
#include <sys/stat.h>

namespace tavrel {

namespace {
constexpr unsigned char SenseBufferSize = 24;     // sense bytes asked of the kernel
constexpr std::size_t SenseCopied = 20;           // sense bytes kept in the request block
constexpr unsigned short HostTimedOut = 0x03;     // DID_TIME_OUT
constexpr unsigned short DriverStatusMask = 0x0F; // the driver byte without its suggestion bits
constexpr unsigned short DriverTimedOut = 0x06;   // DRIVER_TIMEOUT
constexpr unsigned short DriverSense = 0x08;      // DRIVER_SENSE: sense data is valid, not a failure
constexpr std::uint8_t ScsiStatusGood = 0x00;
constexpr std::uint8_t ScsiStatusBusy = 0x08;
constexpr std::uint8_t NoTargetStatus = 0x00;
constexpr char SgInterfaceId = 'S';

// Why an open node cannot be a drive, or nullptr for a character or block device.
const char* NotADeviceReason(unsigned mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return nullptr;
    if (S_ISREG(mode))
        return "a regular file, not a device node";
    if (S_ISDIR(mode))
        return "a directory, not a device node";
    if (S_ISFIFO(mode))
        return "a FIFO, not a device node";
    return "not a device node";
}

void MarkTransportFailure(RequestBlock& request) {
    request.Set(RequestLayout::Status, StatusError);
    request.Set(RequestLayout::HostAdapterStatus, TransportFailed);
    request.Set(RequestLayout::TargetStatus, TransportFailed);
}

// The SCSI status of a finished command as the request block holds it: the status byte as the host
// adapter status; BUSY and CHECK CONDITION as target status, so that the retry rule and the sense apply.
void MarkScsiStatus(RequestBlock& request, std::uint8_t scsiStatus, std::span<const unsigned char> sense) {
    request.Set(RequestLayout::HostAdapterStatus, scsiStatus);
    if (scsiStatus == ScsiStatusGood) {
        request.Set(RequestLayout::Status, StatusComplete);
        return;
    }
    request.Set(RequestLayout::Status, StatusError);
    if (scsiStatus == ScsiStatusBusy) {
        request.Set(RequestLayout::TargetStatus, TargetStatusBusy);
    } else if (!sense.empty() || scsiStatus == TargetStatusCheckCondition) {
        // CHECK CONDITION, or another status that came with sense data; without sense data the sense
        // area stays empty and the failure text says so.
        request.Set(RequestLayout::TargetStatus, TargetStatusCheckCondition);
        std::memcpy(request.Sense().data(), sense.data(), std::min(sense.size(), SenseCopied));
    } else {
        request.Set(RequestLayout::TargetStatus, NoTargetStatus);
    }
}
} // namespace

SgIoTransport::~SgIoTransport() {
    system_.Close(fd_);
}

SendResult SgIoTransport::Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) {
    unsigned char sense[SenseBufferSize] = {};
    sg_io_hdr_t header{};
    header.interface_id = SgInterfaceId;
    header.dxfer_direction =
        transfer.empty() ? SG_DXFER_NONE : (request.DataOut() ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV);
    header.cmd_len = std::min<unsigned char>(request.CdbLength(), RequestLayout::CdbSize);
    header.cmdp = request.Cdb().data();
    header.mx_sb_len = SenseBufferSize;
    header.sbp = sense;
    header.dxfer_len = unsigned(transfer.size());
    header.dxferp = transfer.empty() ? nullptr : transfer.data();
    header.timeout = SgIoTimeoutMs;

    if (system_.Ioctl(fd_, SG_IO, &header) < 0) {
        MarkTransportFailure(request);
        systemError = std::uint32_t(system_.LastError());
        return SendResult::Finished;
    }
    const unsigned driverStatus = header.driver_status & DriverStatusMask;
    if (header.host_status == HostTimedOut || driverStatus == DriverTimedOut)
        return SendResult::TimedOut;
    if (header.host_status != 0 || (driverStatus != 0 && header.driver_status != DriverSense)) {
        // The adapter or the driver lost the command: treated like a failed device call.
        MarkTransportFailure(request);
        systemError = EIO;
        return SendResult::Finished;
    }
    systemError = 0;
    const std::size_t senseLength = std::min<std::size_t>(header.sb_len_wr, SenseBufferSize);
    MarkScsiStatus(request, header.status, std::span<const unsigned char>(sense, senseLength));
    return SendResult::Finished;
}

SgIoBackend::SgIoBackend(std::vector<std::string> nodes, SgIoSystem& system)
    : nodes_(std::move(nodes)), explicitNodes_(!nodes_.empty()), system_(system) {
    if (!explicitNodes_)
        for (int n = SgIoFirstNode; n <= SgIoLastNode; ++n)
            nodes_.push_back("/dev/sr" + std::to_string(n));
}

std::int32_t SgIoBackend::InterfaceMode() const {
    return InterfacePassThrough;
}

// Read-write first, else read-only; both non-blocking so that a drive without a disc opens.
int SgIoBackend::OpenNode(const std::string& node) {
    int fd = system_.Open(node, O_RDWR | O_NONBLOCK);
    if (fd < 0)
        fd = system_.Open(node, O_RDONLY | O_NONBLOCK);
    return fd;
}

DeviceAddress SgIoBackend::QueryAddress(int fd) {
    struct {
        int deviceId; // target id | LUN << 8 | channel << 16 | host << 24
        int hostUniqueId;
    } idLun{};
    int busNumber = 0;
    if (system_.Ioctl(fd, SCSI_IOCTL_GET_IDLUN, &idLun) < 0 ||
        system_.Ioctl(fd, SCSI_IOCTL_GET_BUS_NUMBER, &busNumber) < 0)
        return UnknownAddress;
    const auto id = unsigned(idLun.deviceId);
    return {std::uint8_t(busNumber), std::uint8_t(id >> 16), std::uint8_t(id), std::uint8_t(id >> 8)};
}

void SgIoBackend::ReportUnusable(const std::string& node, const std::string& reason) {
    notes_.push_back("=> " + node + " dropped: " + reason);
    if (explicitNodes_)
        errors_.push_back(node + " is not usable: " + reason);
}

std::vector<DeviceCandidate> SgIoBackend::OpenDevices() {
    std::vector<DeviceCandidate> candidates;
    for (const std::string& node : nodes_) {
        const int fd = OpenNode(node);
        if (fd < 0) {
            const int error = system_.LastError();
            if ((error == EACCES || error == EPERM) && system_.Exists(node)) {
                denied_.push_back(node);
                notes_.push_back("=> " + node + " : permission denied (read-write access is needed)");
            } else if (explicitNodes_) {
                const std::string text =
                    node + " cannot be opened: " + (error == ENOENT ? "there is no such node" : std::strerror(error));
                notes_.push_back("=> " + text);
                errors_.push_back(text);
            }
            continue;
        }
        if (const char* reason = NotADeviceReason(system_.FileMode(fd))) {
            system_.Close(fd);
            ReportUnusable(node, reason);
            continue;
        }
        DeviceCandidate candidate{node, QueryAddress(fd), std::make_unique<SgIoTransport>(system_, fd)};
        candidate.Named = explicitNodes_;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

} // namespace tavrel
