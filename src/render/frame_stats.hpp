#pragma once
// What the F3 overlay shows: frames per second and the mean frame time over
// the last half second, the worst frame in it (the hitch a player felt), and
// the busy time of the newest frames for its small graph.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace render {

class FrameStats {
public:
    static constexpr std::size_t kGraphFrames = 120;

    // One frame: seconds since the previous one began, and seconds it was busy.
    void record(double elapsed, double busy) {
        graph_[next_] = static_cast<float>(busy * 1000.0);
        next_ = (next_ + 1) % kGraphFrames;
        filled_ = std::min(filled_ + 1, kGraphFrames);
        frames_ += 1;
        time_ += elapsed;
        busy_ += busy;
        worst_ = std::max(worst_, busy);
        if (time_ < 0.5) return;
        text_ = line();
        frames_ = 0;
        time_ = busy_ = worst_ = 0;
    }
    // The last full half second's line; before there is one, what has been seen.
    [[nodiscard]] std::string text() const { return text_.empty() && frames_ > 0 ? line() : text_; }
    // Busy milliseconds of the newest frames, oldest first.
    [[nodiscard]] std::vector<float> graph() const {
        std::vector<float> out;
        out.reserve(filled_);
        for (std::size_t i = 0; i < filled_; ++i) out.push_back(graph_[(next_ + kGraphFrames - filled_ + i) % kGraphFrames]);
        return out;
    }

private:
    [[nodiscard]] std::string line() const {
        char out[96];
        std::snprintf(out, sizeof out, "%.0f fps  %.2f ms  worst %.1f", frames_ / time_, busy_ * 1000.0 / frames_,
                      worst_ * 1000.0);
        return out;
    }
    std::array<float, kGraphFrames> graph_{};
    std::size_t next_ = 0, filled_ = 0;
    int frames_ = 0;
    double time_ = 0, busy_ = 0, worst_ = 0;
    std::string text_;
};

}  // namespace render
