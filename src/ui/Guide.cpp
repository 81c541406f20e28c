/*
 * Chooses one hint per frame for a new player and animates a hand, and for buttons a glow, to show
 * it. update() gathers the finished steps as a bit mask, records it in the profile, asks next_step
 * for the first open step that is possible now, and draws that step as a drag or a pulse. The mask
 * is cached against the store's revision and the fight flag, so anything new that feeds it must
 * change one of those two. The board queries serve both the choice and the drawing, which keeps
 * them in agreement.
 */
#include "ui/Guide.hpp"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/prefs.hpp"
#include "economy/prices.hpp"
#include "profile/GameManager.hpp"
#include "runtime/engine.hpp"
#include "ui/TrainingPanel.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

// Equals 7: the bits of merge, fight and buy in Guide::Step.
constexpr int kFirstMoves = 1 | 2 | 4;  // what a profile older than the guide knows: not selling, not training
constexpr double kDragLoop = 2.4;     // s: press, carry, hold, rest
constexpr double kPulseLoop = 1.1;    // s of one pulse of a control's glow
constexpr float kGlowMargin = 16.0f;  // reference px the glow reaches past its control

int bit(Guide::Step s) { return static_cast<int>(s); }

// Eases in and out, with zero speed at both ends: 0.25 gives about 0.16, 0.5 gives 0.5, and input
// outside 0..1 is held at the ends.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::vec2 anchor_on_screen(const platform::Camera& cam, const Cadre& c) {
    const glm::vec3 p = cam.world_to_screen_point(c.pos ? c.pos->position() : c.object().position());
    return {p.x, p.y};
}

}  // namespace

const char* Guide::name(Step s) {
    switch (s) {
        case Step::merge: return "merge";
        case Step::fight: return "fight";
        case Step::buy: return "buy";
        case Step::sell: return "sell";
        case Step::train: return "train";
        case Step::none: break;
    }
    return "none";
}

// A profile without a mask yields a negative number here, which differs from any worked-out mask,
// so the first record() writes a real one.
void Guide::start() {
    board_ = engine().find_component<GameController>();
    recorded_ = GameManager::current().get_guide_steps();
}

int Guide::done_mask() {
    const std::uint64_t revision = engine().prefs().revision();
    const bool started = board_ && board_->game_start;
    // The initial revision is all ones, which makes the first call compute. Later frames reuse
    // done_ until the store is written or the fight flag flips.
    if (revision != done_revision_ || started != done_fight_started_) {
        done_ = work_out_done_mask();
        done_revision_ = revision;
        done_fight_started_ = started;
    }
    return done_;
}

// Starts from the stored mask and only adds bits, so a finished step cannot reopen when the
// evidence for it goes away, as when a fight ends.
int Guide::work_out_done_mask() const {
    const GameManager& gm = GameManager::current();
    int done = gm.get_guide_steps();
    if (done < 0) done = gm.getlevel() > 0 ? kFirstMoves : 0;  // a profile older than the guide
    if (gm.get_count_active_monster() > 1 || gm.get_count_active_warrior() > 1) done |= bit(Step::merge);
    if (gm.getlevel() > 0 || (board_ && board_->game_start)) done |= bit(Step::fight);
    if (gm.get_actual_coin_monster() > economy::kBasePrice || gm.get_actual_coin_warrior() > economy::kBasePrice)
        done |= bit(Step::buy);
    if (board_ && board_->sales() > 0) done |= bit(Step::sell);  // a sale writes the store, so this is seen
    if (gm.get_rank(economy::Track::melee) > 0 || gm.get_rank(economy::Track::archer) > 0) done |= bit(Step::train);
    return done;
}

// Called every frame, so an unchanged mask must not reach the store: each write would move the
// revision and defeat the cache in done_mask().
void Guide::record(int mask) {
    if (mask == recorded_) return;
    GameManager::current().set_guide_steps(mask);
    recorded_ = mask;
}

