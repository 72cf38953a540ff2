// SPDX-License-Identifier: GPL-3.0-or-later
// The nominal write speeds of each disc family.
#pragma once
#include <span>

namespace tavrel {

constexpr float KbpsPerDvdSpeed = 1385.0f; // 1x DVD
constexpr float KbpsPerBdSpeed = 4495.5f;  // 1x BD
constexpr float KbpsPerCdSpeed = 176.4f;   // 1x CD
constexpr float SpeedTolerance = 0.29f;

// The nominal write speed multiples of a disc family, in the order they are tried.
constexpr float PlusSpeeds[] = {1.2f, 2.4f, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
constexpr float MinusSpeeds[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
constexpr float BdSpeeds[] = {1, 2, 4, 6, 8, 10, 12, 14, 16};
constexpr float CdSpeeds[] = {1, 2, 4, 8, 10, 12, 16, 20, 24, 32, 40, 48, 52};

// The table of a DiscKind (1 = DVD+R/+RW, 2 = DVD-R/-RW, 3 = BD, 4 = CD); empty for any other kind.
inline std::span<const float> NominalSpeedTable(int discKind) {
    if (discKind == 1)
        return PlusSpeeds;
    if (discKind == 2)
        return MinusSpeeds;
    if (discKind == 3)
        return BdSpeeds;
    if (discKind == 4)
        return CdSpeeds;
    return {};
}

// The kB/s of 1x for a DiscKind: the DVD speed for every kind but BD and CD.
inline float KbpsPerSpeed(int discKind) {
    if (discKind == 3)
        return KbpsPerBdSpeed;
    if (discKind == 4)
        return KbpsPerCdSpeed;
    return KbpsPerDvdSpeed;
}

} // namespace tavrel
