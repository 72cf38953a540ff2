// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux pass-through, with a stand-in for the kernel.
#include "support/FakeClock.h"
#include "support/RecordingCommands.h"

#include "drivelib/backends/SgIoBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <scsi/scsi.h>
#include <scsi/sg.h>
#include <sys/stat.h>

using namespace tavrel;
using namespace tavrel::test;

namespace {

// A kernel with device nodes whose SG_IO answers the test decides.
class FakeKernel final : public SgIoSystem {
public:
    struct Node {
        int OpenError = 0;         // errno of open, 0 = opens
        bool ReadOnlyOnly = false; // read-write refused with EACCES, read-only allowed
        bool AddressKnown = true;
        std::function<int(sg_io_hdr_t&)> SgIo;
        unsigned Mode = S_IFCHR | 0660; // what fstat says the node is
    };
    std::map<std::string, Node> Nodes;
    std::vector<int> OpenFlags;
    std::vector<int> Closed;
    std::vector<unsigned> Timeouts;

    int Open(const std::string& path, int flags) override {
        OpenFlags.push_back(flags);
        auto it = Nodes.find(path);
        if (it == Nodes.end())
            return Fail(ENOENT);
        if (it->second.OpenError != 0)
            return Fail(it->second.OpenError);
        if (it->second.ReadOnlyOnly && (flags & O_ACCMODE) == O_RDWR)
            return Fail(EACCES);
        fds_[next_] = path;
        return next_++;
    }
    void Close(int fd) override { Closed.push_back(fd); }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        Node& node = Nodes[fds_[fd]];
        if (request == SCSI_IOCTL_GET_IDLUN) {
            if (!node.AddressKnown)
                return Fail(EINVAL);
            auto* idLun = static_cast<int*>(argument);
            idLun[0] = 3 | (0 << 8) | (1 << 16) | (2 << 24); // target 3, LUN 0, channel 1, host 2
            return 0;
        }
        if (request == SCSI_IOCTL_GET_BUS_NUMBER) {
            *static_cast<int*>(argument) = 2;
            return 0;
        }
        if (request == SG_IO) {
            auto& header = *static_cast<sg_io_hdr_t*>(argument);
            Timeouts.push_back(header.timeout);
            const int result = node.SgIo(header);
            return result < 0 ? Fail(-result) : 0;
        }
        return Fail(ENOTTY);
    }
    int LastError() const override { return error_; }
    bool Exists(const std::string& path) const override { return Nodes.count(path) != 0; }
    unsigned FileMode(int fd) const override {
        auto it = fds_.find(fd);
        return it == fds_.end() ? 0u : Nodes.at(it->second).Mode;
    }

private:
    int Fail(int error) {
        error_ = error;
        return -1;
    }
    int error_ = 0;
    int next_ = 3;
    std::map<int, std::string> fds_;
};

// An answer for INQUIRY (a CD/DVD device) and, for other commands, `rest`.
std::function<int(sg_io_hdr_t&)> Drive(std::function<int(sg_io_hdr_t&)> rest) {
    return [rest](sg_io_hdr_t& header) {
        if (header.cmdp[0] == 0x12) {
            auto* data = static_cast<std::uint8_t*>(header.dxferp);
            std::memset(data, 0, header.dxfer_len);
            data[0] = 5;
            std::memcpy(data + 8, "SGVENDORSG PRODUCT 1234", 23);
            return 0;
        }
        return rest(header);
    };
}

struct SgRig {
    FakeKernel Kernel;
    FakeClock Clock;
    std::unique_ptr<RecordingCommands> Library;
    void Start(std::vector<std::string> nodes) {
        Library = std::make_unique<RecordingCommands>(std::make_unique<SgIoBackend>(nodes, Kernel), Clock);
    }
};

} // namespace

TEST(SgIo, SuccessfulCommandCopiesTheDataAndAddress) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([](sg_io_hdr_t& header) {
        static_cast<std::uint8_t*>(header.dxferp)[0] = 0x42;
        return 0;
    });
    rig.Start({"/dev/sr0"});
    ASSERT_EQ(rig.Library->GetDeviceCount(), 1);
    EXPECT_EQ(rig.Library->GetInterfaceMode(), InterfacePassThrough);
    EXPECT_EQ(rig.Library->Device(1)->VendorId, "SGVENDOR");
    EXPECT_EQ(rig.Library->Device(1)->Address, (DeviceAddress{2, 1, 3, 0}));
    EXPECT_EQ(rig.Kernel.OpenFlags[0], O_RDWR | O_NONBLOCK);
    std::uint8_t buffer[20] = {};
    EXPECT_EQ(rig.Library->GetConfiguration(0x2B, buffer), StatusComplete);
    EXPECT_EQ(buffer[0], 0x42);
    EXPECT_EQ(rig.Kernel.Timeouts.back(), 108000u * 1000u);
}