// Finds the first pair in list order, with `from` on the earlier cell. Units match only within
// their own kind and at equal level; both outputs stay untouched when the result is false.
bool Guide::pair_on_board(glm::vec2& from, glm::vec2& to) const {
    if (!board_ || !board_->cam) return false;
    const auto& cells = board_->list_cadres;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cadre* a = cells[i];
        if (!a || (!a->has_din && !a->has_warrior)) continue;
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const Cadre* b = cells[j];
            if (!b) continue;
            // Two top-level units make nothing higher: no pair.
            const bool melee = a->has_din && b->has_din && a->monster_type == b->monster_type &&
                               to_int(a->monster_type) < kTopMonsterLevel;
            const bool archer = a->has_warrior && b->has_warrior && a->warrior_type == b->warrior_type &&
                                to_int(a->warrior_type) < kTopWarriorLevel;
            if (!melee && !archer) continue;
            from = anchor_on_screen(*board_->cam, *a);
            to = anchor_on_screen(*board_->cam, *b);
            return true;
        }
    }
    return false;
}

// One empty or null cell is enough for false. Melee and archer levels are compared on one scale,
// and the strict comparison keeps the earliest of equals: levels 3, 2, 2 choose the second cell.
bool Guide::locked_board(glm::vec2& from) const {
    if (!board_ || !board_->cam) return false;
    const Cadre* weakest = nullptr;
    int weakest_level = 0;
    for (const Cadre* c : board_->list_cadres) {
        if (!c || (!c->has_din && !c->has_warrior)) return false;
        const int level = c->has_din ? to_int(c->monster_type) : to_int(c->warrior_type);
        if (!weakest || level < weakest_level) {
            weakest = c;
            weakest_level = level;
        }
    }
    glm::vec2 a, b;
    if (!weakest || pair_on_board(a, b)) return false;
    from = anchor_on_screen(*board_->cam, *weakest);
    return true;
}

// The order of the tests is the priority, and a step that is not possible now lets later ones
// through. With nothing done and no pair on the board the answer is fight; if a pair appears
// before a merge was made, merge comes back first.
Guide::Step Guide::next_step(int done) const {
    // Hints are held back while the board is not running, once the fight has started, and while
    // can_move is set.
    if (!board_ || !board_->game_run || board_->game_start || board_->can_move) return Step::none;
    if (board_controls && !board_controls->active_in_hierarchy()) return Step::none;
    const UiManager& ui = UiManager::current();
    // An open panel from this list hides the hint; null entries are skipped.
    for (const platform::Object* panel : {ui.card_panel, ui.setting_panel, ui.new_character_monster_panel,
                                          ui.new_character_warrior_panel, ui.LoadingObj})
        if (panel && panel->active_in_hierarchy()) return Step::none;
    glm::vec2 from, to;
    if (!(done & bit(Step::merge)) && pair_on_board(from, to)) return Step::merge;
    if (!(done & bit(Step::fight))) return Step::fight;
    if (!(done & bit(Step::sell)) && sell_zone && locked_board(from)) return Step::sell;
    if (!(done & bit(Step::buy))) {
        const GameManager& gm = GameManager::current();
        const bool melee = buy_melee && buy_melee->active_in_hierarchy() &&
                           economy::can_afford(gm.getcoin(), gm.get_actual_coin_monster());
        const bool archer = buy_archer && buy_archer->active_in_hierarchy() &&
                            economy::can_afford(gm.getcoin(), gm.get_actual_coin_warrior());
        // One visible button with a covered price is enough; update() later decides which of the
        // two to point at.
        if (melee || archer) return Step::buy;
    }
    if (!(done & bit(Step::train)) && training && training->can_afford_a_rank() && training_button &&
        training_button->active_in_hierarchy())
        return Step::train;
    return Step::none;
}

// The hand's fingertip sits at `fingertip`; `press` (0..1) pushes it in and
// shows the touch ring.
void Guide::point_at(glm::vec2 fingertip, float alpha, float press) {
    if (auto* r = hand->get<platform::UiRect>()) r->rect = {fingertip.x - 18.0f, fingertip.y + 10.0f * press - 8.0f, 0, 0};
    // Image 0, the touch ring, appears only with pressure and reaches at most 0.45 opacity; the
    // other images follow alpha alone.
    for (std::size_t i = 0; i < hand_images.size(); ++i)
        hand_images[i]->color.a = i == 0 ? 0.45f * alpha * press : alpha;
}

