/*
 * Turns strings into GL textures and pixel widths, keeping both in maps under one key built from
 * size, face and text. On a miss, get and measure go through font, which opens the face at that
 * size from bytes that open loaded, so open has to succeed first. All three maps stamp entries
 * with a shared frame counter that only end_frame advances, and that is also where old entries are
 * dropped. Making, sweeping and destroying textures needs the GL context current.
 */
#include "render/text_cache.hpp"

#include <algorithm>
#include <vector>

#include "devices/files.hpp"

namespace render {

namespace {

constexpr std::uint64_t kKeepFrames = 180;  // an unused text lives about three seconds
constexpr std::size_t kSweepAbove = 128;    // entries before unused ones are swept
constexpr int kMaxPixels = 600;
constexpr std::size_t kFontsKept = 24;      // open sizes before unused ones are closed

// The letter ends the digits, so a text that starts with a digit cannot run into the size: "2" at
// size 3 gives "3r2", while size 32 gives "32r...".
std::string key_of(const std::string& text, bool bold, int pixels) {
    std::string k = std::to_string(pixels);
    k += bold ? 'b' : 'r';
    k += text;
    return k;
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [k, e] : entries_) gl::DeleteTextures(1, &e.texture);
    // Fonts are closed before TTF_Quit, and while files_ still exists, because they read from its
    // bytes.
    for (auto& [k, f] : fonts_) TTF_CloseFont(f.font);
    if (ttf_inited_) TTF_Quit();
}

bool TextCache::open(const char* regular_file, const char* bold_file, std::string& error) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            error = std::string("SDL2_ttf cannot start: ") + TTF_GetError();
            return false;
        }
        ttf_inited_ = true;
    }
    const char* files[] = {regular_file, bold_file};
    for (int i = 0; i < 2; ++i) {
        std::string read_error;
        const auto bytes = platform::read_file(files[i], platform::kFontFileLimit, read_error);
        if (bytes) files_[i].assign(bytes->begin(), bytes->end());
        // Opening size 32 proves that the bytes parse as a font; that font then stays in the
        // cache.
        if (files_[i].empty() || !font(i == 1, 32)) {
            error = std::string("cannot open the font ") + files[i] + " (install fonts-dejavu-core): " +
                    (bytes ? TTF_GetError() : read_error.c_str());
            return false;
        }
    }
    return true;
}

TTF_Font* TextCache::font(bool bold, int pixels) {
    pixels = std::clamp(pixels, 1, kMaxPixels);
    if (auto it = fonts_.find({bold, pixels}); it != fonts_.end()) {
        it->second.last_used = frame_;
        return it->second.font;
    }
    const std::vector<char>& file = files_[bold ? 1 : 0];
    if (file.empty()) return nullptr;
    // SDL_RWFromConstMem does not copy, so files_ must stay unchanged while the font is open. The
    // 1 hands the stream to the font, which frees it on closing.
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, pixels);
    if (!f) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[{bold, pixels}] = {f, frame_};
    return f;
}

int TextCache::measure(const std::string& text, bool bold, int pixels) {
    if (text.empty()) return 0;
    // Clamped before the key is built, so sizes 700 and 900 share the entry for 600.
    pixels = std::clamp(pixels, 1, kMaxPixels);
    const std::string key = key_of(text, bold, pixels);
    if (auto it = widths_.find(key); it != widths_.end()) {
        it->second.last_used = frame_;
        return it->second.pixels;
    }
    TTF_Font* f = font(bold, pixels);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
    // A failed measurement is stored as 0 too, and is not retried until the entry is swept.
    widths_[key] = {w, frame_};
    return w;
}

const TextTexture* TextCache::get(const std::string& text, bool bold, int pixels) {
    if (text.empty()) return nullptr;
    pixels = std::clamp(pixels, 1, kMaxPixels);
    const std::string key = key_of(text, bold, pixels);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.last_used = frame_;
        // Map nodes do not move on insertion, so the pointer holds until end_frame erases the
        // entry.
        return &it->second;
    }
    TTF_Font* f = font(bold, pixels);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    // On a little-endian machine this format lies in memory as R, G, B, A bytes, which the upload
    // below expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.last_used = frame_;
    gl::GenTextures(1, &t.texture);
    gl::BindTexture(GL_TEXTURE_2D, t.texture);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows may be padded; the pitch in bytes over 4 bytes a pixel gives the row length in
    // pixels. It is reset afterwards so that other uploads are unaffected.
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    return &entries_.emplace(key, t).first->second;
}

void TextCache::end_frame() {
    ++frame_;
    // A text last used in frame 10 turns stale when the counter reaches 191.
    auto stale = [this](std::uint64_t last_used) { return frame_ - last_used > kKeepFrames; };
    if (entries_.size() > kSweepAbove) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (stale(it->second.last_used)) {
                gl::DeleteTextures(1, &it->second.texture);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (widths_.size() > kSweepAbove) std::erase_if(widths_, [&](const auto& w) { return stale(w.second.last_used); });
    // Sizes shown lately keep their font; the others go once there are many.
    if (fonts_.size() > kFontsKept) {
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            // A font's stamp moves only when get or measure misses its own map. Closing one leaves
            // its textures intact, and font reopens it on demand.
            if (stale(it->second.last_used)) {
                TTF_CloseFont(it->second.font);
                it = fonts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace render