TEST(SgIo, CheckConditionCopiesTheSense) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([](sg_io_hdr_t& header) {
        header.status = 0x02;
        header.driver_status = 0x08;
        header.sb_len_wr = 18;
        header.sbp[0] = 0x70;
        header.sbp[2] = 0x02;
        header.sbp[12] = 0x3A;
        return 0;
    });
    rig.Start({"/dev/sr0"});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0x02, 0x3A, 0x00}));
    EXPECT_EQ(rig.Library->Device(1)->Request.Get(RequestLayout::HostAdapterStatus), 0x02);
}

TEST(SgIo, SenseLengthBeyondTheBufferIsClamped) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([](sg_io_hdr_t& header) {
        header.status = 0x02;
        header.sb_len_wr = 255; // more than was asked for
        std::memset(header.sbp, 0x72, header.mx_sb_len);
        return 0;
    });
    rig.Start({"/dev/sr0"});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    // Descriptor format (72h): key 2 (low nibble of 72h), ASC 72h, ASCQ 72h; nothing past the sense area.
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0x02, 0x72, 0x72}));
    EXPECT_EQ(rig.Library->Device(1)->Request.Sense()[20], 0x00);
}

TEST(SgIo, IoctlFailureIsATransportFailureWithTheErrno) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([](sg_io_hdr_t&) { return -EIO; });
    rig.Start({"/dev/sr0"});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0, 0, 0}));
    EXPECT_EQ(rig.Library->Device(1)->SystemError, std::uint32_t(EIO));
    EXPECT_EQ(rig.Library->Device(1)->Request.Get(RequestLayout::TargetStatus), 0xFF);
}

TEST(SgIo, KernelTimeoutBecomesTheTimeoutOutcome) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([](sg_io_hdr_t& header) {
        header.host_status = 0x03; // DID_TIME_OUT
        return 0;
    });
    rig.Start({"/dev/sr0"});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(rig.Library->Timeouts, 1);
}

// The adapter or the driver lost the command: whatever the SCSI status says, a non-zero host status
// (other than DID_TIME_OUT) or driver status (other than DRIVER_SENSE) is a transport failure, never a
// good command with an untouched buffer. Values from <scsi/sg.h> and the kernel's DID_ / DRIVER_ codes.
TEST(SgIo, HostAndDriverStatusesAreTransportFailures) {
    struct Row {
        const char* name;
        unsigned short hostStatus;
        unsigned short driverStatus;
        bool failed;
    };
    const Row rows[] = {
        {"DID_NO_CONNECT", 0x01, 0x00, true},
        {"DID_BUS_BUSY", 0x02, 0x00, true},
        {"DID_BAD_TARGET", 0x04, 0x00, true},
        {"DID_ABORT", 0x05, 0x00, true},
        {"DID_PARITY", 0x06, 0x00, true},
        {"DID_ERROR", 0x07, 0x00, true},
        {"DID_RESET", 0x08, 0x00, true},
        {"DID_SOFT_ERROR", 0x0B, 0x00, true},
        {"DRIVER_BUSY", 0x00, 0x01, true},
        {"DRIVER_SOFT", 0x00, 0x02, true},
        {"DRIVER_MEDIA", 0x00, 0x03, true},
        {"DRIVER_ERROR", 0x00, 0x04, true},
        {"DRIVER_INVALID", 0x00, 0x05, true},
        {"DRIVER_HARD", 0x00, 0x07, true},
        {"DID_ERROR with DRIVER_SENSE", 0x07, 0x08, true},
        {"DRIVER_SENSE alone with GOOD status", 0x00, 0x08, false},
        {"all zero", 0x00, 0x00, false},
    };
    for (const Row& row : rows) {
        SgRig rig;
        rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([&](sg_io_hdr_t& header) {
            std::memset(header.dxferp, 0, header.dxfer_len); // a zeroed buffer and SCSI status GOOD
            header.status = 0x00;
            header.host_status = row.hostStatus;
            header.driver_status = row.driverStatus;
            return 0;
        });
        rig.Start({"/dev/sr0"});
        std::uint8_t buffer[20] = {};
        EXPECT_EQ(rig.Library->GetConfiguration(0x2B, buffer), row.failed ? StatusError : StatusComplete) << row.name;
        EXPECT_EQ(rig.Library->LastCommandFailedInTransport(), row.failed) << row.name;
        EXPECT_EQ(rig.Library->Device(1)->SystemError, row.failed ? std::uint32_t(EIO) : 0u) << row.name;
        EXPECT_EQ(rig.Library->Device(1)->Request.Get(RequestLayout::TargetStatus), row.failed ? 0xFF : 0x00)
            << row.name;
        EXPECT_EQ(rig.Library->Timeouts, 0) << row.name;
    }
}

