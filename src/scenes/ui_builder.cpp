/*
 * Turns rects, colours and captions into engine objects: a helper creates the object under its
 * parent, adds the rect, then what is drawn. ui_button combines the other two, a box behind and a
 * label in front.
 */
#include "scenes/ui_builder.hpp"

namespace scenes {

using platform::Object;

Object& ui_box(platform::Engine& e, Object* parent, std::string name, platform::Rect r, platform::Color c,
               float radius) {
    Object& o = e.create(std::move(name), parent);
    o.add<platform::UiRect>(r);
    // A fully transparent box has no Image component, so get<Image>() needs a box built with a
    // visible colour.
    if (c.a > 0.0f) {
        auto& img = o.add<platform::Image>();
        img.color = c;
        img.corner_radius = radius;
    }
    return o;
}

platform::Text& ui_label(platform::Engine& e, Object* parent, std::string name, platform::Rect r, std::string text,
                         float size, platform::Color c) {
    Object& o = e.create(std::move(name), parent);
    o.add<platform::UiRect>(r);
    auto& t = o.add<platform::Text>(std::move(text), size);
    t.color = c;
    return t;
}

Object& ui_button(platform::Engine& e, Object* parent, ButtonDef def) {
    const platform::Rect r = def.rect;
    // Corner radius is 30% of the height, capped at 40: height 110 gives 33, 150 gives 40.
    Object& o = ui_box(e, parent, std::move(def.name), r, def.color, std::min(r.h * 0.3f, 40.0f));
    o.add<platform::Button>().on_click = std::move(def.action);
    if (!def.caption.empty())
        ui_label(e, &o, o.name() + "_caption", {0, 0, r.w, r.h}, std::move(def.caption), def.caption_size);
    return o;
}

}  // namespace scenes
