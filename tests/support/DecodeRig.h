// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoders on an emulated drive without the identification core: the outputs, the record, the
// sheets and the options a decoder writes and reads, wired to the library as the window wires them.
#include "config/BuildConfig.h"
#include "decode/AdipDecoder.h"
#include "decode/PrerecordedDecoder.h"
#include "drivelib/DriveCommands.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "support/FakeClock.h"
#include "support/LineQueries.h"
#include "support/Profiles.h"

#include <memory>

namespace tavrel::test {

struct DecodeRig final : DriveOutput {
    FakeClock Clock;
    LogOutput Log;
    IdentificationRecord Lines;
    ResultSheets Sheets;
    ListingRoute Listing;
    OptionState Options;
    MediaCodeBuffer MediaCodeBlock{};
    std::string DiscLabel = NotAvailable; // the submission's disc label
    std::string MediaSiteHost = TAVREL_MEDIA_SITE_HOST;
    std::string SelectedDriveText = "[E:] ACME DVD WRITER [FW 1.00]";
    std::unique_ptr<DriveCommands> Drive; // after what it writes to and waits on: it goes first
    bool Succeeded = false;

    explicit DecodeRig(const DriveProfile& profile) {
        Log.TimeOfDay = [] { return std::string("12:34:56"); };
        Drive = std::make_unique<DriveCommands>(
            std::make_unique<EmulatorBackend>(std::vector<DriveProfile>{profile}, Clock), Clock);
        Drive->SetOutput(this);
        Drive->SetOptions(&Options);
        Drive->SelectDevice(1);
    }

    DecodeContext Context(int discKind) {
        return DecodeContext{*Drive,     Log,          Lines, Sheets, Listing, Options, discKind, SelectedDriveText,
                             &DiscLabel, MediaSiteHost};
    }
    // What the run does for a disc of the DVD+R/+RW family.
    bool DecodePlus(PlusHint hint = PlusHint::DvdPlusR) {
        DecodeContext context = Context(DiscKindPlus);
        return Succeeded = DecodeAdip(context, hint);
    }
    // What the run does for a disc of the DVD-R/-RW family: format 0Eh read into the block, then decoded.
    bool DecodeMinus() {
        if (Drive->ReadMediaCodeBlock(Mmc::FormatPrerecorded, MediaCodeBlock.data()) != StatusComplete)
            return Succeeded = false;
        DecodeContext context = Context(DiscKindMinus);
        return Succeeded = DecodePrerecorded(context, MediaCodeBlock);
    }

    const std::vector<std::string>& Record() const { return Lines.Lines(); }
    std::vector<std::string> Status() const { return Log.Window(LogWindowId::Status).Texts(); }
    std::vector<std::string> Window(LogWindowId id) const { return Log.Window(id).Texts(); }
    // Record lines from the first one with `key` on.
    std::vector<std::string> RecordFrom(const std::string& key) const { return LinesFromKey(Record(), key); }
    bool StatusHas(const std::string& text) const { return StatusCount(text) > 0; }
    int StatusCount(const std::string& text) const { return LineCount(Status(), text); }

    void DebugText(std::string_view line) override { Log.PrintDebug("%.*s", int(line.size()), line.data()); }
    void MediaBlockText(std::string_view line) override { Log.PrintMediaBlock("%.*s", int(line.size()), line.data()); }
    void RecordText(std::string_view line) override { Lines.AddText(line); }
    ListingRoute& Route() override { return Listing; }
};

} // namespace tavrel::test
