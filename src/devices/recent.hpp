#pragma once
// What a device keeps for the driver and tests (log lines, clips played,
// haptic requests, addresses opened): the newest entries only, so a session
// that runs for days, with nobody taking them, holds a bounded amount. Past
// `Keep` entries the oldest half goes at once (amortised: one move per entry).
// `total()` counts every entry ever added, for counters "since the previous look".
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

template <class T, std::size_t Keep = 1024>
class Recent {
public:
    static constexpr std::size_t kKeep = Keep;

    // Made in place from `from` (a log line from its text, with no string in between).
    template <class From>
    void add(From&& from) {
        if (items_.size() >= kKeep) items_.erase(items_.begin(), items_.begin() + kKeep / 2);
        items_.emplace_back(std::forward<From>(from));
        ++total_;
    }
    // The kept entries, oldest first.
    [[nodiscard]] const std::vector<T>& items() const { return items_; }
    [[nodiscard]] std::uint64_t total() const { return total_; }
    // The kept entries added after the first `seen` of all time.
    [[nodiscard]] std::vector<T> since(std::uint64_t seen) const {
        const std::uint64_t fresh = total_ > seen ? total_ - seen : 0;
        const std::size_t n = fresh < items_.size() ? static_cast<std::size_t>(fresh) : items_.size();
        return std::vector<T>(items_.end() - static_cast<std::ptrdiff_t>(n), items_.end());
    }
    // The kept entries added since the previous call (since the start the
    // first time); they stay kept, so one Recent serves both the readers that
    // take what is new and those that look back.
    [[nodiscard]] std::vector<T> take_new() {
        std::vector<T> out = since(taken_);
        taken_ = total_;
        return out;
    }

private:
    std::vector<T> items_;
    std::uint64_t total_ = 0;
    std::uint64_t taken_ = 0;  // total_ at the last take_new()
};

}  // namespace platform
