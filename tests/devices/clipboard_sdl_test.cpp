// The window's clipboard on SDL's: what an export puts there is what the
// desktop holds, and an import reads the desktop's text at once. Run on SDL's
// offscreen video driver, whose clipboard is SDL's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include "devices/clipboard.hpp"
#include "devices/log.hpp"

namespace {

struct PlatformClipboardSdl : ::testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    platform::Log log;
};

}  // namespace

TEST_F(PlatformClipboardSdl, AnExportReachesTheDesktopAndAnImportReadsItAtOnce) {
    auto clipboard = platform::make_device_clipboard(log);
    EXPECT_FALSE(clipboard->shows_text()) << "the game says where the code went";
    ASSERT_TRUE(clipboard->put("MB1-ABCDE"));
    char* held = SDL_GetClipboardText();
    EXPECT_STREQ(held, "MB1-ABCDE");
    SDL_free(held);

    for (const char* text : {"MB1-FGHJK from another device", ""}) {
        SDL_SetClipboardText(text);
        clipboard->ask();
        const auto answer = clipboard->take_answer();
        ASSERT_TRUE(answer.has_value()) << "the answer is there at once";
        EXPECT_TRUE(answer->given);
        EXPECT_EQ(answer->text, text);
        EXPECT_FALSE(clipboard->take_answer().has_value()) << "taken once";
    }
    EXPECT_TRUE(log.history().empty());
}
