/*
 * Flattens the object tree into one frame's draw and hit lists. UiScene::collect empties its lists
 * and sends a Walker down from each parentless object, summing UiRect offsets on the way, so a
 * parent's entries come before its children's. A WorldCanvas moves the walk into an item list of
 * its own, which adds no controls or hits. collect_sprites walks separately, because it also
 * enters inactive objects.
 */
#include "runtime/ui_scene.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

struct Walker {
    UiScene& out;

    // `control` is the index of the nearest enclosing Button that has a UiRect, or -1. It is
    // passed by value, so a button's index reaches its descendants but not its siblings.
    void screen(const Object& o, glm::vec2 origin, int control) {
        if (!o.active_self() || o.destroy_pending()) return;
        if (const auto* canvas = o.get<WorldCanvas>()) {
            world_canvas(o, *canvas);
            return;
        }
        const auto* ui = o.get<UiRect>();
        // An object without a UiRect hands its parent's origin on unchanged, so plain grouping
        // objects do not shift the layout.
        Rect r{origin.x, origin.y, 0, 0};
        if (ui) r = {origin.x + ui->rect.x, origin.y + ui->rect.y, ui->rect.w, ui->rect.h};
        if (const auto* b = o.get<Button>(); b && ui) {
            control = static_cast<int>(out.controls.size());
            out.controls.emplace_back(const_cast<Button*>(b));
            out.control_rects.push_back(r);
            // The button's own rect goes in ahead of its drawings, so a button that draws nothing
            // can still be hit.
            out.hits.push_back({r, control});
        }
        if (ui) {
            const std::size_t before = out.screen.size();
            drawings(o, r, control, out.screen);
            for (std::size_t i = before; i < out.screen.size(); ++i) {
                const UiDraw& d = out.screen[i];
                // Labels outside controls let presses through; shapes and pictures cover
                // unless marked as drawn only.
                const bool see_through = d.kind == UiDraw::label || (d.image && !d.image->blocks_presses);
                // Inside a button even a label is a hit, so text reaching past the button's rect
                // still presses it.
                if (!see_through || d.control >= 0) out.hits.push_back({d.rect, d.control});
            }
        }
        for (const Object* c : o.children()) screen(*c, {r.x, r.y}, control);
    }

    void world_canvas(const Object& o, const WorldCanvas& canvas) {
        CanvasDraw cd;
        cd.pixels_per_unit = canvas.pixels_per_unit > 0 ? canvas.pixels_per_unit : 100.0f;
        const float k = 1.0f / cd.pixels_per_unit;
        // Canvas y runs down and world y up, hence the negative scale. At 100 pixels per unit,
        // pixel (50, -8) lands at (0.5, 0.08) in the canvas object's space.
        cd.to_world = glm::scale(o.world_matrix(), glm::vec3(k, -k, k));
        cd.position = o.position();
        cd.holder = o.parent();
        world(o, {0, 0}, cd.items);
        if (!cd.items.empty()) out.canvases.push_back(std::move(cd));
    }

    void world(const Object& o, glm::vec2 origin, std::vector<UiDraw>& items) {
        if (!o.active_self() || o.destroy_pending()) return;
        const auto* ui = o.get<UiRect>();
        Rect r{origin.x, origin.y, 0, 0};
        if (ui) {
            r = {origin.x + ui->rect.x, origin.y + ui->rect.y, ui->rect.w, ui->rect.h};
            drawings(o, r, -1, items);
        }
        for (const Object* c : o.children()) world(*c, {r.x, r.y}, items);
    }

    static void drawings(const Object& o, const Rect& r, int control, std::vector<UiDraw>& items) {
        const auto* image = o.get<Image>();
        const auto* picture = o.get<PictureView>();
        // A picture with a width replaces the shape even where the image is disabled, since
        // `enabled` is tested only in the other branch. `d.image` may be null here, and screen()
        // then treats the photo as covering.
        if (picture && picture->picture && picture->picture->width > 0) {
            UiDraw d{UiDraw::photo, r};
            d.picture = picture;
            d.image = image;
            d.control = control;
            items.push_back(d);
        } else if (image && image->enabled && image->color.a > 0.0f && image->fill_amount > 0.0f) {
            UiDraw d{UiDraw::shape, r};
            d.image = image;
            d.control = control;
            items.push_back(d);
        }
        if (const auto* text = o.get<Text>(); text && !text->text.empty() && text->color.a > 0.0f) {
            UiDraw d{UiDraw::label, r};
            d.text = text;
            d.control = control;
            items.push_back(d);
        }
    }
};

// Screen shapes drawn as a named sprite, shown or hidden.
void sprites(const Object& o, glm::vec2 origin, std::vector<UiDraw>& out) {
    // No active_self() test here: sprites in a closed panel are wanted too.
    if (o.destroy_pending() || o.get<WorldCanvas>()) return;
    Rect r{origin.x, origin.y, 0, 0};
    if (const auto* ui = o.get<UiRect>()) {
        r = {origin.x + ui->rect.x, origin.y + ui->rect.y, ui->rect.w, ui->rect.h};
        if (const auto* image = o.get<Image>(); image && !image->sprite.empty())
            out.push_back({UiDraw::shape, r, image});
    }
    for (const Object* c : o.children()) sprites(*c, {r.x, r.y}, out);
}

}  // namespace

void collect_sprites(const Engine& engine, std::vector<UiDraw>& out) {
    out.clear();
    for (const auto& o : engine.objects())
        if (!o->parent()) sprites(*o, {0, 0}, out);
}

void UiScene::collect(const Engine& engine) {
    screen.clear();
    canvases.clear();
    controls.clear();
    control_rects.clear();
    hits.clear();
    Walker w{*this};
    for (const auto& o : engine.objects())
        if (!o->parent()) w.screen(*o, {0, 0}, -1);
}

}  // namespace platform
