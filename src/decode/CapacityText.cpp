// The capacity text of a sector count: sectors, MB and GB.
#include "decode/CapacityText.h"

#include <cmath>
#include <cstdio>

namespace tavrel {

std::string FormatGrouped(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(std::fabs(value) * scale); // half away from zero
    const auto whole = static_cast<unsigned long long>(scaled / scale);
    const auto fraction = static_cast<unsigned long long>(scaled - double(whole) * scale);

    std::string digits = std::to_string(whole);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    if (decimals > 0) {
        char tail[32];
        std::snprintf(tail, sizeof tail, ".%0*llu", decimals, fraction);
        grouped += tail;
    }
    return (value < 0 && scaled != 0 ? "-" : "") + grouped;
}

std::string FormatCapacity(std::uint32_t sectors) {
    const double megabytes = double(sectors) * 2.0 / 1024.0;
    const double gigabytes = megabytes / 1024.0;
    return "[" + FormatGrouped(double(sectors), 0) + " Sectors = " + FormatGrouped(megabytes, 1) +
           " MB = " + FormatGrouped(gigabytes, 2) + " GB]";
}

std::string PrintableText(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        text += (bytes[i] >= 0x20 && bytes[i] <= 0x7E) ? char(bytes[i]) : '.';
    return text;
}

} // namespace tavrel
