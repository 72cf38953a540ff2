// SPDX-License-Identifier: GPL-3.0-or-later
// The result sheets' reset texts.
#include "output/ResultSheets.h"

#include <string_view>

namespace tavrel {

void ResultSheets::Reset() {
    Plus = PlusSheetValues{};
    Minus = MinusSheetValues{};
    Bd = BdSheetValues{};
    Cd = CdSheetValues{};
    Facts = DiscFacts{};
    PasteLines.clear();
    DriveSpeeds.clear();
    ManufacturerName.reset();
}

std::vector<SheetRow> ResultSheets::ValueRows(SheetId sheet) const {
    if (sheet == SheetId::Plus)
        return {{&Field::DiscType, &Plus.DiscType},
                {&Field::Manufacturer, &Plus.Manufacturer},
                {&Field::MediaType, &Plus.MediaType},
                {&Field::ProductRevision, &Plus.ProductRevision},
                {&Field::DiscApplicationCode, &Plus.DiscApplicationCode},
                {&Field::RecordingSpeeds, &Plus.RecordingSpeeds},
                {&Field::DiscCapacity, &Plus.DiscCapacity}};
    if (sheet == SheetId::Bd)
        return {{&Field::DiscType, &Bd.DiscType},
                {&Field::Manufacturer, &Bd.Manufacturer},
                {&Field::MediaType, &Bd.MediaType},
                {&Field::ProductRevision, &Bd.ProductRevision},
                {&Field::Layers, &Bd.Layers},
                {&Field::DiscCapacity, &Bd.DiscCapacity},
                {&Field::ManufacturerName, &Bd.ManufacturerName}};
    if (sheet == SheetId::Cd)
        return {{&Field::DiscType, &Cd.DiscType},
                {&Field::DiscSubType, &Cd.DiscSubType},
                {&Field::AtipLeadIn, &Cd.AtipLeadIn},
                {&Field::AtipLeadOut, &Cd.AtipLeadOut},
                {&Field::Dye, &Cd.Dye},
                {&Field::DiscCapacity, &Cd.DiscCapacity},
                {&Field::ManufacturerName, &Cd.ManufacturerName}};
    return {{&Field::DiscType, &Minus.DiscType},
            {&Field::Manufacturer, &Minus.Manufacturer},
            {&Field::DiscApplicationCode, &Minus.DiscApplicationCode},
            {&Field::RecordingSpeeds, &Minus.RecordingSpeeds},
            {&Field::DiscCapacity, &Minus.DiscCapacity}};
}

std::vector<SheetRow> ResultSheets::FieldRows(SheetId sheet) const {
    std::vector<SheetRow> rows{{&Field::DiscIdentification, &Identification(sheet)}};
    for (const SheetRow& row : ValueRows(sheet))
        rows.push_back(row);
    return rows;
}

std::string* ResultSheets::Value(SheetId sheet, const SheetField& field) {
    for (const SheetRow& row : FieldRows(sheet))
        if (std::string_view(row.Field->Key) == field.Key)
            return const_cast<std::string*>(row.Value); // the rows point into this object
    return nullptr;
}

const std::string& ResultSheets::Identification(SheetId sheet) const {
    switch (sheet) {
    case SheetId::Plus:
        return Plus.DiscIdentification;
    case SheetId::Minus:
        return Minus.DiscIdentification;
    case SheetId::Bd:
        return Bd.DiscIdentification;
    case SheetId::Cd:
        break;
    }
    return Cd.DiscIdentification;
}

} // namespace tavrel
