// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard report's text and its plain, rich text and HTML forms.
#pragma once
#include "output/OptionState.h"
#include "output/ResultSheets.h"

#include <string>
#include <vector>

namespace tavrel {

constexpr std::size_t ReportSeparatorLength = 74;
constexpr std::size_t PasteSeparatorLength = 64;

// What a report is made of: the sheet on display, the options, and the lines of the windows it may
// attach.
struct ReportInputs {
    const ResultSheets& Sheets;
    SheetId Active = SheetId::Plus;
    const OptionState& Options;
    std::vector<std::string> MediaBlockLines;
    std::vector<std::string> DeviceLines;
    std::vector<std::string> PasteLines;
    std::string HomePageAddress;
    std::string MediaSiteHost;
};

struct ClipboardReport {
    std::string StatusLine; // "DVD+R/+RW Medium Information Copied To Clipboard" or the DVD-R/-RW one
    std::string Text;       // lines separated by CR LF
};

// The report of the sheet on display, with the attachments the options ask for when the sheet holds an
// identification.
ClipboardReport BuildClipboardReport(const ReportInputs& inputs);

enum class ClipboardForm { PlainText, Rtf, Html };

// The three clipboard forms of a text: plain ("\r\n" around it), RTF (Courier New, 8 points) and the
// HTML clipboard format with its description header.
std::string FormatClipboardText(const std::string& text, ClipboardForm form);

// The HTML document of the HTML form, without the description header (for platforms whose clipboard
// takes plain HTML).
std::string HtmlDocumentOf(const std::string& text);

} // namespace tavrel
