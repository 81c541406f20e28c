/*
 * Paints a chart picture into an RGB buffer held at kScale times its size, then averages that down
 * to opaque RGBA rows for write_png. Shapes are drawn in list order, and rectangles, line segments
 * and glyphs all end in blend, which clips and mixes by coverage, so a later shape lies over an
 * earlier one. The font check has to pass before any shape is drawn, since it is what starts
 * SDL2_ttf. The canvas owns the fonts it opens and closes them when it goes.
 */
#include "render/chart_png.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "render/framebuffer.hpp"

namespace render {

namespace {

using app::chart::Color;
using app::chart::Line;
using app::chart::Rect;
using app::chart::Text;

constexpr int kScale = 2;  // drawn at twice the size, then averaged down

class Canvas {
public:
    Canvas(int width, int height, Color background)
        : w_(width * kScale), h_(height * kScale), rgb_(static_cast<std::size_t>(w_) * h_ * 3) {
        for (std::size_t i = 0; i < rgb_.size(); i += 3) {
            rgb_[i] = background.r;
            rgb_[i + 1] = background.g;
            rgb_[i + 2] = background.b;
        }
    }
    // Fonts are closed first because SDL2_ttf must still be running for that. The library is shut
    // down only if this canvas started it, so another user of it keeps working.
    ~Canvas() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (ttf_started_) TTF_Quit();
    }
    // A copy would hold the same font pointers and close them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Moves each channel towards c by alpha: 200 going to 100 at 0.25 becomes 175. Pixels off the
    // canvas are ignored, so text may hang over an edge, and alpha may come in above 1 or below 0,
    // as it does from segment.
    void blend(int x, int y, Color c, float alpha) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0) return;
        alpha = std::min(alpha, 1.0f);
        std::uint8_t* p = &rgb_[(static_cast<std::size_t>(y) * w_ + x) * 3];
        const std::uint8_t src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::lround(p[k] + (src[k] - p[k]) * alpha));
    }

    void operator()(const Rect& r) {
        // Both edges are rounded, not the width, so rectangles sharing an edge meet without a gap.
        // The far edge is exclusive: x 1.3 and w 2.5 give edges 3 and 8, which fills columns 3 to
        // 7.
        const int x0 = static_cast<int>(std::lround(r.x * kScale)), y0 = static_cast<int>(std::lround(r.y * kScale));
        const int x1 = static_cast<int>(std::lround((r.x + r.w) * kScale));
        const int y1 = static_cast<int>(std::lround((r.y + r.h) * kScale));
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, r.fill, r.opacity);
    }

    void operator()(const Line& l) {
        // Dashes grow with the line: width 2 gives a half width of 2, 16 canvas pixels on and 12
        // off. The round ends add half a width to each end of a dash, so the gap looks shorter
        // than its number.
        const float half = l.width * kScale / 2;
        const float on = 4 * l.width * kScale, off = 3 * l.width * kScale;
        // It is kept from one segment to the next, so the dashes run on round a corner instead of
        // starting again at each point.
        float run = 0;  // distance along the dash pattern
        for (std::size_t i = 1; i < l.points.size(); ++i) {
            const float ax = l.points[i - 1][0] * kScale, ay = l.points[i - 1][1] * kScale;
            const float bx = l.points[i][0] * kScale, by = l.points[i][1] * kScale;
            const float length = std::hypot(bx - ax, by - ay);
            if (!l.dashed) {
                segment(ax, ay, bx, by, half, l.color);
                continue;
            }
            for (float s = 0; s < length;) {
                const float phase = std::fmod(run, on + off);
                // Goes to the end of the segment or of the current dash or gap, whichever is
                // nearer. With 16 on and 12 off, a run of 20 is inside a gap with 8 left.
                const float step = std::min(length - s, phase < on ? on - phase : on + off - phase);
                if (phase < on) {
                    const float t0 = s / length, t1 = (s + step) / length;
                    segment(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1, ay + (by - ay) * t1, half,
                            l.color);
                }
                s += step;
                run += step;
            }
        }
    }

    // A text whose font does not open is left out and the rest of the picture is still drawn. The
    // glyphs are rendered white because only their alpha is used, as coverage for t.color.
    void operator()(const Text& t) {
        TTF_Font* font = font_of(t.bold, static_cast<int>(std::lround(t.size * kScale)));
        if (!font || t.text.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) return;
        // The anchor tells which part of the text sits at t.x: for x 50 and a rendered width of
        // 40, middle starts at 100 - 20 = 80.
        const int left = static_cast<int>(std::lround(t.x * kScale)) -
                         (t.anchor == app::chart::Anchor::middle ? argb->w / 2
                          : t.anchor == app::chart::Anchor::end  ? argb->w
                                                                 : 0);
        // t.y is the baseline, so the surface starts one ascent above it.
        const int top = static_cast<int>(std::lround(t.y * kScale)) - TTF_FontAscent(font);
        for (int y = 0; y < argb->h; ++y) {
            // Rows are stepped by pitch, in bytes, since a surface row may be padded beyond its
            // pixels.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * argb->pitch);
            for (int x = 0; x < argb->w; ++x) blend(left + x, top + y, t.color, static_cast<float>(row[x] >> 24) / 255);
        }
        SDL_FreeSurface(argb);
    }

    // Opens the plain face once as a trial, so a missing font is reported before anything is
    // drawn. On failure error holds the reason.
    [[nodiscard]] bool fonts_ok(std::string& error) {
        if (!TTF_WasInit()) {
            if (TTF_Init() != 0) {
                error = std::string("SDL2_ttf cannot start: ") + TTF_GetError();
                return false;
            }
            ttf_started_ = true;
        }
        if (!font_of(false, 24)) {
            error = std::string("cannot open the font ") + MB_FONT_FILE + " (install fonts-dejavu-core): " + TTF_GetError();
            return false;
        }
        return true;
    }

    // RGBA rows at the picture's own size, each pixel the mean of its square.
    [[nodiscard]] std::vector<std::uint8_t> downsampled() const {
        // The division is exact, as the canvas sides were made by multiplying with kScale.
        const int w = w_ / kScale, h = h_ / kScale;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 3; ++k) {
                    int sum = 0;
                    for (int dy = 0; dy < kScale; ++dy)
                        for (int dx = 0; dx < kScale; ++dx)
                            sum += rgb_[(static_cast<std::size_t>(y * kScale + dy) * w_ + x * kScale + dx) * 3 + k];
                    // The mean is cut to a whole number: two samples of 255 and two of 0 give 510
                    // / 4 = 127.
                    out[(static_cast<std::size_t>(y) * w + x) * 4 + k] =
                        static_cast<std::uint8_t>(sum / (kScale * kScale));
                }
                out[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = 255;
            }
        return out;
    }

