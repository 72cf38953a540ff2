// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows back-ends (pass-through and ASPI) and their choice, with stand-ins for the system calls.
#include "support/FakeClock.h"
#include "support/RecordingCommands.h"

#include "drivelib/backends/AspiBackend.h"
#include "drivelib/backends/SptiBackend.h"
#include "drivelib/backends/WindowsBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

using namespace tavrel;
using namespace tavrel::test;

namespace {

std::uint32_t Little(const std::uint8_t* at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t(at[i]) << (8 * i);
    return value;
}

// What one pass-through call sees and answers: the header as sent, and the reply the test writes.
struct PassThroughCall {
    std::uint8_t* Buffer;
    std::uint32_t Size;
    const PassThroughLayout& Layout;
    std::uint8_t* Data() { return Buffer + Layout.DataArea; }
    std::uint8_t Cdb0() const { return Buffer[Layout.Cdb]; }
};

// A Windows with drive letters; each letter's device answers as the test decides.
class FakeWindows final : public SptiSystem {
public:
    struct Letter {
        bool CdRom = true;
        std::uint32_t OpenError = 0; // 0 = opens
        bool ReadOnlyOnly = false;   // read-write refused with ERROR_ACCESS_DENIED
        std::array<std::uint8_t, 4> Address{1, 0, 2, 0};
        bool AddressKnown = true;
        std::uint8_t PeripheralType = 5;
        // Answers a pass-through call other than INQUIRY: false fails it with the given error.
        std::function<bool(PassThroughCall&, std::uint32_t& error)> Answer = [](PassThroughCall&, std::uint32_t&) {
            return true;
        };
    };
    explicit FakeWindows(PassThroughLayout layout = NativePassThrough) : layout_(layout) {}

    std::map<char, Letter> Letters;
    std::vector<std::string> Opened;
    std::vector<Handle> Closed;
    std::vector<std::uint32_t> Codes;
    std::vector<std::uint32_t> Sizes;
    std::vector<std::vector<std::uint8_t>> Headers; // the header area of each pass-through call as sent
    std::vector<unsigned> ErrorModes;

    std::uint32_t LogicalDrives() override {
        std::uint32_t mask = 0;
        for (const auto& [letter, device] : Letters)
            mask |= 1u << (letter - 'A');
        return mask;
    }
    bool IsCdRomDrive(char letter) override { return Letters.count(letter) && Letters[letter].CdRom; }
    Handle Open(const std::string& path, bool write) override {
        Opened.push_back(path + (write ? " rw" : " r"));
        const char letter = path.size() == 6 ? path[4] : '?';
        if (!Letters.count(letter))
            return Fail(2);
        const Letter& device = Letters[letter];
        if (device.OpenError != 0)
            return Fail(device.OpenError);
        if (device.ReadOnlyOnly && write)
            return Fail(ErrorAccessDenied);
        return Handle(letter);
    }
    Handle OpenForQuery(const std::string& path) override { return Open(path, false); }
    void Close(Handle handle) override { Closed.push_back(handle); }
    bool DeviceControl(Handle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                       std::uint32_t outSize, std::uint32_t& returned) override {
        Codes.push_back(code);
        Sizes.push_back(inSize);
        Letter& device = Letters[char(handle)];
        auto* bytes = static_cast<std::uint8_t*>(out);
        if (code == IoctlScsiGetAddress) {
            if (!device.AddressKnown)
                return FailCall(1);
            std::memset(bytes, 0, outSize);
            bytes[0] = 8;
            std::memcpy(bytes + 4, device.Address.data(), 4);
            returned = 8;
            return true;
        }
        EXPECT_EQ(in, out);
        Headers.emplace_back(bytes, bytes + layout_.DataArea);
        PassThroughCall call{bytes, inSize, layout_};
        if (call.Cdb0() == 0x12) {
            std::uint8_t* data = call.Data();
            data[0] = device.PeripheralType;
            std::memcpy(data + 8, "WINVENDRDVD WRITER       1.00", 28);
            return true;
        }
        std::uint32_t error = 0;
        if (!device.Answer(call, error))
            return FailCall(error);
        return true;
    }
    std::uint32_t LastError() const override { return error_; }
    unsigned SetErrorMode(unsigned mode) override {
        ErrorModes.push_back(mode);
        return 0x8000;
    }
    std::string ErrorText(std::uint32_t error) const override { return "error " + std::to_string(error); }

private:
    bool FailCall(std::uint32_t error) {
        error_ = error;
        return false;
    }
    Handle Fail(std::uint32_t error) {
        error_ = error;
        return NoHandle;
    }
    PassThroughLayout layout_;
    std::uint32_t error_ = 0;
};

struct SptiRig {
    explicit SptiRig(PassThroughLayout layout = NativePassThrough) : System(layout), Layout(layout) {}
    FakeWindows System;
    PassThroughLayout Layout;
    FakeClock Clock;
    std::unique_ptr<RecordingCommands> Library;
    void Start(std::vector<std::string> names = {}) {
        Library = std::make_unique<RecordingCommands>(std::make_unique<SptiBackend>(names, System, Layout), Clock);
    }
};

} // namespace

