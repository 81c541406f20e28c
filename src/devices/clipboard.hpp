#pragma once
// Where a text (a save code) leaves the game for the player to take, and
// where the player hands one in. In the window that is the system clipboard;
// in a phone's browser, whose canvas cannot raise a keyboard, a field of the
// page over the game, with copy, a file to download and a file picker
// (clipboard_web.cpp). The base class is the recording one the driver and
// tests use: `held` stands for the clipboard's text.
//
// Handing a text in can take the player a while (the page's field), so it
// is a question and a later answer: ask(), then take_answer() until one comes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Log;

struct ClipboardAnswer {
    bool given = false;  // false: the player closed the page's field without giving a text
    std::string text;    // what the clipboard or the field held (may be empty)
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Puts the text where the player can take it. False when the device
    // refused it (the reason is logged).
    virtual bool put(std::string_view text) {
        held = std::string(text);
        ++puts_;
        return true;
    }
    // Asks the player for a text; the answer comes through take_answer().
    virtual void ask() { answer_ = ClipboardAnswer{.given = true, .text = held}; }
    // Forgets a question still open (the page closes its field).
    virtual void cancel() { answer_.reset(); }
    // The answer to the last ask(), once; nullopt while none has come.
    [[nodiscard]] virtual std::optional<ClipboardAnswer> take_answer() {
        auto a = std::move(answer_);
        answer_.reset();
        return a;
    }
    // Whether the device shows the text to the player itself and offers it as
    // a file (the page's field): the game then says nothing more of it.
    [[nodiscard]] virtual bool shows_text() const { return false; }

    std::string held;  // recording: the clipboard's text
    [[nodiscard]] int puts() const { return puts_; }

protected:
    std::optional<ClipboardAnswer> answer_;

private:
    int puts_ = 0;
};

using RecordingClipboard = Clipboard;

// This build's clipboard for the window: SDL's natively, the page's field
// on the web.
[[nodiscard]] std::unique_ptr<Clipboard> make_device_clipboard(Log& log);

}  // namespace platform
