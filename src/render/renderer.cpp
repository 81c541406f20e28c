#include "render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <glm/gtc/matrix_transform.hpp>

#include "runtime/camera.hpp"
#include "runtime/hit_test.hpp"
#include "render/feedback.hpp"
#include "render/frame_stats.hpp"
#include "render/label_layout.hpp"

namespace render {

using platform::Color;
using platform::Rect;

namespace {

constexpr Color kSky{0.56f, 0.74f, 0.93f, 1};
constexpr Color kNight{0.09f, 0.11f, 0.20f, 1};  // behind screens with no 3D scene
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.80f, 0.20f, 1};

Color darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color of(glm::vec4 v) { return {v.r, v.g, v.b, v.a}; }

// The rect shrunk towards the centre of `around` by `k` (the pressed look).
Rect squeeze(const Rect& r, const Rect& around, float k) {
    const float cx = around.x + around.w * 0.5f, cy = around.y + around.h * 0.5f;
    return {cx + (r.x - cx) * k, cy + (r.y - cy) * k, r.w * k, r.h * k};
}

constexpr Rect kFullScreen{0, 0, platform::kScreenWidth, platform::kScreenHeight};

// Whether a rect in reference pixels covers every pixel of the window (not
// when the window's shape leaves bars beside the reference screen).
bool covers_window(const Rect& r, const platform::Viewport& vp) {
    const glm::vec2 lo = vp.to_window({r.x, r.y}), hi = vp.to_window({r.x + r.w, r.y + r.h});
    return lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= static_cast<float>(vp.width) && hi.y >= static_cast<float>(vp.height);
}

// Where a rect drawn under `m` lands in clip space (y up), as a box.
LabelBox clip_box(const glm::mat4& m, const Rect& r, float depth) {
    LabelBox box{1e9f, 1e9f, -1e9f, -1e9f, depth};
    for (const glm::vec2 c : {glm::vec2{r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}}) {
        const glm::vec4 p = m * glm::vec4(c, 0, 1);
        const glm::vec2 q = glm::vec2(p) / p.w;
        box = {std::min(box.x0, q.x), std::min(box.y0, q.y), std::max(box.x1, q.x), std::max(box.y1, q.y), depth};
    }
    return box;
}

LabelBox joined(const LabelBox& a, const LabelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
            std::min(a.depth, b.depth)};
}

// A unit's health bar: shapes only (a coin text carries a label).
bool is_bar(const platform::CanvasDraw& c) {
    return std::none_of(c.items.begin(), c.items.end(),
                        [](const platform::UiDraw& d) { return d.kind == platform::UiDraw::label; });
}

Rect bounds(const platform::CanvasDraw& c) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const platform::UiDraw& d : c.items) {
        x0 = std::min(x0, d.rect.x);
        y0 = std::min(y0, d.rect.y);
        x1 = std::max(x1, d.rect.x + d.rect.w);
        y1 = std::max(y1, d.rect.y + d.rect.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A badge's coin, in its own units.
constexpr Rect kBadgeCoin{-60, -60, 120, 120};

// One thing the world-UI pass draws: a canvas or a badge.
struct Item {
    float depth;
    const platform::CanvasDraw* canvas;
    const Badge* badge;
    glm::mat4 model;    // local drawing units to world
    float lift = 0.0f;  // clip-space y it moves up by to stay clear of other units' labels
};

// `view_proj` with everything moved `lift` up the screen (in clip units).
glm::mat4 lifted(const glm::mat4& view_proj, float lift) {
    glm::mat4 up(1.0f);
    up[3][1] = lift;  // y += lift * w: a constant screen shift under perspective
    return up * view_proj;
}

// Pairs each badge with the health bar hanging from the same unit and moves
// the pairs apart on screen where they overlap. Other canvases (coin texts)
// keep their own places.
void spread_unit_labels(std::vector<Item>& items, const glm::mat4& view_proj, float near_plane) {
    struct Group {
        std::size_t badge, bar;
    };
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::unordered_map<const platform::Object*, std::size_t> bar_of;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].canvas && items[i].canvas->holder && is_bar(*items[i].canvas) &&
            items[i].depth > near_plane)
            bar_of[items[i].canvas->holder] = i;
    std::vector<Group> groups;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].badge || items[i].depth <= near_plane) continue;
        const auto bar = bar_of.find(items[i].badge->unit);
        if (bar == bar_of.end()) {
            groups.push_back({i, kNone});
        } else {
            groups.push_back({i, bar->second});
            bar_of.erase(bar);
        }
    }
    // A bar with no badge (a dying unit's) still holds its place; in drawing order, for a steady layout.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto bar = items[i].canvas ? bar_of.find(items[i].canvas->holder) : bar_of.end();
        if (bar != bar_of.end() && bar->second == i) groups.push_back({kNone, i});
    }

    std::vector<LabelBox> boxes;
    for (const Group& g : groups) {
        std::optional<LabelBox> box;
        for (const std::size_t i : {g.badge, g.bar}) {
            if (i == kNone) continue;
            const Item& it = items[i];
            const LabelBox b = clip_box(view_proj * it.model, it.canvas ? bounds(*it.canvas) : kBadgeCoin, it.depth);
            box = box ? joined(*box, b) : b;
        }
        boxes.push_back(*box);
    }
    // A hair of clear ground between neighbours.
    const std::vector<float> lift = spread_labels(boxes, 0.006f);
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const std::size_t i : {groups[g].badge, groups[g].bar})
            if (i != kNone) items[i].lift = lift[g];
}

