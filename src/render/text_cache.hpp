#pragma once
// Text labels rasterised by SDL2_ttf (DejaVu) into textures at the exact pixel
// size they are shown at, so text is crisp at every window size. Textures are
// white with the glyph coverage in alpha; the painter tints them, so a colour
// change costs nothing. Widths measured are kept like the textures, and each
// pixel size has its own open font (from the file read once), so FreeType's
// glyph cache survives from frame to frame. Entries unused for a while are
// released.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/gl.hpp"

namespace render {

struct TextTexture {
    GLuint texture = 0;
    int width = 0;   // pixels
    int height = 0;  // pixels (the font's line height)
    std::uint64_t last_used = 0;
};

class TextCache {
public:
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the regular and the bold face; false with a message naming the file.
    [[nodiscard]] bool open(const char* regular_file, const char* bold_file, std::string& error);

    // The texture of `text` at `pixels` (font size in window pixels), made on
    // first use. Null for empty text or a font that cannot render it.
    const TextTexture* get(const std::string& text, bool bold, int pixels);
    // Width in pixels `text` would have at `pixels`, without making a texture.
    [[nodiscard]] int measure(const std::string& text, bool bold, int pixels);

    // Ends a frame: drops what was not used in the last few seconds of frames.
    void end_frame();
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    struct Font {
        TTF_Font* font = nullptr;
        std::uint64_t last_used = 0;
    };
    struct Width {
        int pixels = 0;
        std::uint64_t last_used = 0;
    };
    TTF_Font* font(bool bold, int pixels);

    std::vector<char> files_[2];  // the regular and the bold face's bytes
    std::map<std::pair<bool, int>, Font> fonts_;
    bool ttf_inited_ = false;
    std::unordered_map<std::string, TextTexture> entries_;
    std::unordered_map<std::string, Width> widths_;
    std::uint64_t frame_ = 0;
};

}  // namespace render
