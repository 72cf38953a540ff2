// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a server's reply and outside texts through the online services' parsers: the reply
// lines, the version check's and the submission's reply handling, the execution-log records, the
// settings-key escaping and the Windows-1252 encoding of typed text.
#include "online/ExecLogPages.h"
#include "online/SettingsKeyText.h"
#include "online/SubmissionSender.h"
#include "online/VersionCheck.h"
#include "protocol/ReplyLines.h"
#include "text/Windows1252.h"

#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

class MemorySettings final : public tavrel::SettingsAccess {
public:
    std::map<std::string, std::string> Values;
    std::string ReadSetting(const std::string& name) override { return Values[name]; }
    bool WriteSetting(const std::string& name, const std::string& text) override {
        Values[name] = text;
        return true;
    }
    std::string CreateGuidString() override { return tavrel::NotAvailableId; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = tavrel::protocol::ParseReplyLines(text);
    tavrel::LogOutput log;
    MemorySettings settings;
    tavrel::VersionCheck check(log, settings, {}, {"3.2", "32B2", "home"}, {}, tavrel::PollDriver::Caller);
    check.ProcessVersionReply(lines, 3);
    tavrel::SubmissionSender sender(log, settings, "", {}, tavrel::PollDriver::Caller);
    sender.DiscLabel = text;
    sender.ProcessSubmitReply(lines, 1);
    tavrel::ExecLogPages pages;
    for (const std::string& line : lines)
        pages.Add(tavrel::ParseExecLogRecord(line));
    pages.ShowPage(1);
    pages.PageBars();
    if (tavrel::UnescapeKeyText(tavrel::EscapeKeyText(text)) != text)
        std::abort();
    tavrel::UnescapeKeyText(text);
    tavrel::Utf8ToWindows1252(text);
    return 0;
}
