/*
 * Turns the running game into one JSON object for the driver's `state` command, and that object
 * into a line of text. build_state walks the engine once: the counters and profile first, then the
 * board through add_board when a GameController exists, then names, labels, device activity,
 * pictures and screen positions. The table behind named_objects drives every lookup by name, so a
 * name missing there is never reported. Keys come out in the order they are assigned, because
 * ordered_json keeps insertion order. Building a state is not a pure read: it moves the caller's
 * StateCursor, so the same cursor has to be passed from one call to the next.
 */
#include "app/driver_state.hpp"

#include <algorithm>

#include "battle/Enemies.hpp"
#include "battle/ManageLevel.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/ads.hpp"
#include "devices/audio.hpp"
#include "devices/haptics.hpp"
#include "devices/links.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "runtime/pointer_router.hpp"
#include "runtime/ui.hpp"
#include "runtime/ui_scene.hpp"
#include "ui/Guide.hpp"
#include "ui/SellZone.hpp"
#include "ui/UiManager.hpp"

namespace app {

using nlohmann::ordered_json;
using platform::Engine;
using platform::Object;

// One row per name the state and `tap` know. Every row but the pictures is
// reported in `shown`; labels and controls keep this order in `labels` and
// `screen.controls`.
std::span<const NamedObject> named_objects() {
    using K = NameKind;
    // The array is static because the caller gets a span into it; an ordinary local would be gone
    // by the time the span is read.
    static const NamedObject rows[] = {
        // the screen controller's panels and groups
        {"new_character_monster_panel", K::object},
        {"new_character_warrior_panel", K::object},
        {"card_panel", K::object},
        {"ingame", K::object},
        {"winpanel", K::object},
        {"lose_panel", K::object},
        {"game_control", K::object},
        {"setting_panel", K::object},
        {"LoadingObj", K::object},
        {"scroll_monster", K::object},
        {"scroll_warrior", K::object},
        {"msg_reward_video", K::object},
        {"guide_hand", K::object},
        {"guide_glow", K::object},
        {"guide_caption", K::object},
        {"sell_zone", K::object},
        {"sell_confirm_panel", K::object},
        {"training_panel", K::object},
        // screen labels
        {"level_nbr_txt", K::label},
        {"txt_mmoney", K::label},
        {"txt_coin_monster", K::label},
        {"txt_coin_warrior", K::label},
        {"txt_earning_lose", K::label},
        {"txt_earning_win", K::label},
        {"txt_video_price_monster", K::label},
        {"txt_video_price_warrior", K::label},
        {"txt_sell_refund", K::label},
        {"txt_sell_confirm", K::label},
        {"txt_sell_confirm_refund", K::label},
        {"txt_rank_melee", K::label},
        {"txt_rank_archer", K::label},
        {"txt_train_price_melee", K::label},
        {"txt_train_price_archer", K::label},
        // controls of the screen
        {"btn_fight", K::control},
        {"btn_retr", K::control},
        {"btn_retry", K::control},
        {"btn_next", K::control},
        {"btn_cadre", K::control},
        {"btn_close_card_panel", K::control},
        {"btn_setting", K::control},
        {"btn_show_monsters", K::control},
        {"btn_show_warriors", K::control},
        {"btn_monster_", K::control},
        {"btn_monster_ads", K::control},
        {"btn_warrior_", K::control},
        {"btn_warrior_ads", K::control},
        {"btn_close_new_character_monster_panel", K::control},
        {"btn_close_new_character_warrior_panel", K::control},
        {"btn_sell_confirm", K::control},
        {"btn_sell_keep", K::control},
        {"btn_training", K::control},
        {"btn_train_melee", K::control},
        {"btn_train_archer", K::control},
        {"btn_close_training", K::control},
        // settings, reward spin, splash, promotion
        {"btn_snd", K::control},
        {"btn_vibra", K::control},
        {"btn_close", K::control},
        {"btn_music", K::control},
        {"btn_export", K::control},
        {"btn_import", K::control},
        {"save_panel", K::object},
        {"save_title", K::label},
        {"save_line1", K::label},
        {"save_line2", K::label},
        {"save_line3", K::label},
        {"save_line4", K::label},
        {"btn_save_replace", K::control},
        {"btn_save_cancel", K::control},
        {"btn_save_ok", K::control},
        {"button_Claim", K::control},
        {"no_thanks_btn", K::control},
        {"coins", K::control},
        {"spin_msg_reward_video", K::object},
        {"privacyPolicy", K::control},
        {"MoreGames", K::control},
        {"btn_promo", K::control},
        {"btn_open_link", K::control},
        {"coin_text", K::label},
        {"title", K::label},
        {"Bar", K::object},
        {"promo_panel", K::object},
        // picture views
        {"image_icon", K::picture},
        {"image_start", K::picture},
    };
    return rows;
}

namespace {

// Copies every stored preference with its own type, so a number stays a JSON number and is not
// quoted.
ordered_json profile_json(const platform::Prefs& prefs) {
    // Starting from an explicit object makes an empty store print as {}; a default-constructed
    // value would print as null.
    ordered_json p = ordered_json::object();
    for (const auto& [key, value] : prefs.all()) {
        // Two types are expected here, int and string. std::get throws on any other alternative,
        // so a new preference type needs a branch of its own.
        if (const int* i = std::get_if<int>(&value))
            p[key] = *i;
        else
            p[key] = std::get<std::string>(value);
    }
    return p;
}

// The order is x, y, width, height, not two corners.
ordered_json rect_json(const platform::Rect& r) { return ordered_json::array({r.x, r.y, r.w, r.h}); }

ordered_json vec_json(const glm::vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }

// Finds a cell by pointer identity and returns its index in list_cadres, the slot number used
// throughout the state; the third cell gives 2. A cell outside the list, or a null one, that
// matches no entry gives -1.
int slot_of(const game::GameController& gc, const game::Cadre* c) {
    auto it = std::find(gc.list_cadres.begin(), gc.list_cadres.end(), c);
    return it == gc.list_cadres.end() ? -1 : static_cast<int>(it - gc.list_cadres.begin());
}

// The slot of the cell whose level object carries the unit, or -1.
template <class Unit>
int slot_of_unit(const game::GameController& gc, const Unit* u) {
    // A null unit has no parent to ask for, so it must be answered before the next line
    // dereferences it.
    if (!u) return -1;
    // Only the direct parent counts. A unit hanging one level deeper, or under the level itself,
    // matches no cell and gets -1.
    const platform::Object* holder = u->object().parent();
    for (std::size_t i = 0; i < gc.list_cadres.size(); ++i) {
        const game::Cadre& c = *gc.list_cadres[i];
        if (holder == c.dinosaur_parent || holder == c.warriors_parent) return static_cast<int>(i);
    }
    return -1;
}

// One body serves Monster and Warrior, which have to keep the same field names: level, health,
// max_health, active and current_anim.
template <class Unit>
ordered_json unit_json(const char* side, const char* kind, int slot, const Unit& u) {
    ordered_json j;
    j["side"] = side;
    j["kind"] = kind;
    // A negative slot means the unit stands on no cell and prints as null, while 0 is a real cell
    // and prints as 0. Both branches are wrapped in ordered_json because the conditional needs one
    // common type.
    j["slot"] = slot < 0 ? ordered_json(nullptr) : ordered_json(slot);
    j["level"] = u.level;
    j["name"] = u.object().name();
    j["health"] = u.health;
    j["max_health"] = u.max_health;
    j["active"] = u.active;
    j["anim"] = u.current_anim;
    j["pos"] = vec_json(u.object().position());
    return j;
}

// board, free, players, enemies and units, from the board controller and the sides.
void add_board(ordered_json& s, const game::GameController& gc) {
    // Both are made arrays up front so that an empty board or an empty field prints as [] and not
    // null.
    ordered_json board = ordered_json::array();
    ordered_json units = ordered_json::array();
    for (std::size_t i = 0; i < gc.list_cadres.size(); ++i) {
        // Every entry of list_cadres is dereferenced without a test, so the list must hold no null
        // cells.
        const game::Cadre& c = *gc.list_cadres[i];
        ordered_json cell;
        cell["slot"] = i;
        // The monster flag is tested first, here and in the level line below, so kind and level
        // speak of the same unit. With neither flag set the cell reads "none" at level 0.
        cell["kind"] = c.has_din ? "monster" : c.has_warrior ? "warrior" : "none";
        cell["level"] = c.has_din ? game::to_int(c.monster_type) : c.has_warrior ? game::to_int(c.warrior_type) : 0;
        board.push_back(cell);
        // A cell carries lists of unit objects, and just those active in the hierarchy that have
        // the matching component are reported. The slot is the loop index, so no search by parent
        // is needed.
        for (const platform::Object* o : c.list_dinosaurs)
            if (o->active_in_hierarchy())
                if (auto* m = o->get<game::Monster>()) units.push_back(unit_json("player", "monster", static_cast<int>(i), *m));
        for (const platform::Object* o : c.list_warriors)
            if (o->active_in_hierarchy())
                if (auto* w = o->get<game::Warrior>()) units.push_back(unit_json("player", "warrior", static_cast<int>(i), *w));
    }
    s["board"] = board;
    // What each cell tells the dragging player: "move", "merge", "no" or
    // "none"; over the sell zone the dragged unit's own cell reads "sell".
    ordered_json drop = ordered_json::array();
    // One entry a cell in list_cadres order, so drop[i] belongs to board[i].
    for (const game::Cadre* c : gc.list_cadres) {
        using Cue = game::Cadre::DropCue;
        const Cue cue = c->drop_cue();
        // This test comes before the cell's own cue and replaces it. Just the cell whose object is
        // clicked_object reads "sell"; the others keep their cue even while the pointer is over
        // the zone.
        if (gc.over_sell_zone() && &c->object() == gc.clicked_object)
            drop.push_back("sell");
        else
            drop.push_back(cue == Cue::move ? "move" : cue == Cue::merge ? "merge" : cue == Cue::refuse ? "no" : "none");
    }
    s["drop"] = drop;
    // The sell zone: shown while a unit is held, where it is on the reference
    // screen, the refund a drop there pays, and whether that drop asks first.
    ordered_json sell;
    // The zone may be null. Each field below checks for that, and the object then reads shown
    // false, refund 0, confirm false and rect null.
    const game::SellZone* zone = gc.sell_zone;
    sell["shown"] = zone && zone->shown();
    sell["over"] = gc.over_sell_zone();
    // The refund is asked for only while the zone is shown; otherwise 0 is reported, whatever the
    // zone held last.
    sell["refund"] = zone && zone->shown() ? zone->refund() : 0;
    sell["confirm"] = zone && zone->shown() && zone->asks();
    // Unlike refund and confirm, the rectangle does not depend on the zone being shown: it is
    // given whenever the zone has an object with a UiRect.
    const auto* rect = zone && zone->zone ? zone->zone->get<platform::UiRect>() : nullptr;
    sell["rect"] = rect ? rect_json(rect->screen_rect()) : ordered_json(nullptr);
    s["sell"] = sell;
    ordered_json free = ordered_json::array();
    // The slots follow the order of list_empty_cadres and are not sorted, so a reader must not
    // expect them to ascend.
    for (const game::Cadre* c : gc.list_empty_cadres) free.push_back(slot_of(gc, c));
    s["free"] = free;
    ordered_json players;
    players["monsters"] = ordered_json::array();
    players["warriors"] = ordered_json::array();
    // Without a Players object both lists stay in the output, empty. A unit that sits on no cell
    // appears in them as the number -1, whereas its entry in `units` would have a null slot.
    if (const game::Players* p = gc.players_scripts) {
        for (const game::Monster* m : p->list_active_monsters) players["monsters"].push_back(slot_of_unit(gc, m));
        for (const game::Warrior* w : p->list_active_warriors) players["warriors"].push_back(slot_of_unit(gc, w));
    }
    s["players"] = players;
    ordered_json enemies;
    // Enemies are given as counts only; where they stand and how they fare is in `units`.
    enemies["monsters"] = gc.enemies_script ? gc.enemies_script->list_active_monsters.size() : 0;
    enemies["warriors"] = gc.enemies_script ? gc.enemies_script->list_active_warriors.size() : 0;
    s["enemies"] = enemies;
    // Only direct children of the level object are looked at, and children that are neither
    // Monster nor Warrior are passed over. Slot -1 makes unit_json print null, since enemies own
    // no cell.
    if (const platform::Object* level = gc.level_object()) {
        for (const platform::Object* o : level->children()) {
            if (!o->active_in_hierarchy()) continue;
            if (auto* m = o->get<game::Monster>()) units.push_back(unit_json("enemy", "monster", -1, *m));
            else if (auto* w = o->get<game::Warrior>()) units.push_back(unit_json("enemy", "warrior", -1, *w));
        }
    }
    // Assigned last because the assignment copies the array: units appended afterwards would not
    // reach the output. Player units come before enemies, in slot order.
    s["units"] = units;
}

}  // namespace

// Indent -1 keeps the object on a single line, and a newline inside a string is escaped, so one
// call gives exactly one line. The `replace` handler matters because the default one throws on bad
// UTF-8.
std::string json_line(const ordered_json& j) {
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The statement order below is the key order readers see, so moving a block changes the printed
// line even when its values stay the same.
ordered_json build_state(scenes::Session& session, StateCursor& cursor) {
    Engine& e = session.engine();
    ordered_json s;
    s["frame"] = e.frame();
    s["time"] = e.time();
    s["scene"] = e.active_scene_name();
    s["profile"] = profile_json(session.prefs());

    // A scene without a GameController leaves out board, drop, sell, free, players, enemies and
    // units altogether, while `flags` is still printed as {}.
    auto* gc = e.find_component<game::GameController>();
    ordered_json flags = ordered_json::object();
    if (gc) {
        add_board(s, *gc);
        flags["game_run"] = gc->game_run;
        flags["game_start"] = gc->game_start;
        flags["can_move"] = gc->can_move;
    }
    s["flags"] = flags;
    // No guide in the scene and a guide at step none print the same name.
    const auto* guide = e.find_component<game::Guide>();
    s["guide"] = game::Guide::name(guide ? guide->step() : game::Guide::Step::none);
    // The splash scene has no level screen: its state reports no earnings.
    s["total_coin_in_level"] = game::UiManager::instance ? game::UiManager::instance->total_coin_in_level : 0;

    std::vector<std::string> shown;
    for (const NamedObject& n : named_objects())
        if (n.kind != NameKind::picture && e.find(n.name)) shown.emplace_back(n.name);
    // Sorting frees `shown` from the order of the table. The comparison is by byte, so capitals
    // come first: "Bar" and "LoadingObj" precede "btn_fight".
    std::sort(shown.begin(), shown.end());
    s["shown"] = shown;

    // Labels are looked up with find_any where `shown` uses find, so the two lists need not agree.
    // A name with no object, or an object without a Text, is left out rather than printed empty.
    ordered_json labels = ordered_json::object();
    for (const NamedObject& n : named_objects()) {
        if (n.kind != NameKind::label) continue;
        if (Object* o = e.find_any(n.name))
            if (auto* t = o->get<platform::Text>()) labels[n.name] = t->text;
    }
    s["labels"] = labels;

    s["log"] = session.log().take();
    s["sounds"] = session.audio().take_played();
    // The counter runs on and the cursor holds its value at the last state: with the cursor at 3
    // and the counter at 5 this prints 2, and the cursor becomes 5. The subtraction is unsigned,
    // so a cursor ahead of the counter would give a huge number.
    s["haptics"] = session.haptics().pulse_count() - cursor.pulses;
    cursor.pulses = session.haptics().pulse_count();
    s["vibrations"] = session.haptics().vibrations() - cursor.vibrations;
    cursor.vibrations = session.haptics().vibrations();
    // The old cursor marks where the new links begin, so it must be read here before the next line
    // moves it.
    s["urls"] = session.links().opened_since(cursor.urls);
    cursor.urls = session.links().opened_count();
    ordered_json ads;
    ads["interstitials"] = session.ads().take_interstitials();
    ads["rewarded_shown"] = session.ads().take_rewarded_shown();
    ads["interstitials_shown"] = session.ads().take_interstitials_shown();
    s["ads"] = ads;

    ordered_json pictures = ordered_json::object();
    for (const NamedObject& n : named_objects()) {
        if (n.kind != NameKind::picture) continue;
        // Null goes in first so that every picture name has a key, even when its object, view or
        // picture is absent. A loaded picture replaces it with [width, height].
        pictures[n.name] = nullptr;
        if (Object* o = e.find_any(n.name))
            if (auto* v = o->get<platform::PictureView>(); v && v->picture)
                pictures[n.name] = ordered_json::array({v->picture->width, v->picture->height});
    }
    s["pictures"] = pictures;

    ordered_json screen;
    screen["cells"] = ordered_json::array();
    // Without a controller or its camera there is nothing to project with, and `cells` stays an
    // empty array.
    if (gc && gc->cam) {
        for (const game::Cadre* c : gc->list_cadres) {
            // The anchor is the cell's `pos` object when it has one, otherwise the cell's own
            // position. Only x and y of the projected point are printed.
            const glm::vec3 p = gc->cam->world_to_screen_point(c->pos ? c->pos->position() : c->object().position());
            screen["cells"].push_back(ordered_json::array({p.x, p.y}));
        }
    }
    // Only the controls a press at their centre reaches, the ones `tap` clicks.
    platform::UiScene ui;
    // The scene is collected afresh for each state and has to be filled before the loop, because
    // `reaches` judges every button against it.
    ui.collect(e);
    ordered_json controls = ordered_json::object();
    for (const NamedObject& n : named_objects()) {
        if (n.kind != NameKind::control) continue;
        Object* o = e.find(n.name);
        const auto* b = o ? o->get<platform::Button>() : nullptr;
        // A control can be listed in `shown` and still be missing here, for instance when its
        // object has no Button or a press would not reach it.
        if (!b || !platform::PointerRouter::reaches(ui, *b)) continue;
        if (auto* r = o->get<platform::UiRect>()) controls[n.name] = rect_json(r->screen_rect());
    }
    screen["controls"] = controls;
    s["screen"] = screen;
    return s;
}

}  // namespace app
