/*
 * Flattens the finished level scene into a list of names, each with a yes or no for whether it is
 * set. `level_scene_wires` looks the components up in the engine and passes each one to `wires_of`
 * with a function that names its fields; the cells come from the board's own list instead.
 * `wires_of` puts the component's name in front of the field's name and appends the results to one
 * shared vector. Nothing here changes the scene or stops the game: the caller hands the list to
 * `platform::require_wired`.
 */
#include "scenes/level_wiring.hpp"

#include <string>

#include "audio/SaveCodeUi.hpp"
#include "audio/SettingUi.hpp"
#include "battle/Players.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "profile/GameManager.hpp"
#include "shell/ServerData.hpp"
#include "ui/SellZone.hpp"
#include "ui/SpinPrize.hpp"
#include "ui/TrainingPanel.hpp"
#include "ui/UiManager.hpp"

namespace scenes {

namespace {

// Adds `component` itself and, when it is there, the wires `fields` names on it.
template <class T, class Fields>
void wires_of(std::vector<platform::Wire>& out, const std::string& name, const T* component, Fields fields) {
    // This entry goes in before the null test, so an absent component still leaves a false entry
    // under its own name, and its fields, which cannot be read, add none.
    out.push_back({name, component != nullptr});
    if (!component) return;
    // For the component name "Cadre[3]" and the field "highlight" this appends
    // "Cadre[3].highlight".
    for (const auto& [field, present] : fields(*component)) out.push_back({name + "." + field, present});
}

using Fields = std::vector<std::pair<const char*, bool>>;

// The rows are written by hand: a pointer added to `UiManager` is checked only once it has a row
// here. Each pointer converts to bool, so null becomes false.
Fields screen_fields(const game::UiManager& u) {
    return {{"new_character_monster_panel", u.new_character_monster_panel},
            {"new_character_warrior_panel", u.new_character_warrior_panel},
            {"card_panel", u.card_panel},
            {"ingame", u.ingame},
            {"winpanel", u.winpanel},
            {"lose_panel", u.lose_panel},
            {"game_control", u.game_control},
            {"btn_retr", u.btn_retr},
            {"btn_cadre", u.btn_cadre},
            {"btn_setting", u.btn_setting},
            {"setting_panel", u.setting_panel},
            {"btn_warrior_ads", u.btn_warrior_ads},
            {"btn_warrior_", u.btn_warrior_},
            {"btn_monster_ads", u.btn_monster_ads},
            {"btn_monster_", u.btn_monster_},
            {"LoadingObj", u.LoadingObj},
            {"level_nbr_txt", u.level_nbr_txt},
            {"txt_mmoney", u.txt_mmoney},
            {"txt_coin_monster", u.txt_coin_monster},
            {"txt_coin_warrior", u.txt_coin_warrior},
            {"txt_earning_lose", u.txt_earning_lose},
            {"txt_earning_win", u.txt_earning_win},
            {"cadre_mesh", u.cadre_mesh},
            {"scroll_monster", u.scroll_monster},
            {"scroll_warrior", u.scroll_warrior},
            {"line_monster", u.line_monster},
            {"line_warrior", u.line_warrior},
            {"confetti", u.confetti},
            {"msg_reward_video", u.msg_reward_video},
            {"btn_training", u.btn_training}};
}

// The dotted names reach into the nested `melee` and `archer` members, so a missing label is
// reported as, say, "TrainingPanel.melee.rank".
Fields training_fields(const game::TrainingPanel& t) {
    return {{"panel", t.panel},          {"melee.rank", t.melee.rank},   {"melee.price", t.melee.price},
            {"melee.buy", t.melee.buy},  {"archer.rank", t.archer.rank}, {"archer.price", t.archer.price},
            {"archer.buy", t.archer.buy}};
}

Fields spin_fields(const game::SpinPrize& s) {
    return {{"arrow", s.arrow},
            {"no_thanks_btn", s.no_thanks_btn},
            {"coin_text", s.coin_text},
            {"coins", s.coins},
            {"msg_reward_video", s.msg_reward_video},
            {"claim_control", s.claim_control}};
}

Fields settings_fields(const game::SettingUi& s) {
    return {{"btn_vibra", s.btn_vibra}, {"btn_snd", s.btn_snd}, {"btn_music", s.btn_music}};
}

Fields save_code_fields(const game::SaveCodeUi& s) {
    Fields f = {{"save_panel", s.save_panel},
                {"save_title", s.save_title},
                {"btn_save_replace", s.btn_save_replace},
                {"btn_save_cancel", s.btn_save_cancel},
                {"btn_save_ok", s.btn_save_ok}};
    // `Fields` holds bare `const char*`, so the names must outlive this function. Literals do; a
    // string put together inside the loop would be gone before `wires_of` reads it.
    static constexpr const char* kLines[] = {"save_lines[0]", "save_lines[1]", "save_lines[2]", "save_lines[3]"};
    // Keeps the names in step with the array: a fifth save line without a fifth name stops the
    // build, where the loop would otherwise read past the end of `kLines`.
    static_assert(std::size(kLines) == std::tuple_size_v<decltype(s.save_lines)>);
    for (std::size_t i = 0; i < s.save_lines.size(); ++i) f.push_back({kLines[i], s.save_lines[i] != nullptr});
    return f;
}

Fields promo_fields(const game::ServerData& s) {
    return {{"title", s.title}, {"image_icon", s.image_icon}, {"image_start", s.image_start}};
}

// `list_cadres` counts as wired only when it holds exactly `kSlots` cells. This entry looks at the
// count alone; a null cell shows up as its own false "Cadre[i]" entry in `level_scene_wires`.
Fields board_fields(const game::GameController& g) {
    return {{"cam", g.cam},
            {"enemies_script", g.enemies_script},
            {"players_scripts", g.players_scripts},
            {"sell_zone", g.sell_zone},
            {"list_cadres", g.list_cadres.size() == static_cast<std::size_t>(game::GameManager::kSlots)}};
}

// `build_sell_zone` sets all of these, so a false entry here leads back to that builder.
Fields sell_fields(const game::SellZone& s) {
    return {{"zone", s.zone},
            {"zone_back", s.zone_back},
            {"refund_label", s.refund_label},
            {"board_controls", s.board_controls},
            {"confirm_panel", s.confirm_panel},
            {"confirm_text", s.confirm_text},
            {"confirm_refund", s.confirm_refund}};
}

// The two unit lists pass when they hold at least one element; the elements themselves are not
// looked at.
Fields cell_fields(const game::Cadre& c) {
    return {{"pos", c.pos},
            {"list_dinosaurs", !c.list_dinosaurs.empty()},
            {"list_warriors", !c.list_warriors.empty()},
            {"dinosaur_parent", c.dinosaur_parent},
            {"warriors_parent", c.warriors_parent},
            {"effect_one", c.effect_one},
            {"effect_two", c.effect_two},
            {"highlight", c.highlight}};
}

}  // namespace

// Call it after the last builder has run, as `build_levels_scene` does: a pointer that a later
// builder would set still reads as missing here.
std::vector<platform::Wire> level_scene_wires(const platform::Engine& e) {
    std::vector<platform::Wire> w;
    wires_of(w, "UiManager", e.find_component<game::UiManager>(true), screen_fields);
    wires_of(w, "SpinPrize", e.find_component<game::SpinPrize>(true), spin_fields);
    wires_of(w, "SettingUi", e.find_component<game::SettingUi>(true), settings_fields);
    wires_of(w, "TrainingPanel", e.find_component<game::TrainingPanel>(true), training_fields);
    wires_of(w, "SaveCodeUi", e.find_component<game::SaveCodeUi>(true), save_code_fields);
    wires_of(w, "ServerData", e.find_component<game::ServerData>(true), promo_fields);
    // The lambda must name `Fields` in its return, because a return type cannot be deduced from a
    // bare braced list.
    wires_of(w, "Players", e.find_component<game::Players>(true), [](const game::Players& p) {
        return Fields{{"enemies_script", p.enemies_script}};
    });
    wires_of(w, "SellZone", e.find_component<game::SellZone>(true), sell_fields);
    // Kept in a variable because the cells are reached through it below. `wires_of` accepts a null
    // board, but the loop needs the test.
    const auto* board = e.find_component<game::GameController>(true);
    wires_of(w, "GameController", board, board_fields);
    if (board) {
        // The index in the name is the cell's position in the list. A list that is too short adds
        // no entries for the cells it lacks; the false "GameController.list_cadres" reports that
        // case.
        for (std::size_t i = 0; i < board->list_cadres.size(); ++i)
            wires_of(w, "Cadre[" + std::to_string(i) + "]", board->list_cadres[i], cell_fields);
    }
    return w;
}

}  // namespace scenes
