// The result sheets' reset texts.
#include "ui/output/ResultSheets.h"

namespace tavrel {

void ResultSheets::Reset() {
    Plus = PlusSheetValues{};
    Minus = MinusSheetValues{};
    PasteLines.clear();
    DriveSpeeds.clear();
}

std::vector<SheetRow> ResultSheets::ValueRows(SheetId sheet) const {
    if (sheet == SheetId::Plus)
        return {{Caption::DiscType, &Plus.DiscType},
                {Caption::Manufacturer, &Plus.Manufacturer},
                {Caption::MediaType, &Plus.MediaType},
                {Caption::ProductRevision, &Plus.ProductRevision},
                {Caption::DiscApplicationCode, &Plus.DiscApplicationCode},
                {Caption::RecordingSpeeds, &Plus.RecordingSpeeds},
                {Caption::DiscCapacity, &Plus.DiscCapacity}};
    return {{Caption::DiscType, &Minus.DiscType},
            {Caption::Manufacturer, &Minus.Manufacturer},
            {Caption::DiscApplicationCode, &Minus.DiscApplicationCode},
            {Caption::RecordingSpeeds, &Minus.RecordingSpeeds},
            {Caption::DiscCapacity, &Minus.DiscCapacity}};
}

const std::string& ResultSheets::Identification(SheetId sheet) const {
    return sheet == SheetId::Plus ? Plus.DiscIdentification : Minus.DiscIdentification;
}

} // namespace tavrel
