#pragma once
// Every drawn frame's timing, kept in memory while the window runs and written
// out when it closes (--frame-log): when each frame began, and how long it was
// busy, swap and GPU included. The pacing benchmark reads it to tell a loop
// that holds the game's rate from one that queues frames or stalls.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace render {

class FrameLog {
public:
    // A frame that began `start` seconds after the window opened and was busy `busy` seconds.
    void record(double start, double busy) { frames_.push_back({start, busy}); }

    // One line a frame, "start_ms busy_ms", after a header line; false (and why) if the file cannot be written.
    [[nodiscard]] bool write(const std::filesystem::path& path, std::string& error) const {
        std::FILE* f = std::fopen(path.string().c_str(), "w");
        if (!f) {
            error = "cannot write the frame log " + path.string();
            return false;
        }
        std::fprintf(f, "# start_ms busy_ms\n");
        for (const Frame& fr : frames_) std::fprintf(f, "%.3f %.3f\n", fr.start * 1000.0, fr.busy * 1000.0);
        const bool ok = std::fflush(f) == 0 && !std::ferror(f);
        std::fclose(f);
        if (!ok) error = "cannot write the frame log " + path.string();
        return ok;
    }

private:
    struct Frame {
        double start, busy;
    };
    std::vector<Frame> frames_;
};

}  // namespace render
