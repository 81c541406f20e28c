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

    // The control a press at `p` belongs to, as an index into ui.controls, or
    // -1 when it goes to the board.
    [[nodiscard]] static int control_at(const UiScene& ui, glm::vec2 p);
    // Whether a press at the centre of `control`'s rectangle belongs to it: a
    // panel or another control drawn over it, or a control not drawn at all,
    // keeps presses from it (the driver's `tap` clicks only such controls).
    [[nodiscard]] static bool reaches(const UiScene& ui, const Button& control);
    // `control`'s index in ui.controls, or -1 when it is not drawn.
    [[nodiscard]] static int index_of(const UiScene& ui, const Button* control);

private:

    Ref<Button> control_;
    bool inside_ = false;
    bool board_ = false;
};

}  // namespace platform
