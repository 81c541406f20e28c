#include "render/text_cache.hpp"

#include <algorithm>
#include <vector>

namespace render {

namespace {

constexpr std::uint64_t kKeepFrames = 180;  // an unused text lives about three seconds
constexpr std::size_t kSweepAbove = 128;    // entries before unused ones are swept
constexpr int kMaxPixels = 600;

std::string key_of(const std::string& text, bool bold, int pixels) {
    std::string k = std::to_string(pixels);
    k += bold ? 'b' : 'r';
    k += text;
    return k;
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [k, e] : entries_) gl::DeleteTextures(1, &e.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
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
    regular_ = TTF_OpenFont(regular_file, 32);
    if (!regular_) {
        error = std::string("cannot open the font ") + regular_file + " (install fonts-dejavu-core): " + TTF_GetError();
        return false;
    }
    bold_ = TTF_OpenFont(bold_file, 32);
    if (!bold_) {
        error = std::string("cannot open the font ") + bold_file + " (install fonts-dejavu-core): " + TTF_GetError();
        return false;
    }
    TTF_SetFontHinting(regular_, TTF_HINTING_LIGHT);
    TTF_SetFontHinting(bold_, TTF_HINTING_LIGHT);
    return true;
}

TTF_Font* TextCache::font(bool bold, int pixels) {
    TTF_Font* f = bold ? bold_ : regular_;
    if (f) TTF_SetFontSize(f, std::clamp(pixels, 1, kMaxPixels));
    return f;
}

int TextCache::measure(const std::string& text, bool bold, int pixels) {
    TTF_Font* f = font(bold, pixels);
    int w = 0, h = 0;
    if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextTexture* TextCache::get(const std::string& text, bool bold, int pixels) {
    if (text.empty()) return nullptr;
    pixels = std::clamp(pixels, 1, kMaxPixels);
    const std::string key = key_of(text, bold, pixels);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.last_used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(bold, pixels);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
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
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    return &entries_.emplace(key, t).first->second;
}

void TextCache::end_frame() {
    ++frame_;
    if (entries_.size() <= kSweepAbove) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.last_used > kKeepFrames) {
            gl::DeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
