// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and checking a submission body.
#include "protocol/SubmissionDecoder.h"

#include "protocol/RecordKeys.h"

#include "protocol/Checksum.h"
#include "protocol/FormEncoding.h"

#include <algorithm>
#include <optional>

namespace tavrel::protocol {

namespace {

struct Fields {
    std::optional<std::string> dataBlock;
    std::optional<std::string> checksum;
    bool duplicate = false;
};

Fields FindFields(const std::vector<FormPair>& pairs) {
    Fields fields;
    for (const FormPair& pair : pairs) {
        std::optional<std::string>* slot = nullptr;
        if (pair.key == FormKey::DataBlock)
            slot = &fields.dataBlock;
        else if (pair.key == FormKey::Checksum)
            slot = &fields.checksum;
        if (slot == nullptr)
            continue;
        if (slot->has_value())
            fields.duplicate = true;
        *slot = pair.value;
    }
    return fields;
}

bool HasControlByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

DecodedSubmission Fault(SubmissionFault fault) {
    return {{}, fault};
}

} // namespace

const char* SubmissionFaultText(SubmissionFault fault) {
    switch (fault) {
    case SubmissionFault::None:
        return "valid";
    case SubmissionFault::BadBody:
        return "body is not a form";
    case SubmissionFault::DuplicateField:
        return "field sent twice";
    case SubmissionFault::MissingDataBlock: {
        static const std::string text = std::string("missing ") + FormKey::DataBlock;
        return text.c_str();
    }
    case SubmissionFault::MissingChecksum: {
        static const std::string text = std::string("missing ") + FormKey::Checksum;
        return text.c_str();
    }
    case SubmissionFault::WrongChecksum:
        return "wrong checksum";
    case SubmissionFault::BadDataBlock:
        return "data block is not a form";
    case SubmissionFault::ControlByte:
        return "control byte in a record line";
    }
    return "unknown";
}

DecodedSubmission DecodeSubmission(std::string_view body) {
    const FormPairs form = ParseFormPairs(body);
    if (form.fault != FormFault::None)
        return Fault(SubmissionFault::BadBody);
    const Fields fields = FindFields(form.pairs);
    if (fields.duplicate)
        return Fault(SubmissionFault::DuplicateField);
    if (!fields.dataBlock)
        return Fault(SubmissionFault::MissingDataBlock);
    if (!fields.checksum)
        return Fault(SubmissionFault::MissingChecksum);
    if (*fields.checksum != ChecksumText(StringCrc32(*fields.dataBlock)))
        return Fault(SubmissionFault::WrongChecksum);

    const FormPairs block = ParseFormPairs(*fields.dataBlock);
    if (block.fault != FormFault::None)
        return Fault(SubmissionFault::BadDataBlock);
    DecodedSubmission decoded;
    decoded.recordLines.reserve(block.pairs.size());
    for (const FormPair& pair : block.pairs) {
        std::string line = pair.key + "=" + pair.value;
        if (HasControlByte(line))
            return Fault(SubmissionFault::ControlByte);
        decoded.recordLines.push_back(std::move(line));
    }
    return decoded;
}

} // namespace tavrel::protocol
