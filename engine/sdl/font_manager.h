#pragma once
// System fonts by the names the game uses ("Arial", "DroidSansChinese"), found through
// fontconfig and opened with SDL2_ttf at pixel sizes. Every font falls back per character to
// the other UI fonts, because the Chinese font has no Latin letters or digits and the Latin
// font has no Chinese.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::sdl {

class FontManager {
  public:
    FontManager();
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // The font file for a game font name, or "" when fontconfig knows nothing usable.
    const std::string& FileFor(const std::string& name);

    // The fonts to try for `name`, the named font first; never empty while any UI font exists.
    const std::vector<std::string>& ChainFor(const std::string& name);

    // The first file in `chain` that has a glyph for `codepoint`; the first file when none has.
    const std::string& FileWithGlyph(const std::vector<std::string>& chain, char32_t codepoint,
                                     int pixel_size);

    // An open font; nullptr (logged once) when the file cannot be opened.
    TTF_Font* Get(const std::string& file, int pixel_size);

    size_t open_fonts() const { return fonts_.size(); }

  private:
    std::unordered_map<std::string, std::string> files_;
    std::unordered_map<std::string, std::vector<std::string>> chains_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, bool> failed_;
    bool ttf_started_ = false;
};

}  // namespace engine::sdl
