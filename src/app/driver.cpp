#include "app/driver.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "runtime/camera.hpp"
#include "devices/ads.hpp"
#include "devices/prefs.hpp"

namespace app {

namespace {

// Splits a line into words; a word starting with a double quote runs to the
// closing quote (with \" and \\ escapes) and keeps its quotes as a marker.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            std::string w = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return false;
            }
            words.push_back(std::move(w));
        } else {
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

bool parse_long(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_int(const std::string& s, int& out) {
    long v = 0;
    if (!parse_long(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_seconds(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

bool is_quoted(const std::string& w) { return !w.empty() && w[0] == '"'; }

}  // namespace

Driver::Driver(scenes::Session& session, std::ostream& out) : session_(session), out_(out) {}

int Driver::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string error;
        if (!execute(line, error)) {
            const std::string message = "line " + std::to_string(number) + ": " + error;
            nlohmann::json j;
            j["error"] = message;
            out_ << j.dump() << '\n';
            out_.flush();
            std::cerr << "merge-battle: script " << message << '\n';
            return 2;
        }
    }
    out_.flush();
    return 0;
}

bool Driver::run_frames(long n) {
    platform::Engine& e = session_.engine();
    for (long i = 0; i < n; ++i) e.step();
    return true;
}

bool Driver::run_until(const std::function<bool()>& done, double seconds, const std::string& what,
                       std::string& error) {
    platform::Engine& e = session_.engine();
    const std::int64_t limit = static_cast<std::int64_t>(std::ceil(seconds * e.fps() - 1e-7));
    for (std::int64_t i = 0; !done(); ++i) {
        if (i >= limit) {
            std::ostringstream m;
            m << "timed out after " << seconds << " s waiting for " << what;
            error = m.str();
            return false;
        }
        e.step();
    }
    return true;
}

// The UI as the window would have drawn it after the last frame: what a
// press is tested against.
const platform::UiScene& Driver::ui_now() {
    ui_.collect(session_.engine());
    return ui_;
}

void Driver::pointer_down(glm::vec2 p) {
    last_pointer_ = p;
    pointer_.down(p, ui_now(), session_.engine().input());
}

void Driver::pointer_move(glm::vec2 p) {
    last_pointer_ = p;
    pointer_.move(p, ui_now(), session_.engine().input());
}

// Up where the pointer last was, as a finger lifts.
void Driver::pointer_up() { pointer_.up(last_pointer_, ui_now(), session_.engine().input()); }

void Driver::print_state() {
    out_ << build_state(session_, cursor_).dump() << '\n';
}

bool Driver::cell_point(int slot, float& x, float& y, std::string& error) {
    platform::Engine& e = session_.engine();
    auto* gc = e.find_component<game::GameController>();
    platform::Camera* cam = gc && gc->cam ? gc->cam : e.main_camera();
    if (!gc || !cam || slot >= static_cast<int>(gc->list_cadres.size())) {
        error = "no board in the scene \"" + e.active_scene_name() + "\"";
        return false;
    }
    const game::Cadre& c = *gc->list_cadres[static_cast<std::size_t>(slot)];
    const glm::vec3 p = cam->world_to_screen_point(c.pos ? c.pos->position() : c.object().position());
    x = p.x;
    y = p.y;
    return true;
}

bool Driver::off_board_point(float& x, float& y, std::string& error) {
    // The ground one row beyond the row nearest the enemy: no cell there.
    platform::Engine& e = session_.engine();
    auto* gc = e.find_component<game::GameController>();
    platform::Camera* cam = gc && gc->cam ? gc->cam : e.main_camera();
    if (!gc || !cam || gc->list_cadres.size() < 8) {
        error = "no board in the scene \"" + e.active_scene_name() + "\"";
        return false;
    }
    const glm::vec3 front = gc->list_cadres[2]->object().position();
    const glm::vec3 second = gc->list_cadres[7]->object().position();
    const glm::vec3 p = cam->world_to_screen_point(front - (second - front));
    x = p.x;
    y = p.y;
    return true;
}

bool Driver::execute(const std::string& raw, std::string& error) {
    std::vector<std::string> w;
    if (!split(raw, w, error)) return false;
    if (w.empty() || w[0][0] == '#') return true;
    platform::Engine& e = session_.engine();
    const std::string& cmd = w[0];
    const std::size_t n = w.size();
    auto need = [&](std::size_t count, const char* usage) {
        if (n == count) return true;
        error = std::string("usage: ") + usage;
        return false;
    };

    if (cmd == "frames") {
        long count = 0;
        if (!need(2, "frames N")) return false;
        if (!parse_long(w[1], count) || count < 0) {
            error = "frames: N must be a whole number >= 0, got \"" + w[1] + "\"";
            return false;
        }
        return run_frames(count);
    }
    if (cmd == "wait") {
        double s = 0;
        if (!need(2, "wait S")) return false;
        if (!parse_seconds(w[1], s)) {
            error = "wait: S must be a number of seconds >= 0, got \"" + w[1] + "\"";
            return false;
        }
        return run_frames(static_cast<long>(std::ceil(s * e.fps() - 1e-7)));
    }
    if (cmd == "until") {
        if (n < 2) {
            error = "usage: until scene NAME [S] | until shown NAME [S] | until result [S]";
            return false;
        }
        const std::string& what = w[1];
        if (what == "scene" || what == "shown") {
            if (n < 3 || n > 4) {
                error = "usage: until " + what + " NAME [S]";
                return false;
            }
            double s = 30;
            if (n == 4 && !parse_seconds(w[3], s)) {
                error = "until: S must be a number of seconds >= 0, got \"" + w[3] + "\"";
                return false;
            }
            const std::string name = w[2];
            if (what == "scene") {
                if (e.scene_index(name) < 0) {
                    error = "until scene: no scene named \"" + name + "\"";
                    return false;
                }
                return run_until([&] { return e.active_scene_name() == name; }, s, "scene " + name, error);
            }
            return run_until([&] { return e.find(name) != nullptr; }, s, "object " + name + " to be shown", error);
        }
        if (what == "result") {
            if (n > 3) {
                error = "usage: until result [S]";
                return false;
            }
            double s = 120;
            if (n == 3 && !parse_seconds(w[2], s)) {
                error = "until: S must be a number of seconds >= 0, got \"" + w[2] + "\"";
                return false;
            }
            return run_until(
                [&] {
                    auto* gc = e.find_component<game::GameController>();
                    return gc && gc->game_start && !gc->game_run;
                },
                s, "a battle result", error);
        }
        error = "until: expected scene, shown or result, got \"" + what + "\"";
        return false;
    }
    if (cmd == "tap") {
        if (!need(2, "tap NAME")) return false;
        platform::Object* o = e.find(w[1]);
        platform::Button* b = o ? o->get<platform::Button>() : nullptr;
        if (!b) {
            error = "tap: no shown control named \"" + w[1] + "\"";
            return false;
        }
        b->click();
        return true;
    }
    if (cmd == "press" || cmd == "move") {
        if (!need(2, cmd == "press" ? "press SLOT" : "move SLOT | move off")) return false;
        float x = 0, y = 0;
        if (cmd == "move" && w[1] == "off") {
            if (!off_board_point(x, y, error)) return false;
        } else {
            int slot = -1;
            if (!parse_int(w[1], slot) || slot < 0 || slot > 14) {
                error = cmd + ": SLOT must be a cell from 0 to 14, got \"" + w[1] + "\"";
                return false;
            }
            if (!cell_point(slot, x, y, error)) return false;
        }
        if (cmd == "press")
            pointer_down({x, y});
        else
            pointer_move({x, y});
        return run_frames(1);
    }
    if (cmd == "release") {
        if (!need(1, "release")) return false;
        pointer_up();
        return run_frames(1);
    }
    if (cmd == "pointer") {
        if (n >= 2 && w[1] == "up") {
            if (!need(2, "pointer up")) return false;
            pointer_up();
            return run_frames(1);
        }
        if (n >= 2 && (w[1] == "down" || w[1] == "move")) {
            if (!need(4, "pointer down X Y | pointer move X Y")) return false;
            double x = 0, y = 0;
            char* end1 = nullptr;
            char* end2 = nullptr;
            x = std::strtod(w[2].c_str(), &end1);
            y = std::strtod(w[3].c_str(), &end2);
            if (*end1 || *end2 || !std::isfinite(x) || !std::isfinite(y)) {
                error = "pointer: X and Y must be numbers (pixels of the 1080x1920 screen)";
                return false;
            }
            const glm::vec2 p{static_cast<float>(x), static_cast<float>(y)};
            if (w[1] == "down")
                pointer_down(p);
            else
                pointer_move(p);
            return run_frames(1);
        }
        error = "usage: pointer down X Y | pointer move X Y | pointer up";
        return false;
    }
    if (cmd == "key") {
        if (!need(2, "key K")) return false;
        if (w[1].size() != 1 || !std::isalpha(static_cast<unsigned char>(w[1][0]))) {
            error = "key: K must be one letter, got \"" + w[1] + "\"";
            return false;
        }
        e.input().queue_key(w[1][0]);
        return run_frames(1);
    }
    if (cmd == "ads") {
        platform::ScriptedAds* ads = session_.scripted_ads();
        if (!ads) {
            error = "ads: this session does not use the scripted ad service";
            return false;
        }
        if (n == 3 && w[1] == "rewarded" && (w[2] == "on" || w[2] == "off")) {
            ads->available = w[2] == "on";
            return true;
        }
        if (n == 3 && w[1] == "outcome" && (w[2] == "completed" || w[2] == "closed")) {
            ads->completes = w[2] == "completed";
            return true;
        }
        if (n == 3 && w[1] == "delay") {
            double s = 0;
            if (!parse_seconds(w[2], s)) {
                error = "ads delay: S must be a number of seconds >= 0, got \"" + w[2] + "\"";
                return false;
            }
            ads->delay = s;
            return true;
        }
        error = "usage: ads rewarded on|off | ads outcome completed|closed | ads delay S";
        return false;
    }
    if (cmd == "pref") {
        platform::Prefs& prefs = session_.prefs();
        if (n == 4 && w[1] == "set") {
            if (is_quoted(w[3])) {
                prefs.set_string(w[2], w[3].substr(1));
                return true;
            }
            int v = 0;
            if (!parse_int(w[3], v)) {
                error = "pref set: value must be a 32-bit integer or a \"quoted text\", got \"" + w[3] + "\"";
                return false;
            }
            prefs.set_int(w[2], v);
            return true;
        }
        if (n == 3 && w[1] == "delete") {
            prefs.delete_key(w[2]);
            return true;
        }
        error = "usage: pref set KEY N | pref set KEY \"TEXT\" | pref delete KEY";
        return false;
    }
    if (cmd == "reload") {
        if (!need(1, "reload")) return false;
        e.load_scene(e.active_scene_index());
        return run_frames(1);
    }
    if (cmd == "state") {
        if (!need(1, "state")) return false;
        print_state();
        return true;
    }
    error = "unknown command \"" + cmd + "\"";
    return false;
}

}  // namespace app
