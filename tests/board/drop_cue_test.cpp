// What the board shows a dragging player: the drop target's move or merge look,
// the "no" look on a refusing cell under the finger, and the held unit.
#include <string>

#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "runtime/look.hpp"
#include "support/game_fixture.hpp"

namespace {

using Cue = game::Cadre::DropCue;

class DropCues : public testing_support::GameFixture {
protected:
    // Every cell's cue as one character: '.' none, 'm' move, 'M' merge, 'x' no.
    std::string cues() {
        std::string s;
        for (int i = 0; i < 15; ++i) {
            const Cue c = cell(i).drop_cue();
            s += c == Cue::move ? 'm' : c == Cue::merge ? 'M' : c == Cue::refuse ? 'x' : '.';
        }
        return s;
    }
    int held_looks() {
        int n = 0;
        for (const platform::Look* l : engine().find_components<platform::Look>()) n += l->held ? 1 : 0;
        return n;
    }
    // 0 and 1: melee 1; 2: melee 3; 3: archer 1; the rest empty.
    static void board(platform::Prefs& p) { write_board(p, {{0, 1, 0}, {1, 1, 0}, {2, 3, 0}, {3, 0, 1}}); }
};


TEST_F(DropCues, EachHoverShowsWhatTheReleaseWillDo) {
    start_in_levels(board);
    press(0);
    EXPECT_EQ(cues(), "m..............") << "over its own cell: the unit goes home";
    struct Step {
        int slot;  // -1: off the board
        const char* cues;
        const char* why;
    } steps[] = {
        {1, ".M.............", "an equal unit: merge"},
        {2, ".Mx............", "a stronger melee unit refuses; the merge target stays lit"},
        {3, ".M.x...........", "an archer refuses a melee unit"},
        {8, "........m......", "an empty cell: move"},
        {-1, "........m......", "off the board the last target holds"},
        {0, "m..............", "back over the source"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        if (s.slot < 0)
            move_off();
        else
            move(s.slot);
        EXPECT_EQ(cues(), s.cues);
        EXPECT_EQ(held_looks(), 1) << "the dragged unit is drawn lifted";
    }
    move(1);
    release();
    EXPECT_EQ(cues(), "...............");
    EXPECT_EQ(held_looks(), 0);
    EXPECT_EQ(game::to_int(cell(1).monster_type), 2) << "the merge the cue promised";
}

TEST_F(DropCues, AReleaseOverARefusingCellOrACancelledDragClearsEveryLook) {
    start_in_levels(board);
    press(0);
    move(2);
    EXPECT_EQ(cues(), "m.x............");
    release();
    EXPECT_EQ(cues(), "...............");
    EXPECT_EQ(held_looks(), 0);
    EXPECT_TRUE(cell(0).has_din) << "went home";

    press(0);
    move(3);
    controller().game_run = false;  // a panel covers the board mid-drag
    step();
    EXPECT_EQ(cues(), "...............");
    EXPECT_EQ(held_looks(), 0);
}

}  // namespace
