// SPDX-License-Identifier: GPL-3.0-or-later
// The five message outputs and the log windows' lines.
#pragma once
#include "output/Colour.h"

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__MINGW32__)
// mingw-w64's C++ runtime formats as C99 does (%zu, %lld); the plain archetype would check Microsoft's rules.
#define TAVREL_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define TAVREL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

namespace tavrel {

constexpr std::size_t MessageBufferSize = 10000; // formatting space of one output line

enum class LogWindowId { Status, Device, MediaBlock, Debug, ExecLog };

struct LogLine {
    std::string Stamp; // "hh:mm:ss" of a status line, empty elsewhere
    std::string Text;
    Colour TextColour = Colour::Black;
    bool Bold = false;
};

// Views of the log windows (the main window, the command-line tool) follow the lines through this.
class LogListener {
public:
    virtual ~LogListener() = default;
    virtual void LineAdded(LogWindowId window, const LogLine& line) = 0;
    virtual void LineInsertedAtTop(LogWindowId, const LogLine&) {}
    virtual void WindowCleared(LogWindowId) {}
    virtual void ScrollToTop(LogWindowId) {}
};

class LogWindow {
public:
    explicit LogWindow(LogWindowId id) : id_(id) {}
    LogWindowId Id() const { return id_; }
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    std::vector<std::string> Texts() const;

private:
    friend class LogOutput;
    LogWindowId id_;
    std::vector<LogLine> lines_;
};

// The five message outputs: each formats printf-style into a 10000-byte buffer (cutting what does not
// fit) and appends one line to its window. Outside text is only ever passed as a "%s" argument, in
// its shown form (UTF-8); a control byte that still reaches a line is stored as ".".
class LogOutput {
public:
    LogOutput();

    void PrintStatus(const char* format, ...) TAVREL_PRINTF(2, 3);
    // One status line whose message is in `colour` (red failures, blue good news); StatusColour is
    // neither used nor changed, so the next line is black unless its caller says otherwise.
    void PrintStatus(Colour colour, const char* format, ...) TAVREL_PRINTF(3, 4);
    void PrintDevice(const char* format, ...) TAVREL_PRINTF(2, 3);
    void PrintMediaBlock(const char* format, ...) TAVREL_PRINTF(2, 3);
    void PrintExecLog(const char* format, ...) TAVREL_PRINTF(2, 3);
    void PrintDebug(const char* format, ...) TAVREL_PRINTF(2, 3);

    void InsertAtTop(LogWindowId window, std::string_view text);
    void Clear(LogWindowId window);
    // Asks the views to show the first line of a window.
    void ScrollToTop(LogWindowId window);

    const LogWindow& Window(LogWindowId window) const;

    // Colour and weight of the next status line's message (and colour of the next drive capabilities
    // line); callers set them around single messages and set them back afterwards.
    Colour StatusColour = Colour::Black;
    bool StatusBold = false;

    // Lets the application process pending window messages; the command-line tool leaves it empty.
    std::function<void()> ProcessPendingMessages;
    // The time of day as "hh:mm:ss"; replaceable for tests.
    std::function<std::string()> TimeOfDay;

    void SetListener(LogListener* listener) { listener_ = listener; }

private:
    LogWindow& Mutable(LogWindowId window);
    void Append(LogWindowId window, LogLine line);
    void AppendStatus(Colour colour, const char* format, va_list args) TAVREL_PRINTF(3, 0);
    // Formats into `buffer` (10000 bytes) and appends the line in the given colour.
    void AppendFormatted(LogWindowId window, char* buffer, Colour colour, const char* format, va_list args)
        TAVREL_PRINTF(5, 0);

    LogWindow status_{LogWindowId::Status};
    LogWindow device_{LogWindowId::Device};
    LogWindow mediaBlock_{LogWindowId::MediaBlock};
    LogWindow debug_{LogWindowId::Debug};
    LogWindow execLog_{LogWindowId::ExecLog};
    LogListener* listener_ = nullptr;
    char mainBuffer_[MessageBufferSize];
    char debugBuffer_[MessageBufferSize];
};

// "hh:mm:ss" of the local time now.
std::string LocalTimeOfDay();

} // namespace tavrel