private:
    // A thick segment with round ends: every pixel within `half` of it.
    void segment(float ax, float ay, float bx, float by, float half, Color c) {
        // Only the box around the segment, widened by half, is visited, and the loops cut it to
        // the canvas.
        const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half));
        const int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half));
        const int y0 = static_cast<int>(std::floor(std::min(ay, by) - half));
        const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + half));
        const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
                const float px = static_cast<float>(x) + 0.5f - ax, py = static_cast<float>(y) + 0.5f - ay;
                // Place of the nearest point along the segment, 0 to 1. The clamp is what makes
                // the ends round, and a segment of no length becomes a dot.
                const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = std::hypot(px - t * dx, py - t * dy);
                // Coverage falls from 1 to 0 over one pixel across the edge: with half 2, a
                // distance of 1.5 gives 1, 2 gives 0.5 and 2.5 gives 0.
                blend(x, y, c, half + 0.5f - d);
            }
    }

    TTF_Font* font_of(bool bold, int pixels) {
        // Size and weight share one number: 24 pixels is 48 plain and 49 bold. A failed open is
        // not stored, so the next call tries again.
        const int key = pixels * 2 + (bold ? 1 : 0);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(bold ? MB_FONT_BOLD_FILE : MB_FONT_FILE, pixels);
        if (f) fonts_[key] = f;
        return f;
    }

    int w_, h_;
    std::vector<std::uint8_t> rgb_;
    std::map<int, TTF_Font*> fonts_;
    bool ttf_started_ = false;
};

}  // namespace

// Returns false with error set when the fonts fail, before write_png is reached. Otherwise the
// result is that of write_png.
bool write_chart_png(const app::chart::Picture& picture, const std::string& path, std::string& error) {
    Canvas canvas(picture.width, picture.height, picture.background);
    if (!canvas.fonts_ok(error)) return false;
    for (const app::chart::Shape& s : picture.shapes) {
        switch (s.kind) {
            case app::chart::Shape::Kind::rect: canvas(s.rect); break;
            case app::chart::Shape::Kind::line: canvas(s.line); break;
            case app::chart::Shape::Kind::text: canvas(s.text); break;
        }
    }
    return write_png(path, picture.width, picture.height, canvas.downsampled(), error);
}

}  // namespace render
