// SPDX-License-Identifier: GPL-3.0-or-later
// The result sheets' reset texts.
#include "output/ResultSheets.h"

#include <string_view>

namespace tavrel {

void ResultSheets::Reset() {
    Plus = PlusSheetValues{};
    Minus = MinusSheetValues{};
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
    return sheet == SheetId::Plus ? Plus.DiscIdentification : Minus.DiscIdentification;
}

} // namespace tavrel
