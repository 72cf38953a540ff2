// SPDX-License-Identifier: GPL-3.0-or-later
// Counts events per key (a client address, a disc) in one-minute windows and says when a key went over its
// allowance; the number of keys it remembers is bounded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavrel::server {

class RateLimiter {
public:
    // perMinute 0 allows everything. At most maxKeys keys are remembered: when a new key finds the table
    // full, the windows already over are dropped, and if that frees nothing the new key is let through
    // uncounted (a flood from that many keys is no longer the business of a per-key limit).
    explicit RateLimiter(std::size_t perMinute, std::size_t maxKeys = 100000);

    enum class Verdict {
        Allowed,
        Refused,      // over the allowance in this window
        FirstRefusal, // the first refusal of this key in this window (log it once)
    };

    // Counts one event of key at now (seconds); thread-safe.
    Verdict Count(std::string_view key, std::int64_t now);

private:
    struct Window {
        std::int64_t start = 0;
        std::size_t count = 0;
    };
    const std::size_t perMinute_;
    const std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

} // namespace tavrel::server
