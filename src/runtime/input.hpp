#pragma once
// The pointer (one finger or the mouse) and key presses. Front ends queue raw
// events between frames; the engine samples them at the start of each frame, so
// every behaviour of one frame sees the same state.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {

class Input {
public:
    // Front end side: positions in pixels of the 1080x1920 reference screen.
    void queue_pointer_down(glm::vec2 p) { queue_.push_back({Event::down, p, 0}); }
    void queue_pointer_move(glm::vec2 p) { queue_.push_back({Event::move, p, 0}); }
    void queue_pointer_up() { queue_.push_back({Event::up, {}, 0}); }
    void queue_key(char key) { queue_.push_back({Event::key_press, {}, key}); }
    // Escape on a keyboard and a phone's back gesture: one key for "go back".
    static constexpr char kBack = '\x1b';

    // Called by the engine at the start of a frame.
    void sample();

    // Game side.
    [[nodiscard]] bool pointer_down() const { return went_down_; }  // pressed this frame
    [[nodiscard]] bool pointer_held() const { return held_; }       // down now (or pressed this frame)
    [[nodiscard]] bool pointer_up() const { return went_up_; }      // released this frame
    [[nodiscard]] glm::vec2 pointer_position() const { return position_; }
    [[nodiscard]] bool key_down(char key) const;  // letter keys, case-insensitive, and kBack

private:
    struct Event {
        enum Kind { down, move, up, key_press } kind;
        glm::vec2 pos;
        char key;
    };
    std::vector<Event> queue_;
    std::vector<char> keys_;
    bool went_down_ = false, held_ = false, went_up_ = false;
    glm::vec2 position_{0.0f};
};

}  // namespace platform
