// SPDX-License-Identifier: GPL-3.0-or-later
// The drive list: which drives are listed, its status lines, the item texts and the writer logos.
#include "support/DiscRig.h"

#if defined(__linux__)
#include "drivelib/backends/SgIoBackend.h"
#endif

using namespace tavrel;
using namespace tavrel::test;

namespace {

DriveProfile Drive(const std::string& vendor, const std::string& product, const std::string& features) {
    return ProfileFromJson(R"({"drive": {"vendor": ")" + vendor + R"(", "product": ")" + product +
                           R"(", "revision": "1.00", "features": {)" + features + "}}}");
}

const char* PlusRwOnly = R"("2A": {"write": true})";
const char* Reader = "";

} // namespace

TEST(DriveList, StatusLinesForTheExamples) {
    struct Row {
        const char* name;
        std::vector<DriveProfile> drives;
        std::vector<std::string> lines; // after the population began
        std::size_t items;
    };
    const std::vector<Row> rows = {
        {"one DVD+RW writer among three devices",
         {Drive("A", "ROM", Reader), Drive("B", "RW", PlusRwOnly), Drive("C", "ROM", Reader)},
         {"1 Supported Drive Found (Out Of 3 Available Drives)"},
         1},
        {"no device",
         {},
         {"No Supported Drives Found (Out Of 0 Available Drives)", "Verify ASPI/SPTI Installation"},
         1},
        {"two readers",
         {Drive("A", "ROM", Reader), Drive("B", "ROM", Reader)},
         {"No Supported Drives Found (Out Of 2 Available Drives)",
          "Disc Identification Requires A DVD+R/+RW or DVD-R/-RW Writer"},
         1},
        {"two writers",
         {Drive("A", "RW", PlusRwOnly), Drive("B", "RW", PlusRwOnly)},
         {"2 Supported Drives Found (Out Of 2 Available Drives)"},
         2},
    };
    for (const Row& row : rows) {
        DiscRig rig(row.drives);
        EXPECT_EQ(rig.Status(), row.lines) << row.name;
        EXPECT_EQ(rig.State.DriveItems.size(), row.items) << row.name;
        const bool empty = row.lines.size() == 2;
        EXPECT_EQ(rig.State.Controls.IdentifyButton, !empty) << row.name;
        EXPECT_EQ(rig.State.Controls.SourceDrive, !empty) << row.name;
        EXPECT_EQ(rig.State.Controls.MenuCopyToClipboard, !empty) << row.name;
        EXPECT_TRUE(rig.State.Controls.MenuExit) << row.name;
        if (empty) {
            EXPECT_EQ(rig.State.DriveItems[0], NoSupportedDrivesItem);
            EXPECT_EQ(rig.State.Log.Window(LogWindowId::Status).Lines()[0].TextColour, Colour::Red);
        }
    }
}

// Vendor and product lose their blanks on both sides; the revision is shown as the drive sends it.
TEST(DriveList, ItemTextTrimsVendorAndProductButNotTheRevision) {
    struct Row {
        const char* name;
        const char* vendor;
        const char* product;
    };
    const Row rows[] = {
        {"trailing blanks", "ACME    ", "DVD+RW X1       "},
        {"leading blanks", "  ACME", "   DVD+RW X1"},
        {"blanks on both sides", " ACME  ", "  DVD+RW X1     "},
    };
    for (const Row& row : rows) {
        DriveProfile acme = Drive(row.vendor, row.product, PlusRwOnly);
        acme.Name = "F";
        acme.Revision = " 1.0";
        DiscRig rig(acme);
        EXPECT_EQ(rig.State.DriveItems.at(0), "[sim:F] ACME DVD+RW X1 [FW  1.0]") << row.name;
        EXPECT_EQ(rig.State.SelectedEntry().Vendor, "ACME") << row.name;
        EXPECT_EQ(rig.State.SelectedEntry().Product, "DVD+RW X1") << row.name;
    }
}

TEST(DriveList, InquiryTextIsDataNeverAFormat) {
    DiscRig rig(Drive("%s%n\\u0001", "%x%x%x%x", PlusRwOnly)); // a control byte, escaped for JSON
    // The control byte is shown and recorded as ".", as every control byte of a drive's text.
    EXPECT_EQ(rig.State.DriveItems.at(0), "[sim:test] %s%n. %x%x%x%x [FW 1.00]");
    EXPECT_EQ(rig.Record().at(4), "DRIVE_VENDOR_ID=%s%n.");
}