TEST(Spti, DriveLetterNames) {
    const std::pair<const char*, int> rows[] = {{"D:", 'D'},     {"d", 'D'},      {"\\\\.\\E:", 'E'},
                                                {"//./f:", 'F'}, {"DD", 0},       {"1:", 0},
                                                {"", 0},         {"/dev/sr0", 0}, {"\\\\.\\PhysicalDrive0", 0}};
    for (const auto& [name, letter] : rows) {
        const std::optional<char> found = DriveLetterOf(name);
        EXPECT_EQ(found ? int(*found) : 0, letter) << name;
    }
}

TEST(Spti, ScanOpensOnlyCdDvdLettersAndKeepsOnlyCdDvdDevices) {
    SptiRig rig;
    rig.System.Letters['C'].CdRom = false;          // a hard disk: never opened
    rig.System.Letters['D'].Address = {3, 1, 4, 0}; // a writer
    rig.System.Letters['E'].OpenError = 21;         // no device behind the letter
    rig.System.Letters['F'].PeripheralType = 0;     // answers INQUIRY as a disk: dropped, closed
    rig.System.Letters['G'].ReadOnlyOnly = true;    // opened read-only
    rig.System.Letters['G'].AddressKnown = false;   // address FF FF FF FF
    rig.Start();
    ASSERT_EQ(rig.Library->GetDeviceCount(), 2);
    EXPECT_EQ(rig.Library->GetInterfaceMode(), InterfacePassThrough);
    EXPECT_EQ(rig.Library->Device(1)->DriveLetter, "D:");
    EXPECT_EQ(rig.Library->Device(1)->Address, (DeviceAddress{3, 1, 4, 0}));
    EXPECT_EQ(rig.Library->Device(1)->VendorId, "WINVENDR");
    EXPECT_EQ(rig.Library->Device(1)->ProductId, "DVD WRITER      ");
    EXPECT_EQ(rig.Library->Device(2)->DriveLetter, "G:");
    EXPECT_EQ(rig.Library->Device(2)->Address, UnknownAddress);
    EXPECT_EQ(rig.System.Opened, (std::vector<std::string>{"\\\\.\\D: rw", "\\\\.\\E: rw", "\\\\.\\E: r",
                                                           "\\\\.\\F: rw", "\\\\.\\G: rw", "\\\\.\\G: r"}));
    EXPECT_EQ(rig.System.Closed, (std::vector<SptiSystem::Handle>{'F'}));
    // No system dialog for an empty drive while scanning; the previous mode comes back afterwards.
    EXPECT_EQ(rig.System.ErrorModes, (std::vector<unsigned>{ErrorModeFailCriticalErrors, 0x8000}));
    EXPECT_TRUE(rig.Library->Errors().empty());
}

