// SPDX-License-Identifier: GPL-3.0-or-later
// Submission acceptance rules.
#include "server/core/SubmissionRules.h"

#include "protocol/RecordKeys.h"

#include "server/core/RecordFields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace tavrel::server {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr std::array<std::string_view, 4> Ratings = {protocol::Rating::Good, protocol::Rating::Average,
                                                     protocol::Rating::Bad, protocol::Rating::None};

// The numbers of a version text; at most 8 digits per run, so nothing overflows.
std::vector<unsigned long> VersionNumbers(std::string_view text) {
    std::vector<unsigned long> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        unsigned long value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
            if (digits < 8)
                value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        numbers.push_back(value);
    }
    return numbers;
}

SubmissionCheck Verdict(SubmitVerdict verdict, std::string reason) {
    SubmissionCheck check;
    check.verdict = verdict;
    check.reason = std::move(reason);
    return check;
}

} // namespace

int CompareVersions(std::string_view a, std::string_view b) {
    const std::vector<unsigned long> left = VersionNumbers(a);
    const std::vector<unsigned long> right = VersionNumbers(b);
    if (left == right)
        return 0;
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end()) ? -1 : 1;
}

bool IsGuidText(std::string_view text) {
    constexpr std::string_view Pattern = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != Pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok =
            Pattern[i] == 'X' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == Pattern[i];
        if (!ok)
            return false;
    }
    return true;
}

SubmissionCheck CheckSubmission(std::vector<std::string> lines, const AcceptancePolicy& policy) {
    const RecordFields fields(lines);
    const std::optional<std::string_view> templateVersion = fields.Value(RecordKey::TemplateVersion);
    if (!templateVersion)
        return Verdict(SubmitVerdict::Fail, "no TEMPLATE_VERSION");
    if (*templateVersion != AcceptedTemplateVersion)
        return Verdict(SubmitVerdict::Reject, "template version not accepted");
    const std::optional<std::string_view> version = fields.Value(RecordKey::ProgramVersion);
    if (!version)
        return Verdict(SubmitVerdict::Fail, "no TAVREL_VER");
    if (VersionNumbers(*version).empty() ||
        (!policy.minimumVersion.empty() && CompareVersions(*version, policy.minimumVersion) < 0))
        return Verdict(SubmitVerdict::Reject, "program version not accepted");

    const std::optional<std::string_view> transaction = fields.Value(RecordKey::TransactionId);
    if (!transaction || (*transaction != "NOT_AVAILABLE" && !IsGuidText(*transaction)))
        return Verdict(SubmitVerdict::Fail, "no valid TRANSACTION_ID");
    const std::optional<std::string_view> udi = fields.Value(RecordKey::UniqueDiscId);
    if (!udi || udi->empty())
        return Verdict(SubmitVerdict::Fail, "no UNIQUE_DISC_ID");
    const std::string_view rating = fields.Value(RecordKey::UserRating).value_or("");
    if (!rating.empty() && std::find(Ratings.begin(), Ratings.end(), rating) == Ratings.end())
        return Verdict(SubmitVerdict::Fail, "unknown USER_RATING");

    SubmissionCheck check;
    check.verdict = SubmitVerdict::Pass;
    SubmissionRecord& record = check.record;
    record.transactionId = *transaction == "NOT_AVAILABLE" ? "" : std::string(*transaction);
    record.programVersion = *version;
    record.udi = *udi;
    record.discType = fields.Value(RecordKey::DiscType).value_or("");
    record.manufacturerId = fields.Value(RecordKey::ManufacturerId).value_or("");
    record.mediaTypeId = fields.Value(RecordKey::MediaTypeId).value_or("");
    record.rating = rating;
    record.lines = std::move(lines);
    return check;
}

} // namespace tavrel::server
