// SPDX-License-Identifier: GPL-3.0-or-later
// What one 'Media Code'-block says about its disc, as a value, and the step that shows and records it.
#pragma once
#include "decode/DecodeContext.h"
#include "output/LogOutput.h"
#include "output/ResultSheets.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// A line the description leaves in a log window.
struct DescriptionMessage {
    enum class Target { Status, Debug, MediaBlockTop } To = Target::Status;
    std::string Text;
    bool operator==(const DescriptionMessage&) const = default;
};

// One value label of the sheet, brackets included, as the window shows it (UTF-8).
struct DescribedField {
    const SheetField* Field = nullptr;
    std::string Value;
};

// The decoded disc before anything is shown: its sheet's fields (the identifier among them), the
// record lines from BLANK_DISC_CAPACITY (or DISC_TYPE) to UNIQUE_DISC_ID, the paste lines and the log
// messages, in the order they are written.
struct DiscDescription {
    bool Identified = false; // false: the block was refused, the messages say why
    SheetId Sheet = SheetId::Plus;
    std::vector<DescribedField> Fields;
    std::vector<std::string> RecordLines;
    std::vector<std::string> PasteLines;
    std::vector<DescriptionMessage> Messages;
    int SpeedLines = 0; // DISC_REC_SPEED lines written; RecordIndex continues after them
    DiscFacts Facts;    // the typed values of a BD or CD identification
    // The company the manufacturer ID names (the maker table); nothing for an unknown ID. It goes to the
    // sheets beside the ID, never into the record, the report or the paste text.
    std::optional<std::string> ManufacturerName;

    // The value of a field; empty when the description has none.
    std::string Value(const SheetField& field) const;
    std::vector<std::string> Texts(DescriptionMessage::Target target) const;

    void SetField(const SheetField& field, std::string value);
    void AddRecordLine(const char* format, ...) TAVREL_PRINTF(2, 3);
    void AddStatus(const char* format, ...) TAVREL_PRINTF(2, 3);
    void AddDebug(const char* format, ...) TAVREL_PRINTF(2, 3);
    void AddMediaBlockTop(std::string text);
    // Adds a summary text ("DVD Media Type=...\r\nDVD Media Code=..."), one line per CR LF separated part.
    void AddPasteText(const std::string& text);
};

// Shows the description: its messages in their windows, its fields on its sheet, its record lines,
// the identifier in the submission, its paste lines, the maker's name; leaves RecordIndex after the
// speed lines.
void ApplyDescription(DecodeContext& context, const DiscDescription& description);

// The lines of a CR LF separated text.
std::vector<std::string> SplitCrLf(const std::string& text);

} // namespace tavrel
