// What the server accepts as a submission: the fields it needs from the record lines and its verdict.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::server {

// The verdict sent back as SUBMIT_STATUS=PASS, FAIL or REJECT.
enum class SubmitVerdict { Pass, Fail, Reject };

// Which program versions the server takes. An empty minimum takes every version.
struct AcceptancePolicy {
    std::string minimumVersion;
};

// The record fields the server indexes; every text is the record's bytes (Windows-1252) as sent.
struct SubmissionRecord {
    std::string transactionId; // empty when the program had none ("NOT_AVAILABLE")
    std::string programVersion;
    std::string udi;
    std::string discType;
    std::string manufacturerId;
    std::string mediaTypeId;
    std::string rating; // GOOD_RATING, AVERAGE_RATING, BAD_RATING, NO_RATING, or empty when not sent
    std::vector<std::string> lines;
};

struct SubmissionCheck {
    SubmitVerdict verdict = SubmitVerdict::Fail;
    std::string reason; // for the log: why not PASS
    SubmissionRecord record;
};

// The accepted identification-record template.
inline constexpr std::string_view AcceptedTemplateVersion = "001";

// Checks decoded record lines: an unknown TEMPLATE_VERSION or a TAVREL_VER below the minimum is REJECT; a
// missing TEMPLATE_VERSION, TAVREL_VER, TRANSACTION_ID or UNIQUE_DISC_ID, a malformed TRANSACTION_ID or an
// unknown USER_RATING is FAIL. The first line of a key counts.
SubmissionCheck CheckSubmission(std::vector<std::string> lines, const AcceptancePolicy& policy);

// Compares two version texts ("3.2B2") by their runs of digits as numbers, in order: "3.2" < "3.2B1" <
// "3.2B2" < "3.10". Returns <0, 0 or >0.
int CompareVersions(std::string_view a, std::string_view b);

// True for "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hex digits.
bool IsGuidText(std::string_view text);

} // namespace tavrel::server
