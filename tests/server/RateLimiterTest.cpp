// SPDX-License-Identifier: GPL-3.0-or-later
// Submission limits: a minute's allowance per key, one logged refusal, a bounded table of keys.
#include "server/core/RateLimiter.h"

#include <gtest/gtest.h>

using namespace tavrel::server;
using Verdict = RateLimiter::Verdict;

TEST(RateLimiter, AllowanceAMinutePerKey) {
    RateLimiter limiter(2);
    EXPECT_EQ(limiter.Count("a", 100), Verdict::Allowed);
    EXPECT_EQ(limiter.Count("a", 101), Verdict::Allowed);
    EXPECT_EQ(limiter.Count("a", 102), Verdict::FirstRefusal);
    EXPECT_EQ(limiter.Count("a", 103), Verdict::Refused);
    EXPECT_EQ(limiter.Count("b", 103), Verdict::Allowed); // another key has its own
    EXPECT_EQ(limiter.Count("a", 160), Verdict::Allowed); // a new minute
    EXPECT_EQ(limiter.Count("a", 10), Verdict::Allowed);  // a clock set back starts anew
}

TEST(RateLimiter, ZeroAllowsEverything) {
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(limiter.Count("a", 100), Verdict::Allowed);
}

TEST(RateLimiter, TableOfKeysIsBounded) {
    RateLimiter limiter(1, 2);
    EXPECT_EQ(limiter.Count("a", 100), Verdict::Allowed);
    EXPECT_EQ(limiter.Count("b", 100), Verdict::Allowed);
    EXPECT_EQ(limiter.Count("c", 100), Verdict::Allowed); // table full: let through uncounted
    EXPECT_EQ(limiter.Count("c", 100), Verdict::Allowed);
    EXPECT_EQ(limiter.Count("a", 100), Verdict::FirstRefusal); // remembered keys are still counted
    EXPECT_EQ(limiter.Count("c", 200), Verdict::Allowed);      // old windows dropped: c now counted
    EXPECT_EQ(limiter.Count("c", 201), Verdict::FirstRefusal);
}
