// SPDX-License-Identifier: GPL-3.0-or-later
// Capacity and printable texts.
#include "decode/CapacityText.h"

#include <gtest/gtest.h>

using namespace tavrel;

TEST(CapacityText, FormatsSectorsMegabytesAndGigabytes) {
    struct Row {
        std::uint32_t sectors;
        const char* text;
    };
    const Row rows[] = {
        {2295104, "[2,295,104 Sectors = 4,482.6 MB = 4.38 GB]"}, // a single-layer DVD+R
        {2297856, "[2,297,856 Sectors = 4,488.0 MB = 4.38 GB]"}, // last recordable address FD 9F 00
        {0, "[0 Sectors = 0.0 MB = 0.00 GB]"},
        {999, "[999 Sectors = 2.0 MB = 0.00 GB]"},
        {4294967295u, "[4,294,967,295 Sectors = 8,388,608.0 MB = 8,192.00 GB]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatCapacity(row.sectors), row.text) << row.sectors;
}

TEST(CapacityText, GroupingAndRoundingHalfAwayFromZero) {
    EXPECT_EQ(FormatGrouped(1234567.0, 0), "1,234,567");
    EXPECT_EQ(FormatGrouped(0.125, 2), "0.13");
    EXPECT_EQ(FormatGrouped(999.96, 1), "1,000.0");
    EXPECT_EQ(FormatGrouped(123.0, 0), "123");
}

TEST(CapacityText, PrintableTextReplacesControlAndHighBytes) {
    const std::uint8_t bytes[] = {'A', 0x00, 0x1F, 0x20, '%', 0x7E, 0x7F, 0xFF};
    EXPECT_EQ(PrintableText(bytes, sizeof bytes), "A.. %~..");
}
