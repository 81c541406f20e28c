#pragma once
// The save's export and import, on the settings panel.
//
// Export hands this profile's save code to the clipboard device. In the
// window the code also goes into a file in the profile folder, and a panel
// says where both are; in the web build the page shows the code itself, with
// a copy button and a file to download.
//
// Import asks the clipboard device for a code (the window's clipboard at
// once; the page's field when the player has pasted one or picked a file),
// checks it, and shows what it holds next to what this game holds, with
// REPLACE and CANCEL. Only REPLACE changes anything: the whole save is written
// in one go and the level loads again from it. A code that cannot be read
// (damaged, from a newer build, not a code) gets a message and an OK, and
// nothing changes.
//
// The panel (`save_panel`) is a child of the settings panel, so it closes
// with it; a question still open is then forgotten.
#include <array>
#include <optional>
#include <string>

#include "devices/clipboard.hpp"
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"
#include "savecode/save_code.hpp"

namespace game {

class SaveCodeUi : public platform::Behaviour {
public:
    static constexpr const char* kFileName = "merge-battle-save.txt";  // in the profile folder

    // Scene wiring: the message panel over the settings and its parts.
    platform::Object* save_panel = nullptr;
    platform::Text* save_title = nullptr;
    std::array<platform::Text*, 4> save_lines{};  // the message, one line each
    platform::Object* btn_save_replace = nullptr;
    platform::Object* btn_save_cancel = nullptr;
    platform::Object* btn_save_ok = nullptr;

    void update() override;  // takes the page's answer once it comes

    void btn_export();
    void btn_import();
    void btn_save_replace_pressed();
    // CANCEL and OK: the panel goes and nothing changes.
    void btn_save_close();
    // The settings close: the panel goes, and a question still open with it.
    void close();

private:
    enum class Buttons { ok, replace_or_cancel };
    void answered(const platform::ClipboardAnswer& answer);
    void show(std::string title, std::array<std::string, 4> lines, Buttons buttons);

    bool waiting_ = false;                 // asked the clipboard device; no answer yet
    std::optional<savecode::Save> offer_;  // the code's save, while REPLACE is offered
};

}  // namespace game
