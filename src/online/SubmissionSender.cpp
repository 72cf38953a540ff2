// SPDX-License-Identifier: GPL-3.0-or-later
// Building, sending and answering a submission, with the server log lines.
#include "online/SubmissionSender.h"

#include "text/BoundedFormat.h"

#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "protocol/PostBody.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr const char* Asterisks48 = "************************************************";
constexpr const char* Asterisks29 = "*****************************";
constexpr const char* Asterisks37 = "*************************************";
const std::string StatusKey = std::string(protocol::ReplyKey::SubmitStatus) + "=";

// Trimmed of leading and trailing blanks and control characters.
std::string Trimmed(const std::string& line) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(line.begin(), line.end(), blank);
    const auto last = std::find_if_not(line.rbegin(), line.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool IsStatusLine(const std::string& trimmed) {
    if (trimmed.size() < StatusKey.size())
        return false;
    for (std::size_t i = 0; i < StatusKey.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(trimmed[i])) != StatusKey[i])
            return false;
    return true;
}

SubmitOutcome OutcomeOf(const std::string& statusLine) {
    const std::optional<std::string_view> status = protocol::KeyValueOf(statusLine, protocol::ReplyKey::SubmitStatus);
    if (status == protocol::SubmitStatus::Pass)
        return SubmitOutcome::Pass;
    if (status == protocol::SubmitStatus::Fail)
        return SubmitOutcome::Fail;
    if (status == protocol::SubmitStatus::Reject)
        return SubmitOutcome::Reject;
    return SubmitOutcome::NoAnswer;
}

} // namespace

std::string RatingLine(UserRating rating) {
    switch (rating) {
    case UserRating::Good:
        return protocol::KeyValueLine(RecordKey::UserRating, protocol::Rating::Good);
    case UserRating::Average:
        return protocol::KeyValueLine(RecordKey::UserRating, protocol::Rating::Average);
    case UserRating::Bad:
        return protocol::KeyValueLine(RecordKey::UserRating, protocol::Rating::Bad);
    case UserRating::NoRating:
        return protocol::KeyValueLine(RecordKey::UserRating, protocol::Rating::None);
    case UserRating::Unset:
        break;
    }
    return "";
}

const char* SubmitStatusText(SubmitOutcome outcome) {
    switch (outcome) {
    case SubmitOutcome::Pass:
        return "SUCCESSFUL - Server Returned 'GOOD'-Status.";
    case SubmitOutcome::Fail:
        return "ERROR - Server Returned 'FAIL'-Status. Please Try Again Later.";
    case SubmitOutcome::Reject:
        return "ERROR - Server Returned 'REJECT'-Status. Please Upgrade.";
    case SubmitOutcome::NoAnswer:
        return "ERROR - Server Did Not Respond. Please Try Again Later.";
    case SubmitOutcome::Sending:
        return "Sending Information To Server. Please Wait...";
    case SubmitOutcome::None:
        break;
    }
    return "";
}

SubmissionSender::SubmissionSender(LogOutput& log, SettingsAccess& settings, std::string postTargetUrl,
                                   WebClientFactory makeClient, PollDriver driver)
    : log_(log), settings_(settings), postTargetUrl_(std::move(postTargetUrl)) {
    buffer_[0] = '\0';
    transport_ = std::make_unique<CheckServer>(
        log_, true, "T+V_2",
        [this](const std::vector<std::string>& lines, int index) { return ProcessSubmitReply(lines, index); },
        std::move(makeClient), driver);
}

bool SubmissionSender::AppendExtras(IdentificationRecord& record, const std::string& remark1,
                                    const std::string& remark2, UserRating rating) {
    if (extrasAppended_)
        return false;
    extrasAppended_ = true;
    record.AddDataLine("%s=2", RecordKey::ExtraInfoCount);
    record.AddDataLine("%s=%s", RecordKey::ExtraInfo1, remark1.c_str());
    record.AddDataLine("%s=%s", RecordKey::ExtraInfo2, remark2.c_str());
    if (rating != UserRating::Unset)
        record.AddDataLine("%s", RatingLine(rating).c_str());
    return true;
}

void SubmissionSender::AddServerLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatInto(buffer_, sizeof buffer_, format, args);
    va_end(args);
    serverMemo_.emplace_back(buffer_);
    log_.PrintDebug("%s", DisplayText(buffer_).c_str()); // record and reply texts are Windows-1252 bytes
    if (ServerLineAdded)
        ServerLineAdded(serverMemo_.back());
}

void SubmissionSender::BuildPostData(const std::vector<std::string>& recordLines) {
    postData_.clear();
    log_.PrintDebug("%s", Asterisks48);
    log_.PrintDebug(">>> START : DATA SENT TO SERVER (NOT URL encoded)");
    for (const std::string& line : recordLines)
        log_.PrintDebug("%s", DisplayText(line).c_str());
    log_.PrintDebug("<<< END : DATA SENT TO SERVER (NOT URL encoded)");
    log_.PrintDebug("%s", Asterisks48);
    postData_ = protocol::BuildPostBody(recordLines);
    serverMemo_.clear();
    if (ServerLogCleared)
        ServerLogCleared();
    AddServerLine("%s", Asterisks29);
    AddServerLine(">>> START : DATA TO BE POSTED");
    AddServerLine("%s", postData_.c_str());
    AddServerLine("<<< END   : DATA TO BE POSTED");
    AddServerLine("%s", Asterisks29);
}

void SubmissionSender::SendPostData() {
    outcome_ = SubmitOutcome::Sending;
    if (SendingStarted)
        SendingStarted();
    transport_->StartRetrieval(postTargetUrl_, "", "", postData_, "", "");
}

bool SubmissionSender::ProcessSubmitReply(const std::vector<std::string>& lines, int /*urlIndex*/) {
    AddServerLine("%s", Asterisks37);
    AddServerLine(">>> START : DATA RETURNED FROM SERVER");
    std::string statusLine;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->empty())
            continue;
        AddServerLine("%s", line->c_str());
        const std::string trimmed = Trimmed(*line);
        if (IsStatusLine(trimmed))
            statusLine = trimmed; // the scan runs upwards: the line nearest the top wins
    }
    AddServerLine("<<< END   : DATA RETURNED FROM SERVER");
    statusLine_ = statusLine;
    outcome_ = OutcomeOf(statusLine);
    if (outcome_ == SubmitOutcome::Pass)
        Udis().RememberSubmittedUdi(DiscLabel);
    AddServerLine("%s", SubmitStatusText(outcome_));
    AddServerLine("--> SERVER RESPONSE : %s", statusLine.c_str());
    AddServerLine("%s", Asterisks37);
    if (ReplyProcessed)
        ReplyProcessed(outcome_);
    return true;
}

} // namespace tavrel
