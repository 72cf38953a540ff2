// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the execution log's record lines into bars and pages.
#include "online/ExecLogPages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tavrel {

namespace {

constexpr std::size_t LabelFirst = 1;  // characters 2-3
constexpr std::size_t LabelSecond = 4; // characters 5-6
constexpr std::size_t LabelPartLength = 2;
constexpr std::size_t ValueFirst = 13; // character 14
constexpr std::size_t ValueLength = 500;

std::string_view Part(std::string_view line, std::size_t first, std::size_t length) {
    return first < line.size() ? line.substr(first, length) : std::string_view();
}

} // namespace

ExecLogBar::ExecLogBar(std::string_view label, std::int32_t value, bool first) : Value(value), First(first) {
    labelLength_ = std::uint8_t(std::min(label.size(), label_.size()));
    std::copy_n(label.begin(), labelLength_, label_.begin());
}

ExecLogBar ParseExecLogRecord(std::string_view line) {
    std::string label(Part(line, LabelFirst, LabelPartLength));
    label += Part(line, LabelSecond, LabelPartLength);
    ExecLogBar bar(label, 0, false);
    const std::string_view value = Part(line, ValueFirst, ValueLength);
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (first != last && *first == '+')
        ++first;
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    bar.Value = (error == std::errc() && end == last && first != last) ? number : 0;
    return bar;
}

void ExecLogPages::Clear() {
    bars_ = std::vector<ExecLogBar>(); // the memory of a long log goes with it ("= {}" would keep it)
    page_ = 0;
}

void ExecLogPages::SetBarsPerPage(int perPage) {
    perPage_ = std::max(perPage, 0);
    page_ = std::clamp(page_, PageCount() > 0 ? 1 : 0, PageCount());
}

int ExecLogPages::PageCount() const {
    if (bars_.empty())
        return 0;
    if (perPage_ == 0)
        return 1;
    return int((bars_.size() + std::size_t(perPage_) - 1) / std::size_t(perPage_));
}

void ExecLogPages::ShowPage(int page) {
    page_ = std::clamp(page, PageCount() > 0 ? 1 : 0, PageCount());
}

bool ExecLogPages::NextPage() {
    if (page_ >= PageCount())
        return false;
    ++page_;
    return true;
}

bool ExecLogPages::PreviousPage() {
    if (page_ < 2)
        return false;
    --page_;
    return true;
}

std::span<const ExecLogBar> ExecLogPages::PageBars() const {
    if (page_ < 1)
        return {};
    const std::span<const ExecLogBar> all(bars_);
    if (perPage_ == 0)
        return all;
    const std::size_t first = std::size_t(page_ - 1) * std::size_t(perPage_);
    if (first >= all.size())
        return {};
    return all.subspan(first, std::min(all.size() - first, std::size_t(perPage_)));
}

int ExecLogPages::PageSlots() const {
    return perPage_ > 0 ? perPage_ : int(bars_.size());
}

std::string ExecLogPages::Caption() const {
    char text[64];
    std::snprintf(text, sizeof text, "PHP Exec Graph [Page %d/%d]", page_, PageCount());
    return text;
}

} // namespace tavrel