// A plain layer laid over the whole reference screen (the dim behind a panel,
// an opaque loading layer) spreads over the bars beside it too, as the 3D view
// does: a phone taller than the layout shows no bright band around a dimmed
// screen. A plain strip across the layout's whole width (the top bar) spreads
// only sideways, into a landscape window's side bars, so the strip runs from
// edge to edge instead of ending where the layout does; one down its whole
// height likewise spreads only up and down. Other drawings keep their rect.
Rect on_window(const platform::UiDraw& d, const Rect& r, const platform::Viewport& vp) {
    if (d.kind != platform::UiDraw::shape || !d.image || !d.image->sprite.empty()) return r;
    if (d.image->corner_radius > 0.0f || d.image->fill_amount < 1.0f) return r;
    const bool wide = r.x <= 0.0f && r.x + r.w >= kFullScreen.w;
    const bool tall = r.y <= 0.0f && r.y + r.h >= kFullScreen.h;
    const glm::vec2 lo = vp.to_reference({0.0f, 0.0f});
    const glm::vec2 hi = vp.to_reference({static_cast<float>(vp.width), static_cast<float>(vp.height)});
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    if (wide) x0 = std::min(x0, lo.x), x1 = std::max(x1, hi.x);
    if (tall) y0 = std::min(y0, lo.y), y1 = std::max(y1, hi.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where the drawings the player can see begin: at the last one that hides the
// whole window (an opaque, square layer such as the loading overlay); 0 when
// none does. `covered` says whether one was found.
std::size_t first_seen(const std::vector<platform::UiDraw>& screen, const platform::Viewport& vp, bool& covered) {
    covered = false;
    for (std::size_t i = screen.size(); i-- > 0;) {
        const platform::UiDraw& d = screen[i];
        if (d.kind != platform::UiDraw::shape || !d.image || !d.image->sprite.empty()) continue;
        if (d.image->color.a < 1.0f || d.image->corner_radius > 0.0f || d.image->fill_amount < 1.0f) continue;
        if (!covers_window(on_window(d, d.rect, vp), vp)) continue;
        covered = true;
        return i;
    }
    return 0;
}

}  // namespace

bool Renderer::init(std::string& error) {
    if (!scene_.init(error) || !painter_.init(error)) return false;
    return text_.open(MB_FONT_FILE, MB_FONT_BOLD_FILE, error);
}

void Renderer::render(const platform::Engine& engine, const platform::Viewport& vp, const FrameOptions& options) {
    vp_ = vp;
    ui_.collect(engine);
    // A newly loaded scene's unit pictures, its hidden panels' too, are made in
    // its first frame, the one that replaces the splash or loading screen, so
    // that no panel later opens with a frame of cold pictures.
    if (engine.active_scene_index() != scene_index_) {
        scene_index_ = engine.active_scene_index();
        platform::collect_sprites(engine, sprites_);
        portraits_.prepare(scene_, sprites_, vp.scale);
    }
    portraits_.prepare(scene_, ui_.screen, vp.scale);
    const platform::Camera* camera = engine.main_camera();
    const Color clear = camera ? kSky : kNight;
    gl::Viewport(0, 0, vp.width, vp.height);
    gl::ClearColor(clear.r, clear.g, clear.b, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // What a full-screen layer or the advert hides is not drawn at all: on a
    // software renderer every hidden pixel costs as much as a seen one.
    const bool advert = options.ad && options.ad->kind != platform::HouseAdView::none;
    bool covered = advert && covers_window(kFullScreen, vp);
    const std::size_t first = covered ? ui_.screen.size() : first_seen(ui_.screen, vp, covered);
    // The screen UI is laid out first: where it will be opaque (an open
    // panel) the 3D scene and the world UI are not drawn.
    painter_.begin(vp.screen_projection());
    draw_screen_ui(vp, options.pressed_control, first);
    ad_close_.reset();
    if (advert) draw_ad(*options.ad);
    if (!options.readout.empty()) draw_readout(options.readout, options.readout_graph);
    const UiLayer::Box hidden = painter_.prepare_layered(vp.width, vp.height);
    if (camera && !covered) {
        glm::mat4 view = camera->view();
        const glm::vec2 offset = options.shake + camera_kick(*camera, engine.time());
        view = glm::translate(glm::mat4(1.0f), glm::vec3(-offset, 0.0f)) * view;
        const glm::mat4 view_proj = vp.fit_clip() * camera->projection() * view;
        scene_.collect(engine, view_proj, {hidden.x0, hidden.y0, hidden.x1, hidden.y1, vp.width, vp.height});
        painter_.hold_depth();
        scene_.draw(view_proj);
        gl::check("3D pass");
        draw_world_ui(engine, vp, view_proj, hidden);
        gl::check("world UI");
    }

    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    painter_.flush_layered();
    gl::check("screen UI");

    text_.end_frame();
    painter_.end_frame();
    portraits_.end_frame();
}

void Renderer::draw_text(const platform::Text& t, const Rect& r, float px_per_unit, float snap_scale,
                         glm::vec2 snap_offset) {
    int px = static_cast<int>(std::lround(t.size * px_per_unit));
    if (px < 1) return;
    const int avail = static_cast<int>(r.w * px_per_unit);
    const int width = text_.measure(t.text, t.bold, px);
    if (r.w > 0 && width > avail && width > 0) px = std::max(1, px * avail / width);
    const TextTexture* tex = text_.get(t.text, t.bold, px);
    if (!tex) return;
    const float w = static_cast<float>(tex->width) / px_per_unit, h = static_cast<float>(tex->height) / px_per_unit;
    float x = r.x + (r.w - w) * 0.5f;
    if (t.align == platform::Text::Align::left) x = r.x;
    if (t.align == platform::Text::Align::right) x = r.x + r.w - w;
    float y = r.y + (r.h - h) * 0.5f;
    if (snap_scale > 0) {  // put texels on window pixels: crisp glyphs
        x = (std::round(snap_offset.x + x * snap_scale) - snap_offset.x) / snap_scale;
        y = (std::round(snap_offset.y + y * snap_scale) - snap_offset.y) / snap_scale;
    }
    const float drop = std::max(2.0f, t.size * 0.045f);
    painter_.coverage({x, y + drop, w, h}, tex->texture, {0, 0, 0, 0.28f * t.color.a});
    painter_.coverage({x, y, w, h}, tex->texture, t.color);
}

void Renderer::screen_text(const platform::Text& t, const Rect& r) {
    draw_text(t, r, vp_.scale, vp_.scale, {vp_.offset_x, vp_.offset_y});
}

void Renderer::draw_screen_ui(const platform::Viewport& vp, int pressed, std::size_t first) {
    const glm::vec2 offset{vp.offset_x, vp.offset_y};
    for (std::size_t i = first; i < ui_.screen.size(); ++i) {
        const platform::UiDraw& d = ui_.screen[i];
        Rect r = d.rect;
        const bool held = pressed >= 0 && d.control == pressed;
        if (held) r = squeeze(r, ui_.control_rects[static_cast<std::size_t>(pressed)], 0.95f);
        switch (d.kind) {
            case platform::UiDraw::shape: {
                if (const GLuint figure = portraits_.texture(d, vp.scale)) {
                    painter_.figure(r, figure);
                    break;
                }
                const Color c = held ? darker(d.image->color, 0.78f) : d.image->color;
                painter_.rect(on_window(d, r, vp), c, d.image->corner_radius * (held ? 0.95f : 1.0f), d.image->fill_amount);
                break;
            }
            case platform::UiDraw::photo:
                painter_.picture(r, d.picture->picture, d.image ? d.image->corner_radius : 0.0f);
                break;
            case platform::UiDraw::label: draw_text(*d.text, r, vp.scale, vp.scale, offset); break;
        }
    }
}

void Renderer::draw_world_ui(const platform::Engine& engine, const platform::Viewport& vp, const glm::mat4& view_proj,
                             const UiLayer::Box& hidden) {
    const platform::Camera* cam = engine.main_camera();
    const glm::vec3 eye = cam->object().position();
    const glm::vec3 forward = cam->object().forward();
    // Window pixels per world unit at one unit of depth.
    const float focal = vp.scale * platform::kScreenHeight * 0.5f /
                        std::tan(glm::radians(cam->fov_y_degrees) * 0.5f);

    const glm::mat4 facing = glm::mat4_cast(cam->object().rotation());
    std::vector<Item> items;
    // While a unit is held the board's health bars (all full before a fight)
    // are put away: the held unit and the badges under it stay clear.
    if (!scene_.holding())
        for (const platform::CanvasDraw& c : ui_.canvases)
            items.push_back({glm::dot(c.position - eye, forward), &c, nullptr, c.to_world});
    for (const Badge& b : scene_.badges()) {
        const float k = b.size / 100.0f;
        items.push_back({glm::dot(b.position - eye, forward), nullptr, &b,
                         glm::translate(glm::mat4(1.0f), b.position) * facing * glm::scale(glm::mat4(1.0f), glm::vec3(k, -k, k))});
    }
    spread_unit_labels(items, view_proj, cam->near_plane);
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Item& it : items) {
        if (it.depth <= cam->near_plane) continue;
        if (it.canvas) {
            const platform::CanvasDraw& c = *it.canvas;
            painter_.begin(lifted(view_proj, it.lift) * it.model, true);
            const float px_per_canvas_px = focal / it.depth / c.pixels_per_unit;
            for (const platform::UiDraw& d : c.items) {
                switch (d.kind) {
                    case platform::UiDraw::shape:
                        painter_.rect(d.rect, d.image->color, d.image->corner_radius, d.image->fill_amount);
                        break;
                    case platform::UiDraw::photo:
                        painter_.picture(d.rect, d.picture->picture, d.image ? d.image->corner_radius : 0.0f);
                        break;
                    case platform::UiDraw::label: draw_text(*d.text, d.rect, px_per_canvas_px, 0, {}); break;
                }
            }
        } else {
            // The badge: a coin in the level's colour, rimmed in the team's, with the level number.
            const Badge& b = *it.badge;
            const float k = b.size / 100.0f;
            painter_.begin(lifted(view_proj, it.lift) * it.model, true);
            painter_.rect({-60, -60, 120, 120}, of(team_color(b.enemy)), 60);
            painter_.rect({-50, -50, 100, 100}, of(level_color(b.level)), 50);
            platform::Text label(std::to_string(b.level), 70);
            label.color = b.level == 9 ? Color{0.25f, 0.16f, 0.02f, 1} : kWhite;
            draw_text(label, {-50, -50, 100, 100}, focal / it.depth * k, 0, {});
        }
    }
    painter_.flush(hidden);
}

void Renderer::draw_ad(const platform::HouseAdView& ad) {
    const bool rewarded = ad.kind == platform::HouseAdView::rewarded;
    // Opaque, as a real advert is: nothing under it is drawn.
    painter_.rect(kFullScreen, {0.05f, 0.06f, 0.12f, 1.0f});
    painter_.rect({475, 70, 130, 64}, kGold, 32);
    platform::Text tag("AD", 40);
    tag.color = {0.16f, 0.12f, 0.02f, 1};
    screen_text(tag, {475, 70, 130, 64});

    const Color card{0.36f, 0.22f, 0.64f, 1};
    painter_.rect({90, 380, 900, 1000}, card, 64);
    painter_.rect({130, 420, 820, 520}, {0.24f, 0.14f, 0.46f, 1}, 48);
    painter_.rect({250, 480, 260, 260}, {0.24f, 0.56f, 0.95f, 1}, 130);
    painter_.rect({570, 480, 260, 260}, {0.93f, 0.28f, 0.22f, 1}, 130);
    platform::Text vs("VS", 110);
    vs.color = kGold;
    screen_text(vs, {130, 480, 820, 260});
    platform::Text name("MERGE BATTLE", 84);
    name.color = kWhite;
    screen_text(name, {130, 770, 820, 120});
    platform::Text title(ad.title, 50);
    title.color = {0.88f, 0.91f, 1.0f, 1};
    title.bold = false;
    screen_text(title, {90, 980, 900, 90});

    const int secs = static_cast<int>(std::ceil(std::max(0.0, ad.seconds_left)));
    std::string line;
    if (rewarded)
        line = secs > 0 ? "Reward in " + std::to_string(secs) + " s" : "Reward earned!";
    else
        line = ad.closable ? "Thanks for watching" : "You can close this in " + std::to_string(secs) + " s";
    platform::Text count(line, 56);
    count.color = kGold;
    screen_text(count, {90, 1120, 900, 100});
    if (ad.closable) {
        // A corner clear of the screen's controls: a tap that arrives as the
        // advert closes lands on nothing.
        const Rect close = platform::clear_spot(
            {{920, 60, 120, 120}, {40, 60, 120, 120}, {920, 1740, 120, 120}, {40, 1740, 120, 120}}, ui_.control_rects);
        painter_.rect(close, {0.34f, 0.38f, 0.52f, 1}, 60);
        screen_text(platform::Text("\xE2\x9C\x95", 64), close);
        ad_close_ = close;
    }
}

// Under the top bar, between the cards and retry buttons: clear of the coin
// counter and of every control. Each graph bar is one frame's busy time on a
// scale where the line marks one 60 Hz frame (16.7 ms); longer frames turn red.
void Renderer::draw_readout(const std::string& text, const std::vector<float>& graph) {
    constexpr Rect box{262, 228, 556, 132};
    constexpr float kFrameMs = 1000.0f / 60.0f;
    constexpr Rect plot{box.x + 16, box.y + 62, box.w - 32, 56};
    painter_.rect(box, {0, 0, 0, 0.6f}, 14);
    platform::Text t(text, 32);
    t.align = platform::Text::Align::left;
    t.bold = false;
    t.color = {0.6f, 1.0f, 0.6f, 1};
    screen_text(t, {box.x + 16, box.y + 6, box.w - 32, 52});
    const float line_y = plot.y + plot.h * 0.5f;  // 16.7 ms sits half-way up
    painter_.rect({plot.x, line_y - 1, plot.w, 2}, {1, 1, 1, 0.35f}, 0);
    const float bar_w = plot.w / static_cast<float>(FrameStats::kGraphFrames);
    const float x0 = plot.x + plot.w - bar_w * static_cast<float>(graph.size());
    for (std::size_t i = 0; i < graph.size(); ++i) {
        const float h = std::clamp(graph[i] / (2 * kFrameMs), 0.02f, 1.0f) * plot.h;
        const Color c = graph[i] > kFrameMs ? Color{1.0f, 0.35f, 0.3f, 1} : Color{0.6f, 1.0f, 0.6f, 1};
        painter_.rect({x0 + bar_w * static_cast<float>(i), plot.y + plot.h - h, bar_w * 0.8f, h}, c, 0);
    }
}

}  // namespace render
