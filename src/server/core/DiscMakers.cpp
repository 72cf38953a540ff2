// SPDX-License-Identifier: GPL-3.0-or-later
// Stored discs' maker names from the shipped maker table.
#include "server/core/DiscMakers.h"

#include "makers/ShippedMakerTable.h"
#include "text/OutsideText.h"

namespace tavrel::server {

namespace {

std::optional<MakerFamily> FamilyOf(std::string_view discType) {
    if (discType.starts_with("DVD+"))
        return MakerFamily::DvdPlus;
    if (discType.starts_with("DVD-"))
        return MakerFamily::DvdMinus;
    if (discType.starts_with("BD-"))
        return MakerFamily::Bd;
    if (discType.starts_with("CD-"))
        return MakerFamily::CdAtip;
    return std::nullopt;
}

// "97m24s01f" -> "97:24:01"; any other text stays as it is.
std::string LeadInText(std::string_view id) {
    if (id.size() == 9 && id[2] == 'm' && id[5] == 's' && id[8] == 'f')
        return std::string(id.substr(0, 2)) + ":" + std::string(id.substr(3, 2)) + ":" + std::string(id.substr(6, 2));
    return std::string(id);
}

} // namespace

std::optional<std::string> MakerNameOf(std::string_view discType, std::string_view manufacturerId) {
    const std::optional<MakerFamily> family = FamilyOf(discType);
    if (!family)
        return std::nullopt;
    const std::string id = *family == MakerFamily::CdAtip ? LeadInText(manufacturerId) : std::string(manufacturerId);
    std::optional<std::string> name = ShippedMakerTable().Table.Find(*family, id);
    if (name)
        *name = SafeUtf8Text(*name);
    return name;
}

} // namespace tavrel::server
