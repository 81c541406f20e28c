#pragma once
// A flat picture of rectangles, polylines and text, in pixels from the top
// left: what the simulator's chart is made of. It is written as SVG here and
// rasterised to PNG by the renderer (render/chart_png.hpp), so both files show
// the same shapes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app::chart {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    Color fill;
    float opacity = 1.0f;  // 0..1
};

struct Line {
    std::vector<std::array<float, 2>> points;
    Color color;
    float width = 1.0f;  // pixels
    bool dashed = false;
};

enum class Anchor { start, middle, end };

struct Text {
    float x = 0, y = 0;  // the baseline's anchor point
    std::string text;
    float size = 12.0f;  // pixels
    Color color;
    Anchor anchor = Anchor::start;
    bool bold = false;
};

// One of the three, as `kind` says (a plain struct: what a picture holds is
// copied and moved freely).
struct Shape {
    enum class Kind { rect, line, text } kind = Kind::rect;
    Rect rect;
    Line line;
    Text text;
};

struct Picture {
    int width = 0, height = 0;  // pixels
    Color background{255, 255, 255};
    std::vector<Shape> shapes;  // drawn in order
};

[[nodiscard]] std::string to_svg(const Picture& picture);

}  // namespace app::chart
