// The command core of every back-end: device table, SetCommand/SetData/Execute, trace.
#pragma once
#include "drivelib/Clock.h"
#include "drivelib/DeviceEntry.h"
#include "drivelib/InterfaceMode.h"
#include "drivelib/Tools.h"
#include "drivelib/backends/Transport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavrel {

constexpr int MaxDevices = 30;
constexpr std::size_t TransferBufferSize = 65536;
constexpr int DefaultRetryLimit = 3;
constexpr std::uint32_t RetryDelayMs = 200;

// Trace levels and filters of a device.
enum TraceLevel : std::int32_t { TraceOff = 0, TraceSummary = 1, TraceWithData = 2, TraceWithoutBulkData = 3 };
enum TraceFilter : std::int32_t { TraceEveryCommand = 0, TraceFailedCommands = 1 };

// The command core: the device table, the request block per device and the execution of one command
// at a time on the selected device, with retry, timing, outcome and trace.
class ASPI : public Tools {
public:
    // Opens the back-end's devices and keeps those that answer INQUIRY as a CD/DVD device.
    ASPI(std::unique_ptr<Backend> backend, Clock& clock = SystemClock());
    ~ASPI() override;
    ASPI(const ASPI&) = delete;
    ASPI& operator=(const ASPI&) = delete;

    std::int32_t GetInterfaceMode() const { return interfaceMode_; }
    std::int32_t GetDeviceCount() const { return deviceCount_; }
    std::int32_t GetCurrentDevice() const { return currentDevice_; }
    bool SelectDevice(std::int32_t id);

    // Clears the current device's request block and system error code, then prepares a command of
    // `cdbLength` bytes: the bytes of `cdb` up to the first -1 or up to `cdbLength`, the rest 0.
    void SetCommand(int cdbLength, std::initializer_list<int> cdb = {});
    // direction: DirectionIn (08h) or DirectionOut (10h).
    void SetData(std::uint8_t* buffer, std::uint32_t length, std::uint8_t direction);
    virtual std::uint8_t Execute();
    virtual void OnCommandTimeout(int deviceIndex);

    void SetTrace(std::int32_t level, std::int32_t filter);
    // Writes the trace block of the current device's last command.
    void TraceCommand(std::int32_t level, int channel);

    const CommandOutcome& LastOutcome() const { return lastOutcome_; }
    // The failure text of the last outcome ("%s - %s [%02X/%02X/%02X]"), followed, when the sense
    // triple alone does not tell, by what happened: a drive that stayed busy, a CHECK CONDITION without
    // sense data.
    std::string LastFailureText() const;
    // The current device's last command never reached the drive or never came back: the device call
    // failed or timed out.
    bool LastCommandFailedInTransport() const;
    // The system error (ENODEV, ENXIO, EIO) with which the current device was found gone since the last
    // ClearLostError; 0 while it answers.
    std::uint32_t LostError() const;
    void ClearLostError();
    // The device entry of a DriveLibraryID (1..count), or nullptr.
    const DeviceEntry* Device(std::int32_t id) const;
    // Device nodes that exist but could not be opened for lack of permission.
    const std::vector<std::string>& DeniedNodes() const { return deniedNodes_; }
    const std::vector<std::string>& ScanNotes() const { return scanNotes_; }
    // Problems of the back-end the user must hear of (a named node that cannot be opened, a profile
    // that cannot be read).
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    void ScanDevices();
    DeviceEntry& Current() { return devices_[std::size_t(currentDevice_ - 1)]; }
    const DeviceEntry& Current() const { return devices_[std::size_t(currentDevice_ - 1)]; }
    bool AttemptAsksForRetry(DeviceEntry& device);
    void CopyBackData(DeviceEntry& device, std::uint8_t* callerData);
    std::string CdDvdDeviceRefusal();
    void ReportDroppedDevice(const DeviceCandidate& candidate, const std::string& reason);
    void ReportLeftOutDevices(const std::vector<std::string>& leftOut);
    static void NoteLostDevice(DeviceEntry& device);
    void WriteTraceHeader(const DeviceEntry& device, int channel);

    std::array<DeviceEntry, MaxDevices> devices_;
    std::int32_t retryLimit_ = DefaultRetryLimit;
    CommandOutcome lastOutcome_;
    std::int32_t interfaceMode_ = InterfaceAutomatic;
    std::unique_ptr<Backend> backend_;
    Clock& clock_;
    std::unique_ptr<std::array<std::uint8_t, TransferBufferSize>> transferBuffer_;
    std::int32_t deviceCount_ = 0;
    std::int32_t currentDevice_ = 0;
    std::vector<std::string> deniedNodes_;
    std::vector<std::string> scanNotes_;
    std::vector<std::string> errors_;
};

} // namespace tavrel
