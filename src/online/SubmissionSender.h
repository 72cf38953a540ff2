// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sending side of a submission: the lines appended at submission time, the post body, the POST
// through "T+V_2", the server's reply and the server log.
#include "decode/IdentificationRecord.h"
#include "online/CheckServer.h"
#include "online/SubmittedUdis.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrel {

enum class UserRating { Unset, Good, Average, Bad, NoRating };

// How the last reply ended; None before the first one.
enum class SubmitOutcome { None, Sending, Pass, Fail, Reject, NoAnswer };

constexpr std::size_t MaxRemarkCharacters = 80;

// "USER_RATING=GOOD_RATING" and its siblings; empty for Unset.
std::string RatingLine(UserRating rating);
// The dialog's status text of an outcome ("SUCCESSFUL - Server Returned 'GOOD'-Status.", ...).
const char* SubmitStatusText(SubmitOutcome outcome);

class SubmissionSender {
public:
    SubmissionSender(LogOutput& log, SettingsAccess& settings, std::string postTargetUrl, WebClientFactory makeClient,
                     PollDriver driver = PollDriver::OwnTimer);

    // The dialog's label texts (Windows-1252 bytes, in square brackets): the drive's vendor and product,
    // its firmware, and the disc's identifier. They name the drive's group of submitted discs.
    std::string DriveLabel;
    std::string FirmwareLabel;
    std::string DiscLabel;

    // What the dialog does around sending; each may be left empty.
    std::function<void(const std::string& line)> ServerLineAdded; // a line added to the server log
    std::function<void()> ServerLogCleared;
    std::function<void()> SendingStarted; // lock the dialog, start the progress, refuse closing
    std::function<void(SubmitOutcome outcome)> ReplyProcessed;

    // Appends the four lines once per dialog; false when they were already appended.
    bool AppendExtras(IdentificationRecord& record, const std::string& remark1, const std::string& remark2,
                      UserRating rating);
    void BuildPostData(const std::vector<std::string>& recordLines);
    void SendPostData();
    bool ProcessSubmitReply(const std::vector<std::string>& lines, int urlIndex);
    void AddServerLine(const char* format, ...) TAVREL_PRINTF(2, 3);

    bool ExtrasAppended() const { return extrasAppended_; }
    const std::string& PostTargetUrl() const { return postTargetUrl_; }
    const std::string& PostData() const { return postData_; }
    const std::vector<std::string>& ServerMemo() const { return serverMemo_; }
    SubmitOutcome Outcome() const { return outcome_; }
    const std::string& StatusLine() const { return statusLine_; }
    // The submitted-disc list of this drive and firmware.
    SubmittedUdis Udis() const { return SubmittedUdis(settings_, log_, DriveLabel, FirmwareLabel); }
    CheckServer& Transport() { return *transport_; }

private:
    LogOutput& log_;
    SettingsAccess& settings_;
    std::string postTargetUrl_;
    std::string postData_;
    bool extrasAppended_ = false;
    std::unique_ptr<CheckServer> transport_;
    std::vector<std::string> serverMemo_;
    SubmitOutcome outcome_ = SubmitOutcome::None;
    std::string statusLine_;
    char buffer_[MessageBufferSize];
};

} // namespace tavrel
