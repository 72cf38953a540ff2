// SPDX-License-Identifier: GPL-3.0-or-later
// Drive and disc texts carrying control bytes, markup, format directives and Windows-1252 letters,
// checked in every output of an identification: record, logs, labels, drive list, report.
#include "support/DiscRig.h"
#include "support/HostileProfile.h"

#include "app/core/StateReport.h"

using namespace tavrel;
using namespace tavrel::test;

namespace {

std::string RecordValue(const DiscRig& rig, const std::string& key) {
    const auto lines = rig.RecordFrom(key);
    return lines.empty() ? "<no line>" : lines.front().substr(key.size() + 1);
}

} // namespace

TEST(UntrustedText, DriveAndDiscTextsInEveryOutput) {
    const std::size_t plainLines = [] {
        DiscRig rig(ProfileFromJson(HostileProfileOf({"plain", "ABC", "ABC", "ABC"}).Json));
        rig.Identify();
        return rig.Record().size();
    }();
    for (const HostileText& row : HostileTexts()) {
        const HostileProfile profile = HostileProfileOf(row);
        DiscRig rig(ProfileFromJson(profile.Json));
        rig.Identify();
        ASSERT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << row.Name;

        // The record: no line forged, none holding a control byte, the bytes 80h-FFh as they are.
        EXPECT_EQ(rig.Record().size(), plainLines) << row.Name;
        for (const std::string& line : rig.Record())
            EXPECT_FALSE(HasControlByte(line)) << row.Name << ": " << line;
        EXPECT_EQ(RecordValue(rig, "DRIVE_VENDOR_ID"), row.Record) << row.Name;
        EXPECT_EQ(RecordValue(rig, "DRIVE_PRODUCT_ID"), row.Record) << row.Name;
        EXPECT_EQ(RecordValue(rig, "DRIVE_FW"), profile.RevisionRecord) << row.Name;
        EXPECT_EQ(RecordValue(rig, "MANUFACTURER_ID"), row.Record) << row.Name;
        EXPECT_EQ(RecordValue(rig, "MEDIA_TYPE_ID"), profile.MediaTypeRecord) << row.Name;
        EXPECT_EQ(RecordValue(rig, "UNIQUE_DISC_ID"), "DVD+R:" + row.Record + "-" + profile.MediaTypeRecord + "-003")
            << row.Name;

        // The logs, the labels and the drive list: UTF-8 without a control.
        for (LogWindowId window : {LogWindowId::Status, LogWindowId::Device, LogWindowId::MediaBlock,
                                   LogWindowId::Debug, LogWindowId::ExecLog})
            for (const std::string& line : rig.Window(window))
                EXPECT_FALSE(HasControlOrBadUtf8(line)) << row.Name << ": " << line;
        for (SheetId sheet : {SheetId::Plus, SheetId::Minus})
            for (const SheetRow& field : rig.State.Sheets.FieldRows(sheet))
                EXPECT_FALSE(HasControlOrBadUtf8(*field.Value)) << row.Name << ": " << field.Field->Key;
        EXPECT_EQ(rig.State.Sheets.Plus.Manufacturer, "[" + row.Shown + "]") << row.Name;
        EXPECT_EQ(rig.State.Sheets.Plus.DiscIdentification,
                  "[DVD+R:" + row.Shown + "-" + profile.MediaTypeShown + "-003]")
            << row.Name;
        EXPECT_EQ(rig.State.Submission->DiscLabel, rig.State.Sheets.Plus.DiscIdentification) << row.Name;
        EXPECT_EQ(rig.State.Submission->DriveLabel, "[" + row.Shown + " " + row.Shown + "]") << row.Name;
        EXPECT_EQ(rig.State.Submission->FirmwareLabel, "[" + profile.RevisionShown + "]") << row.Name;
        EXPECT_EQ(rig.State.DriveItems.at(0),
                  "[sim:test] " + row.Shown + " " + row.Shown + " [FW " + profile.RevisionShown + "]")
            << row.Name;

        // The report with every attachment, and its HTML form.
        OptionState options;
        options.AttachMediaBlock = true;
        options.AttachDriveCapabilities = true;
        options.AttachDunmereFormat = true;
        const std::string report = BuildClipboardReport(ReportInputsOf(rig.State, SheetId::Plus, options)).Text;
        EXPECT_FALSE(HasControlOrBadUtf8(report, "\r\n")) << row.Name;
        EXPECT_NE(report.find("Manufacturer ID :        [" + row.Shown + "]\r\n"), std::string::npos) << row.Name;
        EXPECT_EQ(HtmlDocumentOf(report).find("<h1>"), std::string::npos) << row.Name;
    }
}
