// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary 'Media Code'-blocks to the DVD describe steps, and arbitrary replies as a BD Disc
// Information and a CD ATIP to theirs, and checks what they promise: the record lines hold no control
// byte, and every shown text is UTF-8 without a control.
#include "decode/AdipBlock.h"
#include "decode/AdipDescription.h"
#include "decode/AtipDescription.h"
#include "decode/BdDescription.h"
#include "decode/PrerecordedDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

bool ShownTextIsSafe(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || byte >= 0xF0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false; // a C1 control
        i += length;
    }
    return true;
}

void Check(const tavrel::DiscDescription& description) {
    for (const std::string& line : description.RecordLines)
        for (char c : line)
            if ((c >= 0 && c < 0x20) || c == 0x7F)
                std::abort();
    for (const tavrel::DescribedField& field : description.Fields)
        if (!ShownTextIsSafe(field.Value))
            std::abort();
    for (const tavrel::DescriptionMessage& message : description.Messages)
        if (!ShownTextIsSafe(message.Text))
            std::abort();
    for (const std::string& line : description.PasteLines)
        if (!ShownTextIsSafe(line))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    Check(tavrel::DescribeAdipBlock(block, tavrel::ParseAdipBlock(block).Capacity()));
    Check(tavrel::DescribeAdipBlock(block, 0));
    Check(tavrel::DescribePrerecordedBlock(block));
    const tavrel::BdDiscInformation info = tavrel::ParseBdDiscInformation(block);
    if (info.Problem == tavrel::BdDiscInformation::Fault::None)
        Check(tavrel::DescribeBdDiscInformation(info, size > 0 ? data[size - 1] : 0, size > 1 ? data[size - 2] : 0));
    const tavrel::AtipInformation atip = tavrel::ParseAtip(block);
    if (atip.Problem == tavrel::AtipInformation::Fault::None)
        Check(tavrel::DescribeAtip(atip));
    return 0;
}
