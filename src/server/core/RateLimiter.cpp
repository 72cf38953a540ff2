// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed one-minute windows per key.
#include "server/core/RateLimiter.h"

namespace tavrel::server {

namespace {

constexpr std::int64_t WindowSeconds = 60;

} // namespace

RateLimiter::RateLimiter(std::size_t perMinute, std::size_t maxKeys) : perMinute_(perMinute), maxKeys_(maxKeys) {}

RateLimiter::Verdict RateLimiter::Count(std::string_view key, std::int64_t now) {
    if (perMinute_ == 0)
        return Verdict::Allowed;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = windows_.find(std::string(key));
    if (found == windows_.end()) {
        if (windows_.size() >= maxKeys_) {
            std::erase_if(windows_, [now](const auto& entry) { return now - entry.second.start >= WindowSeconds; });
            if (windows_.size() >= maxKeys_)
                return Verdict::Allowed;
        }
        found = windows_.emplace(std::string(key), Window{now, 0}).first;
    }
    Window& window = found->second;
    if (now - window.start >= WindowSeconds || now < window.start)
        window = {now, 0};
    ++window.count;
    if (window.count <= perMinute_)
        return Verdict::Allowed;
    return window.count == perMinute_ + 1 ? Verdict::FirstRefusal : Verdict::Refused;
}

} // namespace tavrel::server
