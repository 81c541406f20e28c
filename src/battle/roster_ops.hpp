/*
 * Draws, removes and replaces entries in a side's list of unit pointers, leaving the units
 * themselves alone and the other entries in order.
 */
#pragma once
// List operations shared by the two sides' rosters.
#include <vector>

#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "devices/random.hpp"

namespace game::roster {

template <class T>
[[nodiscard]] T* pick(platform::Engine& e, const std::vector<T*>& list) {
    // An empty list returns before the draw, so it uses up no random number.
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(e.random().range(static_cast<int>(list.size())))];
}

template <class T>
void remove_logged(platform::Engine& e, std::vector<T*>& list, T* unit) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == unit) {
            list.erase(it);
            // erase() invalidates the iterator, so the loop must end here.
            return;
        }
        e.log().info("none");
    }
}

template <class T>
void replace(std::vector<T*>& list, T* from, T* to) {
    for (T*& entry : list) {
        if (entry == from) {
            entry = to;
            return;
        }
    }
}

}  // namespace game::roster
