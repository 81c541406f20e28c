// The window's clipboard: SDL's, which is the desktop's. Its text is read at
// the moment the player asks to import, so the answer is there at once.
#include <SDL.h>

#include "devices/clipboard.hpp"
#include "devices/log.hpp"

namespace platform {

namespace {

class SdlClipboard final : public Clipboard {
public:
    explicit SdlClipboard(Log& log) : log_(log) {}

    bool put(std::string_view text) override {
        Clipboard::put(text);
        if (SDL_SetClipboardText(held.c_str()) == 0) return true;
        log_.info(std::string("clipboard: the text could not be put there: ") + SDL_GetError());
        return false;
    }
    void ask() override {
        char* text = SDL_GetClipboardText();  // "" when empty or unreadable, never null in SDL 2.26
        answer_ = ClipboardAnswer{.given = true, .text = text ? text : ""};
        SDL_free(text);
    }

private:
    Log& log_;
};

}  // namespace

std::unique_ptr<Clipboard> make_device_clipboard(Log& log) { return std::make_unique<SdlClipboard>(log); }

}  // namespace platform
