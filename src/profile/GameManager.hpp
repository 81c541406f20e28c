#pragma once
// The player's profile: the only reader and writer of the preference store.
// Holds no copy of any value: every getter reads the store and every setter
// writes it at once. A process-wide singleton that survives scene loads; a later
// copy destroys itself but still runs the first-run check (the reset relies on it).
#include <string>

#include "economy/prices.hpp"
#include "economy/refunds.hpp"
#include "economy/training.hpp"
#include "runtime/scene.hpp"
#include "savecode/save_code.hpp"

namespace game {

class GameManager : public platform::Behaviour {
public:
    static GameManager* instance;  // the surviving manager; null until the first is created
    // `instance` for code that cannot run without a profile: a programming error
    // (with a message, not a null dereference) before the first manager exists.
    static GameManager& current();

    ~GameManager() override;
    void awake() override;
    void update() override;  // developer keys U, R, M, N, in a development run only

    int getlevel() const;
    void setLevel(int lv);
    // The next level (a won level, the next-level control); stays at the top
    // once there. The store hears that there is progress to keep.
    void advance_level();
    int getcoin() const;
    void setcoin(int nbr);
    int get_actual_coin_monster() const;
    void set_actual_coin_monster(int nbr);
    int get_actual_coin_warrior() const;
    void set_actual_coin_warrior(int nbr);
    int get_count_active_monster() const;
    void set_count_active_monster(int nbr);
    int get_count_active_warrior() const;
    void set_count_active_warrior(int nbr);
    int get_sound() const;
    void set_sound(int sd);
    int get_vibration() const;
    void set_vibration(int vb);
    std::string get_name_from_server() const;
    void set_name_from_server(const std::string& name);
    std::string get_ID_from_server() const;
    void set_ID_from_server(const std::string& id);

    // The first-session guide's finished steps, a mask of Guide::Step bits; -1
    // when the profile predates the guide (the key is absent).
    int get_guide_steps() const;
    void set_guide_steps(int mask);

    // Training ranks, one per kind (`rank_melee`, `rank_archer`). Absent reads
    // 0; a stored value below 0 or above the most ranks any data file may
    // offer reads as the nearest of them (the track's own top is the
    // training's to apply). A purchase stores the new rank and the balance
    // after its price in one durable write.
    int get_rank(economy::Track track) const;
    void save_rank_purchase(economy::Track track, int rank, int balance);

    int get_save_monster(int index) const;
    void set_save_monster(int index, int type);
    int get_save_warrior(int index) const;
    void set_save_warrior(int index, int type);
    // What the unit on a slot cost in coins (economy/refunds.hpp); kUnknownCost
    // while the key is absent (a save from before costs were kept). A negative
    // cost (unknown, or no unit) removes the key.
    int get_save_cost(int index) const;
    void set_save_cost(int index, int coins);
    void save_monster_details();  // all fifteen melee slots to 0
    void save_warrior_details();  // all fifteen ranged slots to 0

    void onstartfirsttime();
    void resetall();

    // ---- the music switch and the save as a code
    // The music switch: 1 = on, any other value off. Absent reads as on, so a
    // profile from before the switch keeps its music.
    int get_music() const;
    void set_music(int on);
    // This profile as a save code: the keys of savecode::save_keys() it holds.
    [[nodiscard]] std::string export_save_code() const;
    // What a player sees of a save before choosing it: the level as the
    // screen shows it (counted from 1) and the coin balance.
    struct SaveSummary {
        int level = 1;
        int coins = 0;
    };
    [[nodiscard]] static SaveSummary summary_of(const savecode::Save& save);
    [[nodiscard]] SaveSummary summary() const;
    // Replaces this profile's save with a decoded code's, in one durable
    // write: every key of the table is written, or deleted where the code has
    // none; the device's own keys stay. Then the active scene loads again.
    void import_save(const savecode::Save& save);

    static constexpr int kSlots = 15;  // board cells, slots 0..14
    static constexpr int kBasePrice = economy::kBasePrice;  // a unit's price before any purchase

private:
    void reload_active_scene();
};

}  // namespace game
