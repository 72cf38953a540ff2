// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard report's text and its plain, rich text and HTML forms.
#include "output/ClipboardReport.h"

#include <cstdint>
#include <cstdio>

namespace tavrel {

namespace {

// The report's text: "add a line" starts a new line when the text does not end with one, then
// appends the line and a line break; "insert at the end" appends without a break.
class ReportText {
public:
    void AddLine(const std::string& line) {
        if (!text_.empty() && !text_.ends_with("\r\n"))
            text_ += "\r\n";
        text_ += line;
        text_ += "\r\n";
    }
    void InsertAtEnd(const std::string& text) { text_ += text; }
    void AddLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            AddLine(line);
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result += to;
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    text.swap(result);
}

// Text for an RTF body: "\", "{" and "}" escaped, each character beyond ASCII (the report is UTF-8)
// as "\uN?", N its code point as a signed 16-bit number, "?" the fallback of readers without Unicode.
std::string RtfEscaped(const std::string& text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '\\' || byte == '{' || byte == '}')
                escaped += '\\';
            escaped += char(byte);
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        std::uint32_t code = length == 1 ? '?' : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6 | (i + k < text.size() ? static_cast<unsigned char>(text[i + k]) & 0x3F : 0);
        if (code > 0xFFFF)
            code = '?';
        escaped += "\\u" + std::to_string(std::int16_t(code)) + "?";
        i += length;
    }
    return escaped;
}

constexpr const char* HtmlPrefix = "<!DOCTYPE>\r\n<HTML>\r\n<BODY><!--StartFragment -->";
constexpr const char* HtmlSuffix = "<!--EndFragment --></BODY>\r\n</HTML>\r\n";
constexpr std::size_t HtmlHeaderLength = 151; // seven lines with nine-digit numbers

std::string HtmlFragment(const std::string& text) {
    std::string escaped = text;
    ReplaceAll(escaped, "&", "&amp;");
    ReplaceAll(escaped, "<", "&lt;");
    ReplaceAll(escaped, ">", "&gt;");
    ReplaceAll(escaped, "  ", "&nbsp;&nbsp;");
    ReplaceAll(escaped, "\r\n", "<BR>");
    return "<FONT FACE=\"Courier New\"><BR>" + escaped + "<BR></FONT>";
}

} // namespace

ClipboardReport BuildClipboardReport(const ReportInputs& inputs) {
    const std::string separator(ReportSeparatorLength, '-');
    const ResultSheets& sheets = inputs.Sheets;
    ReportText report;
    ClipboardReport result;
    const std::string identifierLine = std::string(Caption::DiscIdentification) + sheets.Identification(inputs.Active);
    switch (inputs.Active) {
    case SheetId::Plus:
        result.StatusLine = "DVD+R/+RW Medium Information Copied To Clipboard";
        report.AddLine(separator);
        break;
    case SheetId::Minus:
        result.StatusLine = "DVD-R/-RW Medium Information Copied To Clipboard";
        break;
    case SheetId::Bd:
        result.StatusLine = "BD-R/-RE Medium Information Copied To Clipboard";
        report.AddLine(separator);
        break;
    case SheetId::Cd:
        result.StatusLine = "CD-R/-RW Medium Information Copied To Clipboard";
        report.AddLine(separator);
        break;
    }
    report.AddLine(identifierLine);
    report.AddLine(separator);
    for (const SheetRow& row : sheets.ValueRows(inputs.Active))
        report.AddLine(row.Field->Caption + *row.Value);
    const bool attachmentsAllowed = sheets.Identification(inputs.Active) != NotAvailable;
    const OptionState& options = inputs.Options;

    if (options.AttachMediaBlock && attachmentsAllowed) {
        if (options.AttachDunmereFormat) {
            report.AddLine(separator);
            report.AddLine("** INFO : Refer to '" + inputs.MediaSiteHost + "'-Section Below For 'Media Code'-Block");
        } else {
            if (!inputs.MediaBlockLines.empty())
                report.AddLine(separator);
            report.AddLines(inputs.MediaBlockLines);
        }
    }
    if (options.AttachDriveCapabilities && attachmentsAllowed) {
        if (!inputs.DeviceLines.empty())
            report.AddLine(separator);
        report.AddLines(inputs.DeviceLines);
    }
    report.AddLine(separator);
    report.AddLine("[Tavrel - " + inputs.HomePageAddress + "]");
    report.InsertAtEnd(separator);
    if (options.AttachDunmereFormat && attachmentsAllowed) {
        if (!inputs.PasteLines.empty())
            report.AddLine("");
        report.AddLines(inputs.PasteLines);
        if (!inputs.PasteLines.empty())
            report.InsertAtEnd(std::string(PasteSeparatorLength, '-'));
    }
    result.Text = report.Text();
    return result;
}

std::string HtmlDocumentOf(const std::string& text) {
    return HtmlPrefix + HtmlFragment(text) + HtmlSuffix;
}

std::string FormatClipboardText(const std::string& text, ClipboardForm form) {
    switch (form) {
    case ClipboardForm::PlainText:
        return "\r\n" + text + "\r\n";
    case ClipboardForm::Rtf: {
        const std::string body = RtfEscaped(text);
        std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Courier "
                          "New;}}\\viewkind4\\uc1\\pard\\f0\\fs16\r\n" +
                          body + "\r\n} ";
        ReplaceAll(rtf, "\r\n", "\r\n\\par ");
        return rtf;
    }
    case ClipboardForm::Html:
        break;
    }
    const std::string fragment = HtmlFragment(text);
    const std::size_t prefixLength = std::char_traits<char>::length(HtmlPrefix);
    const std::size_t suffixLength = std::char_traits<char>::length(HtmlSuffix);
    const std::size_t startFragment = HtmlHeaderLength + prefixLength;
    const std::size_t endFragment = startFragment + fragment.size();
    const std::size_t endHtml = endFragment + suffixLength;
    char header[HtmlHeaderLength + 1];
    std::snprintf(header, sizeof header,
                  "Version:1.0\r\nStartHTML:%09zu\r\nEndHTML:%09zu\r\nStartFragment:%09zu\r\nEndFragment:%09zu\r\n"
                  "StartSelection:%09zu\r\nEndSelection:%09zu\r\n",
                  HtmlHeaderLength, endHtml, startFragment, endFragment, startFragment, endFragment);
    return header + std::string(HtmlPrefix) + fragment + HtmlSuffix;
}

} // namespace tavrel
