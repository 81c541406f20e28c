#include "app/driver_state.hpp"

#include <algorithm>

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "platform/ads.hpp"
#include "platform/audio.hpp"
#include "platform/haptics.hpp"
#include "platform/links.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/ui.hpp"
#include "ui/UiManager.hpp"

namespace app {

using nlohmann::ordered_json;
using platform::Engine;
using platform::Object;

const std::vector<const char*>& named_ui_objects() {
    static const std::vector<const char*> names = {
        // the screen controller's objects
        "new_character_monster_panel", "new_character_warrior_panel", "card_panel", "ingame", "winpanel",
        "lose_panel", "game_control", "btn_retr", "btn_cadre", "btn_setting", "setting_panel", "btn_warrior_ads",
        "btn_warrior_", "btn_monster_ads", "btn_monster_", "LoadingObj", "scroll_monster", "scroll_warrior",
        "msg_reward_video",
        // screen labels
        "level_nbr_txt", "txt_mmoney", "txt_coin_monster", "txt_coin_warrior", "txt_earning_lose", "txt_earning_win",
        // controls of the screen
        "btn_fight", "btn_next", "btn_close_card_panel", "btn_show_monsters", "btn_show_warriors",
        "btn_close_new_character_monster_panel", "btn_close_new_character_warrior_panel",
        // settings, reward spin, splash, promotion
        "btn_snd", "btn_vibra", "btn_close", "button_Claim", "no_thanks_btn", "coins", "coin_text", "Bar",
        "privacyPolicy", "MoreGames", "promo_panel", "btn_promo", "btn_open_link", "title"};
    return names;
}

const std::vector<const char*>& named_labels() {
    static const std::vector<const char*> names = {"level_nbr_txt",    "txt_mmoney",      "txt_coin_monster",
                                                   "txt_coin_warrior", "txt_earning_lose", "txt_earning_win",
                                                   "coin_text",        "title"};
    return names;
}

const std::vector<const char*>& named_controls() {
    static const std::vector<const char*> names = {
        "btn_fight", "btn_retr", "btn_next", "btn_cadre", "btn_close_card_panel", "btn_setting", "btn_show_monsters",
        "btn_show_warriors", "btn_monster_", "btn_monster_ads", "btn_warrior_", "btn_warrior_ads",
        "btn_close_new_character_monster_panel", "btn_close_new_character_warrior_panel", "btn_snd", "btn_vibra",
        "btn_close", "button_Claim", "no_thanks_btn", "coins", "privacyPolicy", "MoreGames", "btn_promo",
        "btn_open_link"};
    return names;
}

namespace {

ordered_json profile_json(const platform::Prefs& prefs) {
    ordered_json p = ordered_json::object();
    for (const auto& [key, value] : prefs.all()) {
        if (const int* i = std::get_if<int>(&value))
            p[key] = *i;
        else
            p[key] = std::get<std::string>(value);
    }
    return p;
}

ordered_json rect_json(const platform::Rect& r) { return ordered_json::array({r.x, r.y, r.w, r.h}); }

// One shown unit object: its side, kind, level, health and pose.
template <class Unit>
ordered_json unit_json(const Unit& u, const char* kind, int slot) {
    ordered_json j;
    j["side"] = u.is_enemy ? "enemy" : "player";
    j["kind"] = kind;
    if (slot >= 0) j["slot"] = slot;
    j["level"] = u.level;
    j["health"] = u.health;
    j["max_health"] = u.max_health;
    j["active"] = u.active;
    j["anim"] = u.current_anim;
    const glm::vec3 p = u.object().position();
    j["pos"] = ordered_json::array({p.x, p.y, p.z});
    return j;
}

// Every shown unit: the board's in slot order, then the level group's in child order.
ordered_json units_json(const Engine& e) {
    ordered_json units = ordered_json::array();
    auto* gc = e.find_component<game::GameController>();
    if (!gc) return units;
    for (std::size_t slot = 0; slot < gc->list_cadres.size(); ++slot) {
        const game::Cadre& c = *gc->list_cadres[slot];
        for (const Object* o : c.list_dinosaurs)
            if (o->active_in_hierarchy()) units.push_back(unit_json(*o->get<game::Monster>(), "monster", int(slot)));
        for (const Object* o : c.list_warriors)
            if (o->active_in_hierarchy()) units.push_back(unit_json(*o->get<game::Warrior>(), "warrior", int(slot)));
    }
    if (const Object* group = gc->level_object()) {
        for (const Object* o : group->children()) {
            if (!o->active_in_hierarchy()) continue;
            if (const auto* m = o->get<game::Monster>()) units.push_back(unit_json(*m, "monster", -1));
            if (const auto* w = o->get<game::Warrior>()) units.push_back(unit_json(*w, "warrior", -1));
        }
    }
    return units;
}

}  // namespace

ordered_json build_state(scenes::Session& session, StateCursor& cursor) {
    Engine& e = session.engine();
    ordered_json s;
    s["frame"] = e.frame();
    s["time"] = e.time();
    s["scene"] = e.active_scene_name();
    s["profile"] = profile_json(session.prefs());

    auto* gc = e.find_component<game::GameController>();
    ordered_json flags = ordered_json::object();
    if (gc) {
        flags["game_run"] = gc->game_run;
        flags["game_start"] = gc->game_start;
    }
    s["flags"] = flags;
    s["units"] = units_json(e);
    s["total_coin_in_level"] = game::UiManager::instance ? game::UiManager::instance->total_coin_in_level : 0;

    std::vector<std::string> shown;
    for (const char* name : named_ui_objects())
        if (e.find(name)) shown.emplace_back(name);
    std::sort(shown.begin(), shown.end());
    s["shown"] = shown;

    ordered_json labels = ordered_json::object();
    for (const char* name : named_labels()) {
        if (Object* o = e.find_any(name))
            if (auto* t = o->get<platform::Text>()) labels[name] = t->text;
    }
    s["labels"] = labels;

    s["log"] = session.log().take();
    s["sounds"] = session.audio().take_played();
    const auto& pulses = session.haptics().pulses();
    s["haptics"] = pulses.size() - cursor.pulses;
    cursor.pulses = pulses.size();
    s["vibrations"] = session.haptics().vibrations() - cursor.vibrations;
    cursor.vibrations = session.haptics().vibrations();
    const auto& opened = session.links().opened();
    s["urls"] = std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(cursor.urls), opened.end());
    cursor.urls = opened.size();
    ordered_json ads;
    ads["interstitials"] = session.ads().take_interstitials();
    ads["rewarded_shown"] = session.ads().take_rewarded_shown();
    s["ads"] = ads;

    ordered_json pictures = ordered_json::object();
    for (const char* name : {"image_icon", "image_start"}) {
        pictures[name] = nullptr;
        if (Object* o = e.find_any(name))
            if (auto* v = o->get<platform::PictureView>(); v && v->picture)
                pictures[name] = ordered_json::array({v->picture->width, v->picture->height});
    }
    s["pictures"] = pictures;

    ordered_json screen;
    screen["cells"] = ordered_json::array();
    ordered_json controls = ordered_json::object();
    for (const char* name : named_controls()) {
        Object* o = e.find(name);
        if (!o || !o->get<platform::Button>()) continue;
        if (auto* r = o->get<platform::UiRect>()) controls[name] = rect_json(r->screen_rect());
    }
    screen["controls"] = controls;
    s["screen"] = screen;
    return s;
}

}  // namespace app
