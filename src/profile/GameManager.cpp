#include "profile/GameManager.hpp"

#include <algorithm>
#include <array>

#include "runtime/checks.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "profile/amounts.hpp"

namespace game {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::current() {
    return platform::require(instance, "no GameManager: the profile is used before a scene made one");
}

namespace {

// The spelling is part of stored profiles: change it and an existing profile looks new, so its
// progress is overwritten with the defaults.
constexpr const char* kFirstTime = "firsttime_genaral";
constexpr const char* kGuideSteps = "guide_steps";

// The three keys of a board slot: its melee level, its ranged level and what
// its unit cost.
enum class SlotKey { monster, warrior, cost };
constexpr const char* kSlotPrefixes[] = {"monster_type", "warrior_type", "cost_type"};

const char* rank_key(economy::Track t) { return t == economy::Track::melee ? "rank_melee" : "rank_archer"; }

// Prefix + slot in plain decimal. The board's keys are built once, and a copy
// of one fits the short-string buffer, so a board save allocates no key
// strings.
std::string slot_key(SlotKey kind, int index) {
    static const auto keys = [] {
        std::array<std::array<std::string, GameManager::kSlots>, std::size(kSlotPrefixes)> k;
        for (std::size_t p = 0; p < k.size(); ++p)
            for (int i = 0; i < GameManager::kSlots; ++i)
                k[p][static_cast<std::size_t>(i)] = kSlotPrefixes[p] + std::to_string(i);
        return k;
    }();
    const auto p = static_cast<std::size_t>(kind);
    if (index >= 0 && index < GameManager::kSlots) return keys[p][static_cast<std::size_t>(index)];
    // Out-of-board slots are not expected; they still name a key of their own.
    return kSlotPrefixes[p] + std::to_string(index);
}

}  // namespace

GameManager::~GameManager() {
    // A duplicate's destruction must leave the surviving manager registered.
    if (instance == this) instance = nullptr;
}

void GameManager::awake() {
    if (instance != nullptr && instance != this) {
        // The check below still uses this object, so destroy() must not free it on the spot.
        engine().destroy(object());
    } else {
        instance = this;
        object().survives_loads = true;
    }
    // Runs for a duplicate too: after a reset the survivor does not awake again, so the reloaded
    // scene's copy is what writes the defaults.
    onstartfirsttime();
}

void GameManager::update() {
    // The keys change the profile without a question: a player never has them.
    if (instance != this || !engine().developer_keys()) return;
    platform::Input& in = engine().input();
    if (in.key_down('U')) {
        setcoin(5000);
        reload_active_scene();
    }
    if (in.key_down('R')) resetall();
    if (in.key_down('M')) {
        set_count_active_warrior(saturating_add(get_count_active_warrior(), 1));
        engine().log().info(std::to_string(get_count_active_warrior()));
        reload_active_scene();
    }
    if (in.key_down('N')) {
        advance_level();
        reload_active_scene();
    }
}

void GameManager::reload_active_scene() { engine().load_scene(engine().active_scene_index()); }

int GameManager::getlevel() const { return engine().prefs().get_int("level_general"); }
void GameManager::setLevel(int lv) { engine().prefs().set_int("level_general", lv); }
// A level won is the first progress a player would mind losing: the moment
// for a store that its platform may clear to ask to be kept.
void GameManager::advance_level() {
    setLevel(saturating_add(getlevel(), 1));
    engine().prefs().progress_made();
}
// A stored balance below zero, or a price below the base price, reads as the
// nearest sound value (a purchase must never pay the player); the store keeps
// what was written.
int GameManager::getcoin() const { return std::max(0, engine().prefs().get_int("coin")); }
void GameManager::setcoin(int nbr) { engine().prefs().set_int("coin", nbr); }
int GameManager::get_actual_coin_monster() const { return std::max(kBasePrice, engine().prefs().get_int("coin_monster")); }
void GameManager::set_actual_coin_monster(int nbr) { engine().prefs().set_int("coin_monster", nbr); }
int GameManager::get_actual_coin_warrior() const { return std::max(kBasePrice, engine().prefs().get_int("coin_warrior")); }
void GameManager::set_actual_coin_warrior(int nbr) { engine().prefs().set_int("coin_warrior", nbr); }
int GameManager::get_count_active_monster() const { return engine().prefs().get_int("count_monster"); }
void GameManager::set_count_active_monster(int nbr) { engine().prefs().set_int("count_monster", nbr); }
int GameManager::get_count_active_warrior() const { return engine().prefs().get_int("count_warrior"); }
void GameManager::set_count_active_warrior(int nbr) { engine().prefs().set_int("count_warrior", nbr); }
int GameManager::get_sound() const { return engine().prefs().get_int("sound"); }
void GameManager::set_sound(int sd) { engine().prefs().set_int("sound", sd); }
int GameManager::get_vibration() const { return engine().prefs().get_int("vibration"); }
void GameManager::set_vibration(int vb) { engine().prefs().set_int("vibration", vb); }
std::string GameManager::get_name_from_server() const { return engine().prefs().get_string("name_server"); }
void GameManager::set_name_from_server(const std::string& name) { engine().prefs().set_string("name_server", name); }
std::string GameManager::get_ID_from_server() const { return engine().prefs().get_string("ID_server"); }
void GameManager::set_ID_from_server(const std::string& id) { engine().prefs().set_string("ID_server", id); }

int GameManager::get_save_monster(int index) const { return engine().prefs().get_int(slot_key(SlotKey::monster, index)); }
void GameManager::set_save_monster(int index, int type) { engine().prefs().set_int(slot_key(SlotKey::monster, index), type); }
int GameManager::get_guide_steps() const {
    const platform::Prefs& p = engine().prefs();
    return p.has_key(kGuideSteps) ? p.get_int(kGuideSteps) : -1;
}
void GameManager::set_guide_steps(int mask) { engine().prefs().set_int(kGuideSteps, mask); }

int GameManager::get_save_warrior(int index) const { return engine().prefs().get_int(slot_key(SlotKey::warrior, index)); }
void GameManager::set_save_warrior(int index, int type) { engine().prefs().set_int(slot_key(SlotKey::warrior, index), type); }

// A stored cost below zero (a hand-edited store) is as unknown as an absent one.
int GameManager::get_save_cost(int index) const {
    const platform::Prefs& p = engine().prefs();
    const std::string key = slot_key(SlotKey::cost, index);
    return p.has_key(key) ? std::max(economy::kUnknownCost, p.get_int(key)) : economy::kUnknownCost;
}
void GameManager::set_save_cost(int index, int coins) {
    platform::Prefs& p = engine().prefs();
    const std::string key = slot_key(SlotKey::cost, index);
    if (coins < 0) {
        if (p.has_key(key)) p.delete_key(key);
        return;
    }
    p.set_int(key, coins);
}

int GameManager::get_rank(economy::Track track) const {
    return std::clamp(engine().prefs().get_int(rank_key(track)), 0, economy::kMaxRank);
}
void GameManager::save_rank_purchase(economy::Track track, int rank, int balance) {
    platform::Prefs& p = engine().prefs();
    const platform::PrefsBatch one_write(p);  // never a rank without its price paid, nor the price without the rank
    p.set_int(rank_key(track), rank);
    p.set_int("coin", balance);
}

void GameManager::save_monster_details() {
    // Despite the method's name, this wipes the saved monsters instead of recording the current
    // ones.
    for (int i = 0; i < kSlots; ++i) set_save_monster(i, 0);
}

void GameManager::save_warrior_details() {
    for (int i = 0; i < kSlots; ++i) set_save_warrior(i, 0);
}

// The defaults are one durable write with the marker last: a first launch
// killed part-way leaves no marker, so the next launch writes them all again,
// and a store that makes each key durable on its own still never holds the
// marker without the rest (with it, a later start writes nothing, and a
// player left with no units and no coins could never win a fight).
void GameManager::onstartfirsttime() {
    platform::Prefs& p = engine().prefs();
    if (p.has_key(kFirstTime)) return;
    const platform::PrefsBatch one_write(p);
    p.set_int("level_general", 0);
    p.set_int("coin", 0);
    p.set_int("count_warrior", 1);
    p.set_int("count_monster", 1);
    p.set_int("coin_warrior", kBasePrice);
    p.set_int("coin_monster", kBasePrice);
    p.set_int("sound", 1);
    p.set_int("vibration", 1);
    p.set_string("name_server", "none");
    p.set_string("ID_server", "none");
    p.set_int(kGuideSteps, 0);
    p.set_int(rank_key(economy::Track::melee), 0);
    p.set_int(rank_key(economy::Track::archer), 0);
    save_monster_details();
    save_warrior_details();
    set_save_monster(2, 1);
    set_save_warrior(12, 1);
    // A reset leaves no cost behind, and the two units a new player is given are free.
    for (int i = 0; i < kSlots; ++i) set_save_cost(i, economy::kUnknownCost);
    set_save_cost(2, 0);
    set_save_cost(12, 0);
    p.set_int(kFirstTime, 0);
}

void GameManager::resetall() {
    // Everything else stays stored until the first-run check overwrites it, so the marker must go
    // before the reload.
    engine().prefs().delete_key(kFirstTime);
    reload_active_scene();
}

// ---- the music switch and the save as a code

namespace {
constexpr const char* kMusic = "music";
}  // namespace

int GameManager::get_music() const {
    const platform::Prefs& p = engine().prefs();
    return p.has_key(kMusic) ? p.get_int(kMusic) : 1;
}
void GameManager::set_music(int on) { engine().prefs().set_int(kMusic, on); }

std::string GameManager::export_save_code() const {
    savecode::Save save;
    const platform::Prefs& p = engine().prefs();
    for (const auto& [key, value] : p.all()) {
        if (const int* i = std::get_if<int>(&value))
            save.emplace(key, *i);
        else
            save.emplace(key, std::get<std::string>(value));
    }
    return savecode::encode(save);
}

GameManager::SaveSummary GameManager::summary_of(const savecode::Save& save) {
    const auto number = [&](std::string_view key) {
        const auto it = save.find(key);
        const auto* v = it == save.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
        return v ? *v : 0;
    };
    return {.level = saturating_add(std::max(0, number("level_general")), 1), .coins = std::max(0, number("coin"))};
}

GameManager::SaveSummary GameManager::summary() const {
    return {.level = saturating_add(std::max(0, getlevel()), 1), .coins = getcoin()};
}

// One write for the whole save, with the first-run marker last, as at a first
// launch: a store that makes each key durable on its own never holds the
// marker before the rest.
void GameManager::import_save(const savecode::Save& save) {
    platform::Prefs& p = engine().prefs();
    {
        const platform::PrefsBatch one_write(p);
        for (const bool marker : {false, true}) {
            for (const savecode::KeyRow& row : savecode::save_keys()) {
                if ((row.name == kFirstTime) != marker) continue;
                const auto it = save.find(row.name);
                if (it == save.end())
                    p.delete_key(row.name);
                else if (const auto* i = std::get_if<std::int32_t>(&it->second))
                    p.set_int(row.name, *i);
                else
                    p.set_string(row.name, std::get<std::string>(it->second));
            }
        }
    }
    const SaveSummary s = summary_of(save);
    engine().log().info("save imported: LEVEL" + std::to_string(s.level) + ", " + std::to_string(s.coins) + " coins");
    reload_active_scene();
}

}  // namespace game
