// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server's execution log as bars: one record line gives a label and a value; the bars are shown a
// page at a time.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

constexpr int ExecLogBarsPerPage = 31;

// Twelve bytes: a capped reply (1 MiB) of short lines is half a million bars.
class ExecLogBar {
public:
    ExecLogBar() = default;
    ExecLogBar(std::string_view label, std::int32_t value, bool first);

    // Characters 2-3 and 5-6 of the record (what the record has of them).
    std::string_view Label() const { return {label_.data(), labelLength_}; }
    std::int32_t Value = 0; // characters 14 to 513 read as a whole as an integer; 0 when they are not one
    bool First = false;     // the bar of the reply's last record, drawn green

private:
    std::array<char, 4> label_{};
    std::uint8_t labelLength_ = 0;
};

// One record line as a bar (positions counted from 1; a short line gives what it has).
ExecLogBar ParseExecLogRecord(std::string_view line);

// The bars and the page on show.
class ExecLogPages {
public:
    void Clear();
    void Reserve(std::size_t bars) { bars_.reserve(bars); }
    void Add(ExecLogBar bar) { bars_.push_back(std::move(bar)); }
    const std::vector<ExecLogBar>& Bars() const { return bars_; }

    // 0 shows every bar on one page.
    void SetBarsPerPage(int perPage);
    int BarsPerPage() const { return perPage_; }
    int PageCount() const;
    int Page() const { return page_; }
    void ShowPage(int page);
    bool NextPage();
    bool PreviousPage();
    // The bars of the page on show (valid until the bars change).
    std::span<const ExecLogBar> PageBars() const;
    // The places for bars on a page: the bars per page, also on a last page with fewer bars (the scale
    // stays that of a full page), or every bar when all are on one page.
    int PageSlots() const;
    // "PHP Exec Graph [Page %d/%d]"
    std::string Caption() const;

private:
    std::vector<ExecLogBar> bars_;
    int perPage_ = ExecLogBarsPerPage;
    int page_ = 0;
};

} // namespace tavrel