TEST(DriveList, FeatureCodeMismatchLeavesTheFlagsFalse) {
    // The drive answers every GET CONFIGURATION with only the header: byte 9 stays 0.
    DiscRig rig(ProfileFromJson(R"({"raw": {"46-2B": {"hex": "00 00 00 04 00 00 00 00"},
        "46-2A": {"hex": "00 00 00 04 00 00 00 00"}, "46-2F": {"hex": "00 00 00 04 00 00 00 00"}}})"));
    EXPECT_EQ(rig.Status().at(0), "No Supported Drives Found (Out Of 1 Available Drive)");
    const auto debug = rig.Window(LogWindowId::Debug);
    EXPECT_NE(std::find(debug.begin(), debug.end(), "GetConfig : Requested Feature Code = 2B - Returned  = 00"),
              debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "GetConfig : FeaturePresent=0, Current = 0 - Write = 0"),
              debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "=> Drive Rejected : DriveLibraryID=1"), debug.end());
}

TEST(DriveList, LogosAndSheetFollowTheSelectedDrive) {
    struct Row {
        const char* name;
        const char* features;
        WriterLogos logos;
        SheetId sheet;
    };
    const Row rows[] = {
        {"DVD-R/-RW and DVD+R", R"("2F": {}, "2B": {"write": true})", {true, false, true}, SheetId::Plus},
        {"DVD-R/-RW only", R"("2F": {})", {false, false, true}, SheetId::Minus},
        {"DVD+R and DVD+RW", R"("2B": {"write": true}, "2A": {"write": true})", {true, true, false}, SheetId::Plus},
    };
    for (const Row& row : rows) {
        DiscRig rig(Drive("A", "W", row.features));
        EXPECT_EQ(rig.State.Logos.PlusR, row.logos.PlusR) << row.name;
        EXPECT_EQ(rig.State.Logos.PlusRW, row.logos.PlusRW) << row.name;
        EXPECT_EQ(rig.State.Logos.Minus, row.logos.Minus) << row.name;
        EXPECT_EQ(rig.State.Sheets.Active, row.sheet) << row.name;
    }
}

TEST(DriveList, SelectingAnotherDriveSelectsItsDeviceAndResets) {
    DiscRig rig({Drive("A", "ONE", PlusRwOnly), Drive("B", "TWO", R"("2F": {})")});
    rig.Drives->SelectItem(1);
    EXPECT_EQ(rig.Drive->GetCurrentDevice(), 2);
    EXPECT_EQ(rig.Record().at(4), "DRIVE_VENDOR_ID=B");
    EXPECT_EQ(rig.Record().at(9), "DRIVE_WRITE_MINUS_R_RW=1");
    const auto debug = rig.Window(LogWindowId::Debug);
    EXPECT_NE(std::find(debug.begin(), debug.end(),
                        "Drive selection changed : ComboboxItem 1 active [0=first] = DriveLibraryID 2"),
              debug.end());
}

TEST(DriveList, FilterClickPrintsAndRebuildsTheSameList) {
    DiscRig rig(Drive("A", "ONE", PlusRwOnly));
    rig.Drives->DriveFilterClick();
    rig.Drives->DriveFilterClick();
    const auto status = rig.Status();
    EXPECT_EQ(std::count(status.begin(), status.end(), "Repopulating Drive List With Device Filter Disabled"), 1);
    EXPECT_EQ(std::count(status.begin(), status.end(), "Repopulating Drive List With Device Filter Enabled"), 1);
    EXPECT_EQ(rig.State.DriveItems.size(), 1u);
    EXPECT_TRUE(rig.State.DriveFilterChecked);
}

#if defined(__linux__)
TEST(DriveList, LinuxHintFollowsTheLinesOfAnEmptyListOnRealNodesOnly) {
    FakeClock clock;
    FakeSettings settings;
    MainState state;
    DriveCommands drive(std::make_unique<SgIoBackend>(std::vector<std::string>{"/nonexistent/tavrel-test-sr9"}), clock);
    drive.SetOutput(&state);
    IdentificationRun run(state, drive, settings);
    DriveList list(state, drive, run);
    list.PopulateDriveList();
    const std::vector<std::string> status = state.Log.Window(LogWindowId::Status).Texts();
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0], "No Supported Drives Found (Out Of 0 Available Drives)");
    EXPECT_EQ(status[1], "Verify ASPI/SPTI Installation");
    EXPECT_EQ(status[2], "Linux : Check That The Writer's Node (/dev/sr0, /dev/sr1, ... Or TAVREL_DEVICES) Exists "
                         "And That You May Read And Write It");

    DiscRig emulated(std::vector<DriveProfile>{}); // no node to check on an emulated drive
    EXPECT_EQ(emulated.Status().size(), 2u);
}
#endif