TEST(SgIo, ShortTransferLeavesTheRestZero) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([](sg_io_hdr_t& header) {
        std::memset(header.dxferp, 0xEE, 8);
        header.resid = int(header.dxfer_len) - 8;
        return 0;
    });
    rig.Start({"/dev/sr0"});
    std::uint8_t buffer[20];
    std::memset(buffer, 0x11, sizeof buffer);
    EXPECT_EQ(rig.Library->GetConfiguration(0x2B, buffer), StatusComplete);
    EXPECT_EQ(buffer[7], 0xEE);
    EXPECT_EQ(buffer[8], 0x00);
}

TEST(SgIo, OpensReadOnlyWhenReadWriteIsRefusedAndRecordsDeniedNodes) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"] = {0, true, false, Drive([](sg_io_hdr_t&) { return 0; })};
    rig.Kernel.Nodes["/dev/sr1"] = {EACCES, false, true, {}};
    rig.Start({});
    ASSERT_EQ(rig.Library->GetDeviceCount(), 1);
    EXPECT_EQ(rig.Library->Device(1)->Address, UnknownAddress);
    EXPECT_EQ(rig.Library->DeniedNodes(), std::vector<std::string>{"/dev/sr1"});
    // The default scan walks /dev/sr0 .. /dev/sr23; missing nodes are skipped silently.
    EXPECT_TRUE(rig.Library->ScanNotes().size() == 1);
}

TEST(SgIo, NotADeviceIsDroppedAndItsHandleClosed) {
    SgRig rig;
    rig.Kernel.Nodes["/tmp/file"].SgIo = [](sg_io_hdr_t&) { return -ENOTTY; };
    rig.Start({"/tmp/file", "/dev/missing"});
    EXPECT_EQ(rig.Library->GetDeviceCount(), 0);
    EXPECT_EQ(rig.Library->GetInterfaceMode(), InterfaceNone);
    EXPECT_EQ(rig.Kernel.Closed.size(), 1u);
}

// Linux reports the real SCSI status: BUSY must reach the retry rule, and a CHECK CONDITION that came
// without sense data must say so in its failure text.
TEST(SgIo, ScsiStatusWithoutSenseIsMappedForRetryAndText) {
    struct Row {
        const char* name;
        unsigned char scsiStatus;
        std::uint8_t targetStatus;
        int attempts;
        const char* textEnd;
    };
    const Row rows[] = {
        {"BUSY", 0x08, TargetStatusBusy, 3, "[00/00/00] (Drive Busy)"},
        {"CHECK CONDITION without sense", 0x02, TargetStatusCheckCondition, 1,
         "[00/00/00] (CHECK CONDITION Without Sense Data)"},
    };
    for (const Row& row : rows) {
        SgRig rig;
        int sends = 0;
        rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([&](sg_io_hdr_t& header) {
            ++sends;
            header.status = row.scsiStatus;
            return 0;
        });
        rig.Start({"/dev/sr0"});
        EXPECT_EQ(rig.Library->TestUnitReady(), StatusError) << row.name;
        EXPECT_EQ(sends, row.attempts) << row.name;
        EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0, 0, 0})) << row.name;
        EXPECT_EQ(rig.Library->Device(1)->Request.Get(RequestLayout::TargetStatus), row.targetStatus) << row.name;
        const std::string text = rig.Library->LastFailureText();
        EXPECT_TRUE(text.ends_with(row.textEnd)) << row.name << ": " << text;
    }
}

TEST(SgIo, BusyDriveIsAnsweredOnTheThirdAttempt) {
    SgRig rig;
    int sends = 0;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([&](sg_io_hdr_t& header) {
        header.status = ++sends < 3 ? 0x08 : 0x00;
        return 0;
    });
    rig.Start({"/dev/sr0"});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusComplete);
    EXPECT_EQ(sends, 3);
    EXPECT_EQ(rig.Clock.Sleeps, (std::vector<std::uint32_t>{200, 200}));
}

