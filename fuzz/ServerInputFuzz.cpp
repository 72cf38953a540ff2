// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for what the server reads from the network: submission bodies (form fields, the data
// block, its checksum, the record lines), counter-script fields, and the pages made from stored records.
#include "protocol/FormEncoding.h"
#include "protocol/PostBody.h"
#include "protocol/SubmissionDecoder.h"
#include "server/core/CounterReport.h"
#include "server/core/DiscViews.h"
#include "server/core/HtmlPages.h"
#include "server/core/JsonPages.h"
#include "server/core/RecordFields.h"
#include "server/core/SubmissionRules.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tavrel;

namespace {

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

std::optional<std::string_view> Field(const protocol::FormPairs& form, std::string_view key) {
    for (const protocol::FormPair& pair : form.pairs)
        if (pair.key == key)
            return std::string_view(pair.value);
    return std::nullopt;
}

void SubmissionBody(std::string_view body) {
    protocol::DecodedSubmission decoded = protocol::DecodeSubmission(body);
    if (decoded.fault != protocol::SubmissionFault::None)
        return;
    // What decodes, encodes back to a body that decodes to the same lines.
    Require(protocol::DecodeSubmission(protocol::BuildPostBody(decoded.recordLines)).recordLines ==
            decoded.recordLines);
    const server::SubmissionCheck check = server::CheckSubmission(decoded.recordLines, {"3.2B2"});
    if (check.verdict != server::SubmitVerdict::Pass)
        return;
    const server::SubmissionView view = server::ViewOf({0, server::JoinRecordLines(check.record.lines)});
    const std::string page = server::DiscPage(check.record.udi, {view});
    const std::string remarks = server::HtmlText(view.remark1 + view.remark2 + check.record.udi);
    Require(remarks.find_first_of("<>\"'") == std::string::npos);
    server::DiscJson(check.record.udi, {view});
}

void CounterQuery(std::string_view query) {
    const protocol::FormPairs form = protocol::ParseFormPairs(query);
    const server::CounterReport report =
        server::ParseCounterReport(Field(form, "V"), Field(form, "B"), Field(form, "I"), Field(form, "C"));
    if (report.buttonPicture)
        Require(*report.buttonPicture >= 0 && *report.buttonPicture <= 3);
    if (report.identifyCount)
        Require(*report.identifyCount >= 0 && *report.identifyCount <= 2147483647);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SubmissionBody(input);
    CounterQuery(input);
    return 0;
}