TEST(Spti, NamedLettersAreOpenedAsGivenAndTheirFailuresReported) {
    SptiRig rig;
    rig.System.Letters['D'];
    rig.System.Letters['E'].CdRom = false; // named: opened whatever its type
    rig.Start({"\\\\.\\D:", "e", "Q:", "/dev/sr0"});
    ASSERT_EQ(rig.Library->GetDeviceCount(), 2);
    EXPECT_EQ(rig.Library->Device(2)->DriveLetter, "E:");
    const std::vector<std::string> errors = rig.Library->Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "/dev/sr0 is not a drive letter (D:, D or \\\\.\\D:)");
    EXPECT_EQ(errors[1], "Q: cannot be opened: error 2");
}

// The header as the system reads it, on 32-bit and on 64-bit systems.
TEST(Spti, PassThroughHeaderForBothLayouts) {
    for (const PassThroughLayout& layout : {PassThrough32, PassThrough64}) {
        SptiRig rig(layout);
        rig.System.Letters['D'];
        rig.Start();
        std::uint8_t buffer[20] = {};
        ASSERT_EQ(rig.Library->GetConfiguration(0x2B, buffer), StatusComplete);
        const std::vector<std::uint8_t>& header = rig.System.Headers.back();
        namespace F = PassThroughField;
        EXPECT_EQ(rig.System.Codes.back(), 0x4D004u);
        EXPECT_EQ(rig.System.Sizes.back(), layout.DataArea + 65536);
        EXPECT_EQ(Little(&header[F::Length], 2), layout.HeaderLength);
        EXPECT_EQ(header[F::CdbLength], 10);
        EXPECT_EQ(header[F::SenseInfoLength], 24);
        EXPECT_EQ(header[F::DataIn], 1);
        EXPECT_EQ(Little(&header[F::DataTransferLength], 4), 20u);
        EXPECT_EQ(Little(&header[F::TimeOutValue], 4), 108000u);
        EXPECT_EQ(Little(&header[layout.DataBufferOffset], 4), layout.DataArea);
        EXPECT_EQ(Little(&header[layout.SenseInfoOffset], 4), layout.SenseArea);
        EXPECT_EQ(header[layout.Cdb], 0x46);
        EXPECT_EQ(header[layout.Cdb + 3], 0x2B);
    }
    EXPECT_EQ(PassThrough32.DataArea + 65536, 65616u);
}

