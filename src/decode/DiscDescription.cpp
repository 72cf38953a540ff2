// SPDX-License-Identifier: GPL-3.0-or-later
// A disc's description as a value, and the step that shows it and writes its record lines.
#include "decode/DiscDescription.h"

#include "text/BoundedFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tavrel {

namespace {

// Formats as the record and the log windows do: bounded by their 10000-byte buffer.
std::string Formatted(const char* format, va_list args) {
    std::string text(MessageBufferSize, '\0');
    text.resize(FormatInto(text.data(), text.size(), format, args).size());
    return text;
}

} // namespace

std::string DiscDescription::Value(const SheetField& field) const {
    for (const DescribedField& described : Fields)
        if (described.Field == &field)
            return described.Value;
    return {};
}

std::vector<std::string> DiscDescription::Texts(DescriptionMessage::Target target) const {
    std::vector<std::string> texts;
    for (const DescriptionMessage& message : Messages)
        if (message.To == target)
            texts.push_back(message.Text);
    return texts;
}

void DiscDescription::SetField(const SheetField& field, std::string value) {
    Fields.push_back({&field, std::move(value)});
}

void DiscDescription::AddRecordLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    RecordLines.push_back(Formatted(format, args));
    va_end(args);
}

void DiscDescription::AddStatus(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Messages.push_back({DescriptionMessage::Target::Status, Formatted(format, args)});
    va_end(args);
}

void DiscDescription::AddDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Messages.push_back({DescriptionMessage::Target::Debug, Formatted(format, args)});
    va_end(args);
}

void DiscDescription::AddMediaBlockTop(std::string text) {
    Messages.push_back({DescriptionMessage::Target::MediaBlockTop, std::move(text)});
}

void DiscDescription::AddPasteText(const std::string& text) {
    for (std::string& line : SplitCrLf(text))
        PasteLines.push_back(std::move(line));
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void ApplyDescription(DecodeContext& context, const DiscDescription& description) {
    for (const DescriptionMessage& message : description.Messages) {
        switch (message.To) {
        case DescriptionMessage::Target::Status:
            context.Log.PrintStatus("%s", message.Text.c_str());
            break;
        case DescriptionMessage::Target::Debug:
            context.Log.PrintDebug("%s", message.Text.c_str());
            break;
        case DescriptionMessage::Target::MediaBlockTop:
            context.Log.InsertAtTop(LogWindowId::MediaBlock, message.Text);
            break;
        }
    }
    for (const DescribedField& field : description.Fields)
        if (std::string* label = context.Sheets.Value(description.Sheet, *field.Field))
            *label = field.Value;
    for (const std::string& line : description.RecordLines)
        context.Record.AddText(line);
    if (description.Identified) {
        context.Sheets.ManufacturerName = description.ManufacturerName;
        context.Listing.RecordIndex = description.SpeedLines + 1;
        if (context.SubmissionDiscLabel)
            *context.SubmissionDiscLabel = description.Value(Field::DiscIdentification);
        context.Sheets.Facts = description.Facts;
    }
    context.Sheets.PasteLines.insert(context.Sheets.PasteLines.end(), description.PasteLines.begin(),
                                     description.PasteLines.end());
}

} // namespace tavrel
