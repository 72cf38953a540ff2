// Which submissions the server takes, and how it compares program versions.
#include "server/core/SubmissionRules.h"

#include <gtest/gtest.h>

using namespace tavrel::server;
using Lines = std::vector<std::string>;

namespace {

// Lines that pass every check. Each row in Verdicts replaces one of them by index: 0 is the
// template, 1 the program version, 2 the transaction identifier, 5 the unique disc identifier and
// 6 the rating.
Lines Minimal() {
    return {"TEMPLATE_VERSION=001", "TAVREL_VER=3.2B2",    "TRANSACTION_ID={5A0B1C2D-3E4F-4061-8273-94A5B6C7D8E9}",
            "DISC_TYPE=DVD-R",      "MANUFACTURER_ID=MID", "UNIQUE_DISC_ID=UDI",
            "USER_RATING=NO_RATING"};
}

// Takes the lines by value, so each call changes only its own copy and later Minimal() calls stay
// intact. `index` must be below the size, because operator[] is unchecked.
Lines With(Lines lines, std::size_t index, const std::string& line) {
    lines[index] = line;
    return lines;
}

} // namespace

TEST(SubmissionRules, Verdicts) {
    // The minimum program version is 3.2B2. "3.2B1" falls below it and is rejected, while "3.10"
    // lies above it and passes.
    const AcceptancePolicy policy{"3.2B2"};
    struct Row {
        const char* name;
        Lines lines;
        SubmitVerdict verdict;
    };
    // Reject is for a template that is not exactly "001" (even a trailing blank counts) or a
    // version below the minimum or without digits. Fail is for a missing key or a malformed
    // identifier or rating. A rating line may be left out entirely.
    const Row rows[] = {
        {"complete", Minimal(), SubmitVerdict::Pass},
        {"newer program", With(Minimal(), 1, "TAVREL_VER=3.10"), SubmitVerdict::Pass},
        {"no identifier", With(Minimal(), 2, "TRANSACTION_ID=NOT_AVAILABLE"), SubmitVerdict::Pass},
        {"no rating line", With(Minimal(), 6, "COMMENT=no rating chosen"), SubmitVerdict::Pass},
        {"template 002", With(Minimal(), 0, "TEMPLATE_VERSION=002"), SubmitVerdict::Reject},
        {"template 001 with a blank", With(Minimal(), 0, "TEMPLATE_VERSION=001 "), SubmitVerdict::Reject},
        {"older program", With(Minimal(), 1, "TAVREL_VER=3.2B1"), SubmitVerdict::Reject},
        {"version without digits", With(Minimal(), 1, "TAVREL_VER=x"), SubmitVerdict::Reject},
        {"no template", With(Minimal(), 0, "TEMPLATE=001"), SubmitVerdict::Fail},
        {"no version", With(Minimal(), 1, "VER=3.2B2"), SubmitVerdict::Fail},
        {"garbage identifier", With(Minimal(), 2, "TRANSACTION_ID={1234}"), SubmitVerdict::Fail},
        {"empty disc identifier", With(Minimal(), 5, "UNIQUE_DISC_ID="), SubmitVerdict::Fail},
        {"unknown rating", With(Minimal(), 6, "USER_RATING=GOOD"), SubmitVerdict::Fail},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckSubmission(row.lines, policy).verdict, row.verdict) << row.name;
    // A default-constructed policy sets no minimum, so even "1.0" passes.
    EXPECT_EQ(CheckSubmission(With(Minimal(), 1, "TAVREL_VER=1.0"), {}).verdict, SubmitVerdict::Pass); // no minimum
}

TEST(SubmissionRules, IndexedFieldsComeFromTheFirstLineOfEachKey) {
    Lines lines = Minimal();
    // A second UNIQUE_DISC_ID is appended. The record keeps the first one's value but still holds
    // every line, duplicate included.
    lines.push_back("UNIQUE_DISC_ID=SECOND");
    const SubmissionCheck check = CheckSubmission(lines, {});
    ASSERT_EQ(check.verdict, SubmitVerdict::Pass);
    EXPECT_EQ(check.record.udi, "UDI");
    EXPECT_EQ(check.record.manufacturerId, "MID");
    EXPECT_EQ(check.record.mediaTypeId, "");
    EXPECT_EQ(check.record.rating, "NO_RATING");
    EXPECT_EQ(check.record.lines, lines);
    // "NOT_AVAILABLE" passes, but it leaves the record's transactionId empty.
    EXPECT_EQ(CheckSubmission(With(Minimal(), 2, "TRANSACTION_ID=NOT_AVAILABLE"), {}).record.transactionId, "");
}

TEST(SubmissionRules, VersionOrder) {
    // A bare release sorts before its betas.
    EXPECT_LT(CompareVersions("3.2", "3.2B1"), 0);
    EXPECT_LT(CompareVersions("3.2B1", "3.2B2"), 0);
    // Digit runs compare as numbers, so 2 < 10 gives 3.2B9 < 3.10.
    EXPECT_LT(CompareVersions("3.2B9", "3.10"), 0);
    // Letter case is ignored.
    EXPECT_EQ(CompareVersions("3.2B2", "3.2b2"), 0);
    EXPECT_GT(CompareVersions("4", "3.99B99"), 0);
    // Both runs are cut to the same length, so they compare equal.
    EXPECT_EQ(CompareVersions("99999999999999999999", "99999999"), 0); // long runs are cut, never overflow
}
