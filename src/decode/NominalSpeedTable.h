// The nominal write speeds of each disc family.
#pragma once
#include <span>

namespace tavrel {

constexpr float KbpsPerDvdSpeed = 1385.0f; // 1x DVD
constexpr float SpeedTolerance = 0.29f;

// The nominal write speed multiples of a disc family, in the order they are tried.
constexpr float PlusSpeeds[] = {1.2f, 2.4f, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
constexpr float MinusSpeeds[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// The table of a DiscKind (1 = DVD+R/+RW, 2 = DVD-R/-RW); empty for any other kind.
inline std::span<const float> NominalSpeedTable(int discKind) {
    if (discKind == 1)
        return PlusSpeeds;
    if (discKind == 2)
        return MinusSpeeds;
    return {};
}

} // namespace tavrel
