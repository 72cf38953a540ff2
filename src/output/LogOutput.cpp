// SPDX-License-Identifier: GPL-3.0-or-later
// The five message outputs: formatting into fixed buffers and appending lines.
#include "output/LogOutput.h"

#include "drivelib/Platform.h"
#include "text/BoundedFormat.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace tavrel {

namespace {

// Formats into a fixed buffer; a message that does not fit is cut (the text ends within the buffer).
std::string_view Format(char* buffer, const char* format, va_list args) {
    return FormatInto(buffer, MessageBufferSize, format, args);
}

} // namespace

std::vector<std::string> LogWindow::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const LogLine& line : lines_)
        texts.push_back(line.Text);
    return texts;
}

std::string LocalTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    LocalTime(now, local);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

LogOutput::LogOutput() : TimeOfDay(LocalTimeOfDay) {
    mainBuffer_[0] = '\0';
    debugBuffer_[0] = '\0';
}

LogWindow& LogOutput::Mutable(LogWindowId window) {
    switch (window) {
    case LogWindowId::Status:
        return status_;
    case LogWindowId::Device:
        return device_;
    case LogWindowId::MediaBlock:
        return mediaBlock_;
    case LogWindowId::Debug:
        return debug_;
    case LogWindowId::ExecLog:
        break;
    }
    return execLog_;
}

const LogWindow& LogOutput::Window(LogWindowId window) const {
    return const_cast<LogOutput*>(this)->Mutable(window);
}

void LogOutput::Append(LogWindowId window, LogLine line) {
    line.Text = LineSafeText(line.Text); // a line is one line, and talks to no terminal
    LogWindow& target = Mutable(window);
    target.lines_.push_back(std::move(line));
    if (listener_)
        listener_->LineAdded(window, target.lines_.back());
}

void LogOutput::InsertAtTop(LogWindowId window, std::string_view text) {
    LogWindow& target = Mutable(window);
    target.lines_.insert(target.lines_.begin(), LogLine{{}, LineSafeText(text), Colour::Black, false});
    if (listener_)
        listener_->LineInsertedAtTop(window, target.lines_.front());
}

void LogOutput::Clear(LogWindowId window) {
    Mutable(window).lines_.clear();
    if (listener_)
        listener_->WindowCleared(window);
}

void LogOutput::ScrollToTop(LogWindowId window) {
    if (listener_)
        listener_->ScrollToTop(window);
}

void LogOutput::PrintStatus(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendStatus(StatusColour, format, args);
    va_end(args);
}

void LogOutput::PrintStatus(Colour colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendStatus(colour, format, args);
    va_end(args);
}

void LogOutput::AppendStatus(Colour colour, const char* format, va_list args) {
    const std::string_view message = Format(mainBuffer_, format, args);
    const std::string stamp = TimeOfDay ? TimeOfDay() : std::string();
    Append(LogWindowId::Status, LogLine{stamp, std::string(message), colour, StatusBold});
    PrintDebug("[%s] %.*s", stamp.c_str(), int(message.size()), message.data());
    if (ProcessPendingMessages)
        ProcessPendingMessages();
}

void LogOutput::AppendFormatted(LogWindowId window, char* buffer, Colour colour, const char* format, va_list args) {
    const std::string_view message = Format(buffer, format, args);
    Append(window, LogLine{{}, std::string(message), colour, false});
}

void LogOutput::PrintDevice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatted(LogWindowId::Device, mainBuffer_, StatusColour, format, args);
    va_end(args);
}

void LogOutput::PrintMediaBlock(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatted(LogWindowId::MediaBlock, mainBuffer_, Colour::Black, format, args);
    va_end(args);
}

void LogOutput::PrintExecLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatted(LogWindowId::ExecLog, mainBuffer_, Colour::Black, format, args);
    va_end(args);
}

void LogOutput::PrintDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatted(LogWindowId::Debug, debugBuffer_, Colour::Black, format, args);
    va_end(args);
}

} // namespace tavrel
