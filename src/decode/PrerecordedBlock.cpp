// Field readers of the DVD-R/-RW pre-recorded information block.
#include "decode/PrerecordedBlock.h"

#include "decode/AdipBlock.h"
#include "drivelib/ByteOrder.h"

namespace tavrel {

PrerecordedFields ParsePrerecordedBlock(std::span<const std::uint8_t> block) {
    using namespace PrerecordedLayout;
    PrerecordedFields fields;
    fields.ApplicationCode = ByteAt(block, ApplicationCode);
    fields.PhysicalCode = ByteAt(block, PhysicalCode);
    fields.LastAddress = BigEndian24(block, LastAddress);
    fields.ExtensionCode = ByteAt(block, ExtensionCode) & 0x0F;
    for (int k = 0; k < FieldCount; ++k)
        fields.FieldIds[std::size_t(k)] = ByteAt(block, FieldSize * std::size_t(k));
    fields.ManufacturerPart1 = FieldText(block, ManufacturerPart1, ManufacturerPartSize);
    fields.ManufacturerPart2 = FieldText(block, ManufacturerPart2, ManufacturerPartSize);
    return fields;
}

SpeedFlags PrerecordedFields::Declared() const {
    return {ExtensionCode >= 1, ExtensionCode >= 2, ExtensionCode >= 3};
}

SpeedFlags PrerecordedFields::FromFields() const {
    SpeedFlags flags;
    for (std::uint8_t id : FieldIds) {
        flags.Write2x = flags.Write2x || id >= 6;
        flags.Write4x = flags.Write4x || id >= 8;
        flags.Write6xOrMore = flags.Write6xOrMore || id >= 14;
    }
    return flags;
}

} // namespace tavrel
