#pragma once
// The shapes the game's scenes draw. The runtime's Look carries one as a plain
// number; the window's renderer draws each by code of its own.
#include <cstdint>

namespace scenes {

enum class Shape : std::uint16_t {
    box = 0,         // a plain box of `size` (the runtime's default)
    ground,          // the field, `size` x/z extent
    board_grid,      // the drawn grid over the fifteen cells
    cell,            // one board cell tile
    cell_highlight,  // a dragged unit would move onto this cell
    cell_merge,      // a dragged unit would merge with this cell's unit
    cell_refuse,     // the cell under the finger does not take the dragged unit
    melee_unit,      // a sword fighter; `level` 1..10 sets its build and badge
    archer_unit,     // a bow fighter; `level` 1..9
    arrow,
};

}  // namespace scenes
