#pragma once
// Where the one primary pointer's presses go. A press that lands on a shown
// control (the hit test of the last frame drawn) belongs to that control until
// release: it is drawn pressed while the pointer stays over it, and its action
// runs on a release over it, between two frames. Every other press goes to the
// game as pointer input, in reference pixels, until its release.
#include <glm/glm.hpp>

#include "runtime/input.hpp"
#include "runtime/ui.hpp"
#include "runtime/ui_scene.hpp"

namespace platform {

class PointerRouter {
public:
    void down(glm::vec2 p, const UiScene& ui, Input& input);
    void move(glm::vec2 p, const UiScene& ui, Input& input);
    void up(glm::vec2 p, const UiScene& ui, Input& input);
    // Drops a held press without clicking (an advert covered the screen, focus was lost).
    void cancel(Input& input);

    // The control to draw pressed, as an index into ui.controls, or -1.
    [[nodiscard]] int pressed(const UiScene& ui) const;

private:
    [[nodiscard]] int index_in(const UiScene& ui) const;

    Ref<Button> control_;
    bool inside_ = false;
    bool board_ = false;
};

}  // namespace platform