// A drive unplugged mid-run: the device call fails with ENODEV, ENXIO or EIO, and the library remembers
// it until the run clears it; other system errors do not mean a lost drive.
TEST(SgIo, DeviceCallErrorsThatMeanTheDriveIsGone) {
    const std::pair<int, bool> rows[] = {{ENODEV, true}, {ENXIO, true}, {EIO, true}, {ENOTTY, false}, {EINVAL, false}};
    for (const auto& [error, lost] : rows) {
        SgRig rig;
        rig.Kernel.Nodes["/dev/sr0"].SgIo = Drive([error = error](sg_io_hdr_t&) { return -error; });
        rig.Start({"/dev/sr0"});
        EXPECT_EQ(rig.Library->LostError(), 0u);
        EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
        EXPECT_TRUE(rig.Library->LastCommandFailedInTransport());
        EXPECT_EQ(rig.Library->LostError(), lost ? std::uint32_t(error) : 0u) << std::strerror(error);
        rig.Library->ClearLostError();
        EXPECT_EQ(rig.Library->LostError(), 0u);
    }
}

// Nodes named in TAVREL_DEVICES that open but cannot be a drive: each is named with its reason, in the
// debug notes and among the errors the status log shows.
TEST(SgIo, NamedNodesThatAreNotUsableAreReportedWithTheReason) {
    struct Row {
        const char* node;
        unsigned mode;
        std::function<int(sg_io_hdr_t&)> sgIo;
        const char* reason;
    };
    auto typeZero = [](sg_io_hdr_t& header) {
        std::memset(header.dxferp, 0, header.dxfer_len);
        return 0;
    };
    const Row rows[] = {
        {"/tmp/regular", S_IFREG | 0644, {}, "a regular file, not a device node"},
        {"/tmp/folder", S_IFDIR | 0755, {}, "a directory, not a device node"},
        {"/tmp/fifo", S_IFIFO | 0644, {}, "a FIFO, not a device node"},
        {"/dev/null", S_IFCHR | 0666, [](sg_io_hdr_t&) { return -ENOTTY; },
         "INQUIRY failed: Inappropriate ioctl for device"},
        {"/dev/sg0", S_IFCHR | 0660, typeZero, "peripheral device type 0, not a CD/DVD device (5)"},
    };
    for (const Row& row : rows) {
        SgRig rig;
        rig.Kernel.Nodes[row.node].Mode = row.mode;
        rig.Kernel.Nodes[row.node].SgIo = row.sgIo;
        rig.Start({row.node});
        EXPECT_EQ(rig.Library->GetDeviceCount(), 0) << row.node;
        EXPECT_EQ(rig.Kernel.Closed.size(), 1u) << row.node;
        const std::string reason = row.reason;
        EXPECT_EQ(rig.Library->ScanNotes(),
                  std::vector<std::string>{"=> " + std::string(row.node) + " dropped: " + reason});
        EXPECT_EQ(rig.Library->Errors(), std::vector<std::string>{std::string(row.node) + " is not usable: " + reason});
    }
}

TEST(SgIo, TheDefaultScanNotesDroppedNodesOnlyInTheDebugLog) {
    SgRig rig;
    rig.Kernel.Nodes["/dev/sr0"].SgIo = [](sg_io_hdr_t&) { return -ENOTTY; };
    rig.Start({});
    EXPECT_EQ(rig.Library->ScanNotes().size(), 1u);
    EXPECT_TRUE(rig.Library->Errors().empty());
}

TEST(SgIo, DevicesBeyondThirtyAreLeftOutWithAWord) {
    SgRig rig;
    std::vector<std::string> nodes;
    for (int n = 0; n < 32; ++n) {
        nodes.push_back("/dev/node" + std::to_string(n));
        rig.Kernel.Nodes[nodes.back()].SgIo = Drive([](sg_io_hdr_t&) { return 0; });
    }
    rig.Start(nodes);
    EXPECT_EQ(rig.Library->GetDeviceCount(), 30);
    const auto& notes = rig.Library->ScanNotes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "=> /dev/node31 left out: the drive table holds 30 devices"),
              notes.end());
    EXPECT_EQ(rig.Library->Errors(),
              std::vector<std::string>{"2 more devices left out, from /dev/node30 on: only 30 devices can be used"});
}
