// SPDX-License-Identifier: GPL-3.0-or-later
// The back-end interfaces: a device scan and one open device's command transport.
#pragma once
#include "drivelib/RequestBlock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

enum class SendResult {
    Finished, // the request's status bytes and sense area tell the result
    TimedOut, // the platform gave up on the command
};

// One open device: the role of a device handle. Carries a request to the drive and writes the
// request's status (byte 1), host adapter status, target status and sense area.
class Transport {
public:
    virtual ~Transport() = default;
    // `transfer` holds the outgoing data, or receives the incoming data; its size is the request's data
    // length. On a failed system call `systemError` receives the platform's error code.
    virtual SendResult Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) = 0;
};

// Address bytes of a device: adapter (port), path id (bus), target id, LUN; FFh each when unknown.
using DeviceAddress = std::array<std::uint8_t, 4>;
constexpr DeviceAddress UnknownAddress{0xFF, 0xFF, 0xFF, 0xFF};

// A device the back-end could open, before INQUIRY decides whether it stays.
struct DeviceCandidate {
    std::string Name; // the node path ("/dev/sr0"), standing where a drive letter stands
    DeviceAddress Address = UnknownAddress;
    std::unique_ptr<Transport> Handle;
    bool Named = false; // named by the user (TAVREL_DEVICES): a node that is not usable is reported
    // The device type came from the back-end (ASPI): the device stays whatever INQUIRY says, with
    // vendor and product "INQ failed" when INQUIRY fails.
    bool KeptWithoutInquiry = false;
};

constexpr const char* InquiryFailedId = "INQ failed";

// A family of devices the library can reach: the Linux pass-through, the emulator, ASPI or the
// Windows pass-through. It opens its devices once, at library construction.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::int32_t InterfaceMode() const = 0;
    virtual std::vector<DeviceCandidate> OpenDevices() = 0;
    // Device nodes that exist but could not be opened for lack of permission.
    virtual std::vector<std::string> DeniedNodes() const { return {}; }
    // Lines for the debug log written while the devices were opened.
    virtual std::vector<std::string> ScanNotes() const { return {}; }
    // Problems the user must hear of: a node named explicitly that cannot be opened, a profile that
    // cannot be read.
    virtual std::vector<std::string> Errors() const { return {}; }
};

} // namespace tavrel