void Guide::pulse(const platform::Object& control) {
    const auto* cr = control.get<platform::UiRect>();
    auto* gr = glow->get<platform::UiRect>();
    auto* gi = glow->get<platform::Image>();
    if (!cr || !gr || !gi) return;
    // Runs 0, 1, 0 over one loop: k is 0 at the start, 1 after 0.55 s and 0 again at 1.1 s.
    // Counting from shown_since_ makes a new step begin at rest.
    const float k = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * std::fmod(engine().time() - shown_since_, kPulseLoop) / kPulseLoop));
    const platform::Rect c = cr->screen_rect();
    const float m = kGlowMargin + 12.0f * k;
    // The margin swings between 16 and 28 on each side, so a control 200 wide gets a glow between
    // 232 and 256 wide, still centred on it.
    gr->rect = {c.x - m, c.y - m, c.w + 2 * m, c.h + 2 * m};
    gi->corner_radius = 40.0f + m;
    gi->color.a = 0.45f + 0.45f * k;
    glow->set_active(true);
    // The hand taps the control's lower half.
    point_at({c.x + c.w * 0.66f, c.y + c.h * 0.42f}, 1.0f, k);
}

void Guide::show_drag(glm::vec2 from, glm::vec2 to) {
    // Time within the current loop, so each repeat starts again with the press at `from`.
    const auto t = static_cast<float>(std::fmod(engine().time() - shown_since_, kDragLoop));
    // 0-0.35 press on the unit, 0.35-1.45 carry, 1.45-1.9 hold over the target, then fade.
    const float carry = smooth((t - 0.35f) / 1.1f);
    // At t = 0.9 the carry is (0.9 - 0.35) / 1.1 = 0.5, exactly halfway; the clamp in smooth()
    // holds the hand at `from` before 0.35 and at `to` after 1.45.
    const glm::vec2 at = from + (to - from) * carry;
    const float press = t < 0.35f ? smooth(t / 0.35f) : t < 1.9f ? 1.0f : 0.0f;
    // The fade takes 0.4 s and ends at 2.3, leaving 0.1 s with no hand before the loop jumps back
    // to its start.
    const float alpha = t < 1.9f ? 1.0f : std::max(0.0f, 1.0f - (t - 1.9f) / 0.4f);
    point_at(at, alpha, press);
}

void Guide::update() {
    if (!hand || !glow) return;
    // Tries again on later frames if start() found no board; until one is found, next_step()
    // returns none.
    if (!board_) board_ = engine().find_component<GameController>();
    int done = done_mask();
    // Opening the panel leaves no trace of its own in work_out_done_mask(), so the bit is added
    // here and has to be recorded in the same frame to last after the panel closes.
    if (training && training->panel && training->panel->active_in_hierarchy()) done |= bit(Step::train);
    record(done);
    const Step step = next_step(done);
    // The clock restarts only when the step changes; resetting it every frame would freeze both
    // animations at their first moment.
    if (step != shown_) {
        shown_ = step;
        shown_since_ = engine().time();
    }
    hand->set_active(step != Step::none);
    // Switched off each frame and back on by pulse(), so the drag steps and the hidden state need
    // no clean-up of their own.
    glow->set_active(false);
    // The zone a sale drops on shows only once a unit is held: the hand's
    // carry down to it needs saying.
    if (caption) caption->set_active(step == Step::sell);
    switch (step) {
        case Step::none: return;
        case Step::merge: {
            glm::vec2 from, to;
            if (pair_on_board(from, to)) show_drag(from, to);
            return;
        }
        case Step::sell: {
            glm::vec2 from;
            if (!locked_board(from)) return;
            const auto* r = sell_zone->get<platform::UiRect>();
            // Without a UiRect the drag aims at a default rectangle instead of reading through a
            // null pointer.
            const platform::Rect z = r ? r->screen_rect() : platform::Rect{};
            show_drag(from, {z.x + z.w * 0.5f, z.y + z.h * 0.45f});
            return;
        }
        case Step::fight:
            if (fight_button) pulse(*fight_button);
            return;
        case Step::train:
            if (training_button) pulse(*training_button);
            return;
        case Step::buy: {
            const GameManager& gm = GameManager::current();
            const bool melee = buy_melee && buy_melee->active_in_hierarchy() &&
                               economy::can_afford(gm.getcoin(), gm.get_actual_coin_monster());
            // Melee wins when both can be bought. Otherwise the archer button is right without a
            // new test, because next_step() returned buy this frame only if one of the two
            // qualified.
            platform::Object* target = melee ? buy_melee : buy_archer;
            if (target) pulse(*target);
            return;
        }
    }
}

}  // namespace game
