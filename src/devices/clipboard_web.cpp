// The page's clipboard: a field over the game (web/save_code.js), since a
// canvas cannot raise a phone's keyboard. put() shows the text there with a
// copy button and a file to download; ask() opens it empty, with a file
// picker, and the page keeps the player's answer until take_answer() fetches
// it. Without the page's script (a page of another build) nothing shows, and
// that is logged.
#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "devices/clipboard.hpp"
#include "devices/log.hpp"

namespace platform {

namespace {

EM_JS(int, mb_code_show, (const char* text), {
    if (!window.mbSaveCode) return 0;
    window.mbSaveCode.show(UTF8ToString(text));
    return 1;
});

EM_JS(int, mb_code_ask, (), {
    if (!window.mbSaveCode) return 0;
    window.mbSaveCode.ask();
    return 1;
});

EM_JS(void, mb_code_cancel, (), {
    if (window.mbSaveCode) window.mbSaveCode.cancel();
});

// The answer as JSON text ({"given": bool, "text": string}), or null while
// the player has not answered. The caller frees the text.
EM_JS(char*, mb_code_take, (), {
    const answer = window.mbSaveCode ? window.mbSaveCode.take() : null;
    if (answer === null) return 0;
    const text = JSON.stringify(answer);
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

class PageClipboard final : public Clipboard {
public:
    explicit PageClipboard(Log& log) : log_(log) {}

    bool put(std::string_view text) override {
        Clipboard::put(text);
        if (mb_code_show(held.c_str())) return true;
        log_.info("clipboard: the page has no field for the code (web/save_code.js)");
        return false;
    }
    void ask() override {
        waiting_ = mb_code_ask() != 0;
        if (!waiting_) {
            log_.info("clipboard: the page has no field for the code (web/save_code.js)");
            answer_ = ClipboardAnswer{.given = false};
        }
    }
    void cancel() override {
        if (waiting_) mb_code_cancel();
        waiting_ = false;
        Clipboard::cancel();
    }
    std::optional<ClipboardAnswer> take_answer() override {
        if (waiting_) {
            if (char* raw = mb_code_take()) {
                waiting_ = false;
                const auto doc = nlohmann::json::parse(raw, nullptr, false);
                std::free(raw);
                ClipboardAnswer a;
                // Checked member by member: a value of the wrong type must not throw.
                const auto given = doc.is_object() ? doc.find("given") : doc.end();
                const auto text = doc.is_object() ? doc.find("text") : doc.end();
                if (given != doc.end() && given->is_boolean() && given->get<bool>() && text != doc.end() &&
                    text->is_string()) {
                    a.given = true;
                    a.text = text->get<std::string>();
                }
                answer_ = std::move(a);
            }
        }
        return Clipboard::take_answer();
    }
    bool shows_text() const override { return true; }

private:
    Log& log_;
    bool waiting_ = false;  // the page's field is open for an answer
};

}  // namespace

std::unique_ptr<Clipboard> make_device_clipboard(Log& log) { return std::make_unique<PageClipboard>(log); }

}  // namespace platform
