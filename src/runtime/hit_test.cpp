#include "runtime/hit_test.hpp"

namespace platform {

int hit_test(const std::vector<HitBox>& boxes, glm::vec2 p) {
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (it->rect.contains(p.x, p.y)) return it->control;
    return -1;
}

}  // namespace platform
