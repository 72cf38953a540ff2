// The counter script's fields: each one kept only when it parses.
#include "server/core/CounterReport.h"

#include <gtest/gtest.h>

using namespace tavrel::server;

TEST(CounterReport, KeepsFieldsThatParse) {
    const CounterReport good = ParseCounterReport("32B2", "3", "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}", "2147483647");
    EXPECT_EQ(good.versionCode, "32B2");
    EXPECT_EQ(good.buttonPicture, 3);
    EXPECT_EQ(good.installationId, "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}");
    EXPECT_EQ(good.identifyCount, 2147483647);
    EXPECT_EQ(ParseCounterReport(std::nullopt, std::nullopt, "NOT_AVAILABLE", "0").installationId, "NOT_AVAILABLE");

    struct Row {
        const char* v;
        const char* b;
        const char* i;
        const char* c;
    };
    const Row bad[] = {
        {"", "4", "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E}", "2147483648"},
        {"32B2<", "-1", "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9", "-1"},
        {"12345678901234567", "01", "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8EG}", "1e3"},
        {"3 2", "", "not_available", "99999999999"},
    };
    for (const Row& row : bad)
        EXPECT_TRUE(ParseCounterReport(row.v, row.b, row.i, row.c).Empty()) << row.v;
    EXPECT_TRUE(ParseCounterReport(std::nullopt, std::nullopt, std::nullopt, std::nullopt).Empty());
}
