// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the maker table's parser and checks what it promises: a table or faults, never
// both; faults bounded in number and tied to a line; every company of an accepted table UTF-8 without a
// control character; lookups on it with IDs cut from the input never fail.
#include "makers/MakerTable.h"
#include "text/OutsideText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tavrel::MakerTableOutcome outcome = tavrel::ParseMakerTable(text);
    if (outcome.Ok() == !outcome.Errors.empty())
        std::abort();
    if (outcome.Errors.size() > tavrel::MaxReportedErrors)
        std::abort();
    for (const tavrel::MakerTableError& error : outcome.Errors)
        if (error.Line < 0 || error.Message.empty())
            std::abort();
    if (!outcome.Ok())
        return 0;
    for (const tavrel::MakerRow& row : outcome.Table->Rows())
        if (row.Company.empty() || tavrel::SafeUtf8Text(row.Company) != row.Company)
            std::abort();
    // Lookups with every short slice of the input as an ID, in every family.
    for (std::size_t start = 0; start < size && start < 64; ++start)
        for (const tavrel::MakerFamily family : {tavrel::MakerFamily::DvdPlus, tavrel::MakerFamily::DvdMinus,
                                                 tavrel::MakerFamily::Bd, tavrel::MakerFamily::CdAtip}) {
            const std::optional<std::string> name = outcome.Table->Find(family, text.substr(start, 12));
            if (name && name->empty())
                std::abort();
        }
    return 0;
}
