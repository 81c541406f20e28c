/*
 * Moves a save out of and into the game as text, and reports each outcome on one shared panel.
 * Export runs in a single call. Import is spread over frames: a request sets waiting_, update()
 * polls for the answer, answered() decodes it and parks a readable save in offer_, and only the
 * replace button hands that save to GameManager. Closing the settings drops both the request and
 * the offer.
 */
#include "audio/SaveCodeUi.hpp"

#include "audio/BgSoundScript.hpp"
#include "audio/SettingUi.hpp"
#include "devices/files.hpp"
#include "devices/log.hpp"
#include "profile/GameManager.hpp"
#include "runtime/engine.hpp"

namespace game {

namespace {

// Words both sides of the import question alike, so the player can compare them: level 3 with 50
// coins reads "LEVEL 3, coins 50".
std::string level_and_coins(const GameManager::SaveSummary& s) {
    return "LEVEL " + std::to_string(s.level) + ", coins " + std::to_string(s.coins);
}

// Built from the codec's version number, so the prefix quoted in the messages follows it; version
// 1 would give "MB1-".
const std::string kCodeStart = "MB" + std::to_string(savecode::kVersion) + "-";

}  // namespace

// The first answer ends the wait, even one that gives nothing, so each request is handled once.
void SaveCodeUi::update() {
    if (!waiting_) return;
    if (auto answer = engine().clipboard().take_answer()) {
        waiting_ = false;
        answered(*answer);
    }
}

void SaveCodeUi::btn_export() {
    SettingUi::feedback();
    GameManager& gm = GameManager::current();
    const std::string code = gm.export_save_code();
    platform::Clipboard& clipboard = engine().clipboard();
    const bool copied = clipboard.put(code);
    // The code has already been handed over by put(), so only the file and the panel are skipped
    // here.
    if (clipboard.shows_text()) return;  // the page shows the code, a copy button and a file

    std::string folder;  // where the file went; empty when it could not be written
    if (platform::Files* files = engine().services().files) {
        std::string error;
        if (files->write(kFileName, code + "\n", error))
            folder = files->data_path();
        else if (!files->root().empty())
            engine().log().info("save code: the file could not be written: " + error);
    }
    const std::string what = level_and_coins(gm.summary());
    const std::string in_file = std::string(kFileName) + " in the folder";
    if (copied && !folder.empty())
        show("SAVE EXPORTED", {what, "The code is on the clipboard and in", in_file, folder}, Buttons::ok);
    else if (copied)
        show("SAVE EXPORTED", {what, "The code is on the clipboard.", "Paste it into Settings, IMPORT,", "on the other device."},
             Buttons::ok);
    else if (!folder.empty())
        show("SAVE EXPORTED", {what, "The clipboard refused the code; it is in", in_file, folder}, Buttons::ok);
    else
        show("EXPORT FAILED", {what, "The code could not be put on", "the clipboard or in a file.", ""}, Buttons::ok);
}

void SaveCodeUi::btn_import() {
    SettingUi::feedback();
    // The earlier offer goes first, so REPLACE cannot apply an old save while the new answer is
    // pending.
    offer_.reset();
    platform::Clipboard& clipboard = engine().clipboard();
    clipboard.ask();
    // Must be set before update(), which returns at once when no request is open.
    waiting_ = true;
    update();  // the window's clipboard answers at once
}

void SaveCodeUi::answered(const platform::ClipboardAnswer& answer) {
    if (!answer.given) return;  // the player closed the page's field
    const savecode::Decoded code = savecode::decode(answer.text);
    const bool page = engine().clipboard().shows_text();
    const char* kUnchanged = "Nothing was changed.";
    switch (code.problem) {
        case savecode::Problem::none: {
            offer_ = code.save;
            show("IMPORT THIS SAVE?",
                 {level_and_coins(GameManager::summary_of(code.save)), "It takes the place of this game:",
                  level_and_coins(GameManager::current().summary()), ""},
                 Buttons::replace_or_cancel);
            // Returns rather than breaks, because the log line after the switch is for refused
            // codes only.
            return;
        }
        case savecode::Problem::empty:
            show("NO SAVE CODE",
                 {page ? "The field held no save code." : "The clipboard holds no save code.",
                  "Copy a code (it begins with " + kCodeStart + "),",
                  page ? "then paste it, or choose its file." : "then press IMPORT again.", kUnchanged},
                 Buttons::ok);
            break;
        case savecode::Problem::not_a_code:
            show("NOT A SAVE CODE",
                 {page ? "That text is not a save code." : "The clipboard holds no save code.",
                  "A save code begins with " + kCodeStart, "", kUnchanged},
                 Buttons::ok);
            break;
        case savecode::Problem::newer:
            show("UPDATE THE GAME", {"This save comes from a newer", "version of the game: update it,", "then import again.",
                                     kUnchanged},
                 Buttons::ok);
            break;
        case savecode::Problem::damaged:
            show("DAMAGED CODE", {"This save code is damaged or", "incomplete. Copy it again, whole,", "and import again.",
                                  kUnchanged},
                 Buttons::ok);
            break;
    }
    engine().log().info("save code refused: " + code.detail);
}

void SaveCodeUi::btn_save_replace_pressed() {
    SettingUi::feedback();
    if (!offer_) return;
    // The offer is taken out and emptied before the import, so a second press finds nothing and
    // each offer is applied at most once.
    const savecode::Save save = std::move(*offer_);
    offer_.reset();
    save_panel->set_active(false);
    GameManager::current().import_save(save);
    // Runs after the import, so the player follows the music switch as the import left it.
    BgSoundScript::follow_setting(engine());
}

void SaveCodeUi::btn_save_close() {
    SettingUi::feedback();
    offer_.reset();
    save_panel->set_active(false);
}

// With waiting_ cleared, update() ignores a late answer, which could otherwise bring the message
// panel up again after the settings have closed.
void SaveCodeUi::close() {
    if (waiting_) engine().clipboard().cancel();
    waiting_ = false;
    offer_.reset();
    if (save_panel) save_panel->set_active(false);
}

// Needs every panel part wired. All four lines are written each time, so an empty string wipes
// what the last message left there. The panel is activated last, once its text and buttons are
// set.
void SaveCodeUi::show(std::string title, std::array<std::string, 4> lines, Buttons buttons) {
    save_title->text = std::move(title);
    for (std::size_t i = 0; i < lines.size(); ++i) save_lines[i]->text = std::move(lines[i]);
    const bool question = buttons == Buttons::replace_or_cancel;
    btn_save_replace->set_active(question);
    btn_save_cancel->set_active(question);
    btn_save_ok->set_active(!question);
    save_panel->set_active(true);
}

}  // namespace game