TEST(Spti, StatusSenseAndRetriesAsTheSystemReportsThem) {
    struct Row {
        const char* name;
        std::uint8_t scsiStatus;
        std::uint8_t senseLength; // returned sense length; the sense says 6/28/00 on the first attempt only
        bool senseNotReadyToReady;
        std::uint32_t failWith; // a failed device call with this error
        CommandOutcome outcome;
        int attempts;
        int timeouts;
        std::uint8_t hostStatus, targetStatus;
    };
    const Row rows[] = {
        {"good", 0x00, 0, false, 0, {StatusComplete, 0, 0, 0}, 1, 0, 0x00, 0x00},
        {"check condition", 0x02, 18, false, 0, {StatusError, 0x02, 0x3A, 0x01}, 1, 0, 0x02, 0x02},
        {"unit attention, then ready", 0x02, 18, true, 0, {StatusComplete, 0, 0, 0}, 2, 0, 0x00, 0x00},
        {"busy without sense: no retry", 0x08, 0, false, 0, {StatusError, 0, 0, 0}, 1, 0, 0x08, 0x00},
        {"semaphore timeout", 0x00, 0, false, 121, {StatusError, 0xFF, 0xFF, 0xFF}, 1, 1, 0x00, 0x00},
        {"other device call error", 0x00, 0, false, 1, {StatusError, 0, 0, 0}, 1, 0, 0xFF, 0xFF},
    };
    for (const Row& row : rows) {
        SptiRig rig;
        int attempts = 0;
        rig.System.Letters['D'].Answer = [&](PassThroughCall& call, std::uint32_t& error) {
            ++attempts;
            if (row.failWith != 0) {
                error = row.failWith;
                return false;
            }
            const bool first = attempts == 1;
            std::uint8_t* header = call.Buffer;
            header[PassThroughField::ScsiStatus] = row.senseNotReadyToReady && !first ? 0x00 : row.scsiStatus;
            header[PassThroughField::SenseInfoLength] = row.senseNotReadyToReady && !first ? 0 : row.senseLength;
            std::uint8_t* sense = call.Buffer + call.Layout.SenseArea;
            sense[0] = 0x70;
            sense[2] = row.senseNotReadyToReady ? 0x06 : 0x02;
            sense[12] = row.senseNotReadyToReady ? 0x28 : 0x3A;
            sense[13] = row.senseNotReadyToReady ? 0x00 : 0x01;
            call.Data()[0] = 0x42;
            return true;
        };
        rig.Start();
        std::uint8_t buffer[20] = {};
        rig.Library->GetConfiguration(0x2B, buffer);
        EXPECT_EQ(rig.Library->LastOutcome(), row.outcome) << row.name;
        EXPECT_EQ(attempts, row.attempts) << row.name;
        EXPECT_EQ(rig.Library->Timeouts, row.timeouts) << row.name;
        const RequestBlock& request = rig.Library->Device(1)->Request;
        if (row.failWith != 121) {
            EXPECT_EQ(request.Get(RequestLayout::HostAdapterStatus), row.hostStatus) << row.name;
            EXPECT_EQ(request.Get(RequestLayout::TargetStatus), row.targetStatus) << row.name;
        }
        // The caller's data only after success.
        EXPECT_EQ(buffer[0], row.outcome.Status == StatusComplete ? 0x42 : 0x00) << row.name;
        if (row.failWith == 1) {
            EXPECT_EQ(rig.Library->Device(1)->SystemError, 1u) << row.name;
        }
    }
}

namespace {

// An ASPI layer with adapters and targets; execute requests are answered like a drive would.
class FakeAspi final : public AspiSystem {
public:
    bool Loads = true;
    std::uint32_t Info = 0x0100; // status 01h, no adapters
    std::map<int, std::uint8_t> MaximumTargets;
    std::map<int, bool> InquiryFails;                  // per adapter: host adapter inquiry fails
    std::map<std::pair<int, int>, std::uint8_t> Types; // (adapter, target) -> device type
    std::map<std::pair<int, int>, bool> ExecuteInquiryFails;
    bool Pending = true;
    std::vector<std::pair<int, int>> TypeQueries;
    int Resets = 0, Waits = 0;

    bool Load() override { return Loads; }
    std::uint32_t SupportInfo() override { return Info; }
    std::uint32_t SendCommand(std::uint8_t* request, std::uint8_t* data) override {
        namespace R = AspiRequest;
        const int adapter = request[R::HostAdapter];
        const int target = request[R::Target];
        switch (request[R::Command]) {
        case R::HostAdapterInquiry:
            request[R::Status] = InquiryFails[adapter] ? 0x81 : 0x01;
            request[R::MaximumTargets] = MaximumTargets.count(adapter) ? MaximumTargets[adapter] : 8;
            return request[R::Status];
        case R::GetDeviceType:
            TypeQueries.emplace_back(adapter, target);
            request[R::Status] = Types.count({adapter, target}) ? 0x01 : 0x82;
            request[R::DeviceType] = Types.count({adapter, target}) ? Types[{adapter, target}] : 0x1F;
            return request[R::Status];
        default: // execute
            EXPECT_EQ(Little(request + RequestLayout::PostRoutine, 4), 0xE7E7u);
            if (request[RequestLayout::Cdb] == 0x12 && ExecuteInquiryFails[{adapter, target}]) {
                request[RequestLayout::Status] = 0x04;
                request[RequestLayout::TargetStatus] = 0x02;
                request[RequestLayout::Sense + 2] = 0x05;
                request[RequestLayout::Sense + 12] = 0x24;
            } else {
                if (request[RequestLayout::Cdb] == 0x12) {
                    data[0] = 5;
                    std::memcpy(data + 8, "ASPIVENDASPI WRITER     ", 24);
                }
                request[RequestLayout::Status] = 0x01;
            }
            // A pending request's end is told by the event.
            return Pending ? 0 : request[RequestLayout::Status];
        }
    }
    std::uint32_t EventHandle() override { return 0xE7E7; }
    void ResetEvent() override { ++Resets; }
    void WaitForEvent() override { ++Waits; }
};

} // namespace

