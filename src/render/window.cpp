#include "render/window.hpp"

#include <cstdio>

namespace render {

int run_window(scenes::Session&, const WindowOptions&) {
    std::fprintf(stderr, "merge-battle: the window is not built yet; use --headless\n");
    return 2;
}

}  // namespace render
