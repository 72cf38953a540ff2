// Field readers of the DVD+R/+RW ADIP block.
#include "decode/AdipBlock.h"

#include "drivelib/ByteOrder.h"

namespace tavrel {

std::string FieldText(std::span<const std::uint8_t> block, std::size_t offset, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = ByteAt(block, offset + i);
        if (byte == 0)
            break;
        text += char(byte);
    }
    return text;
}

AdipFields ParseAdipBlock(std::span<const std::uint8_t> block) {
    using namespace AdipLayout;
    AdipFields fields;
    fields.Category = ByteAt(block, DiscCategory) >> 4;
    fields.FirstSector = BigEndian24(block, FirstSector + 1);
    fields.LastSector = BigEndian24(block, LastSector + 1);
    fields.TwoLayers = (ByteAt(block, DiscStructure) & LayersMask) == LayerFieldTwo;
    fields.LayerZeroLast = BigEndian24(block, LayerZeroEnd + 1);
    fields.ApplicationCode = ByteAt(block, ApplicationCode);
    fields.Indicators = ByteAt(block, ExtendedIndicators) & 0x3F;
    fields.ManufacturerId = FieldText(block, ManufacturerId, ManufacturerIdSize);
    fields.MediaTypeId = FieldText(block, MediaTypeId, MediaTypeIdSize);
    fields.ProductRevision = ByteAt(block, ProductRevision);
    for (int n = 0; n < ExtendedInfoBlocks; ++n)
        fields.BlockVersions[std::size_t(n)] = ByteAt(block, ExtendedInfoBase + ExtendedInfoStride * std::size_t(n));
    return fields;
}

std::uint32_t AdipFields::Capacity() const {
    if (TwoLayers && LayerZeroLast >= FirstSector)
        return 2 * (LayerZeroLast - FirstSector + 1);
    return LastSector - FirstSector + 1;
}

} // namespace tavrel