TEST(Aspi, ScanWalksAdaptersAndTargetsAndMatchesDriveLetters) {
    FakeAspi aspi;
    aspi.Info = 0x0103; // complete, three adapters
    aspi.MaximumTargets[0] = 16;
    aspi.Types[{0, 1}] = 5;
    aspi.Types[{0, 12}] = 5; // found only because adapter 0 has 16 targets
    aspi.Types[{0, 2}] = 0;  // a disk: skipped
    aspi.ExecuteInquiryFails[{0, 12}] = true;
    aspi.InquiryFails[1] = true; // ends the scan: adapter 2 is never asked
    aspi.Types[{2, 0}] = 5;
    FakeWindows windows;
    windows.Letters['E'].Address = {0, 0, 12, 0}; // port 0, target 12
    windows.Letters['F'].Address = {5, 0, 1, 0};  // no such device
    FakeClock clock;
    RecordingCommands library(std::make_unique<AspiBackend>(aspi, windows), clock);
    EXPECT_EQ(library.GetInterfaceMode(), InterfaceAspi);
    ASSERT_EQ(library.GetDeviceCount(), 2);
    EXPECT_EQ(library.Device(1)->DriveLetter, "?:");
    EXPECT_EQ(library.Device(1)->Address, (DeviceAddress{0, 0, 1, 0}));
    EXPECT_EQ(library.Device(1)->VendorId, "ASPIVEND");
    EXPECT_EQ(library.Device(2)->DriveLetter, "E:");
    EXPECT_EQ(library.Device(2)->VendorId, "INQ failed"); // stays in the table
    EXPECT_EQ(library.Device(2)->ProductId, "INQ failed");
    EXPECT_EQ(aspi.TypeQueries.size(), 16u);
    EXPECT_GE(aspi.Waits, 2); // every pending execute waited on the completion event
    EXPECT_EQ(aspi.Resets, aspi.Waits);
    // The letters C..Z were opened for the address query only; the two that opened were closed again.
    EXPECT_EQ(windows.Opened.size(), 24u);
    EXPECT_EQ(std::count(windows.Opened.begin(), windows.Opened.end(), "\\\\.\\E: r"), 1);
    EXPECT_EQ(windows.Closed, (std::vector<SptiSystem::Handle>{'E', 'F'}));
}

TEST(Aspi, TheChoicePrefersAspiWithAdaptersElseThePassThrough) {
    struct Row {
        const char* name;
        bool loads;
        std::uint32_t info;
        std::vector<std::string> names;
        std::int32_t mode;
    };
    const Row rows[] = {
        {"adapters", true, 0x0101, {}, InterfaceAspi},
        {"no adapters (E8h)", true, 0xE800, {}, InterfacePassThrough},
        {"complete, zero adapters", true, 0x0100, {}, InterfacePassThrough},
        {"no layer", false, 0x0101, {}, InterfacePassThrough},
        {"a named letter", true, 0x0101, {"D:"}, InterfacePassThrough},
    };
    for (const Row& row : rows) {
        FakeAspi aspi;
        aspi.Loads = row.loads;
        aspi.Info = row.info;
        FakeWindows windows;
        const std::unique_ptr<Backend> backend = ChooseWindowsBackend(row.names, aspi, windows);
        EXPECT_EQ(backend->InterfaceMode(), row.mode) << row.name;
    }
}
