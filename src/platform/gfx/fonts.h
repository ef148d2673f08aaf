// The game's pixel face at its five sizes: text measuring for layout, and
// white text textures that each draw tints, so an unchanged string is
// rasterised once and not every frame.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/draw_list.h"

namespace kav {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // owned by the FontCache
    int w = 0, h = 0;                // canvas pixels
};

class FontCache : public TextMeasure {
public:
    // Throws std::runtime_error when the face cannot be opened.
    explicit FontCache(const std::string& ttfPath);
    ~FontCache() override;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Pixel size each game font is drawn at.
    static int pixelSize(Font f);

    void measure(Font f, std::string_view text, int& w, int& h) override;

    // The clocks' glyphs of a font side by side, one advance apart, for a
    // face whose glyphs all share that advance: a string of them drawn
    // glyph by glyph from here has the very pixels of its own render, with no
    // render and no texture per new string. Null when the font cannot.
    struct Atlas {
        SDL_Texture* texture = nullptr;
        int advance = 0, h = 0;
    };
    Atlas atlas(SDL_Renderer* r, Font f);
    // Can text be drawn from the atlas: only its glyphs, in a fixed-advance face.
    bool fromAtlas(Font f, std::string_view text) const;

    // White text for renderer r, kept until it falls out of the recently-used
    // window; text the atlas can write is put together from its glyphs in a
    // small pool of textures, so changing numbers take nothing from the heap.
    // Null texture for empty text or when SDL fails.
    TextTexture texture(SDL_Renderer* r, Font f, const std::string& text);
    // Frees what was made for r; call before r is destroyed, since destroying a
    // renderer frees its textures behind the cache's back.
    void releaseTextures(SDL_Renderer* r);
    std::size_t textureCount() const { return lru_.size(); }

    // What clocks, distances and scores are written with.
    static constexpr const char* kAtlasChars = " 0123456789:.-'\"m%M";
    static constexpr std::size_t kMeasureLimit = 4096;
    static constexpr std::size_t kTextureLimit = 512;

private:
    struct Entry {
        std::string key;  // renderer bytes, font byte, text
        SDL_Renderer* renderer = nullptr;
        TextTexture tex;
    };

    struct AtlasEntry {
        SDL_Renderer* renderer = nullptr;
        Font font = Font::J12;
        Atlas atlas;
    };

    // A string of atlas glyphs drawn into a kept texture of its own size.
    struct Composed {
        SDL_Renderer* renderer = nullptr;
        Font font = Font::J12;
        std::string text;
        TextTexture tex;
        unsigned used = 0;
    };
    // The atlas's pixels as the face renders them, for composing.
    struct AtlasPixels {
        std::vector<Uint32> px;
        int w = 0, h = 0;
        Uint32 format = 0;
    };
    TextTexture composed(SDL_Renderer* r, Font f, std::string_view text);
    static constexpr std::size_t kComposedLimit = 16;

    TTF_Font* fonts_[kFontCount] = {};
    AtlasPixels atlasPx_[kFontCount];
    std::vector<Composed> composed_;
    std::vector<Uint32> composeScratch_;
    unsigned composeClock_ = 0;
    int advance_[kFontCount] = {};  // 0 where the glyphs' advances differ
    int height_[kFontCount] = {};
    std::vector<AtlasEntry> atlases_;
    std::unordered_map<std::string, std::pair<int, int>> sizes_;
    std::list<Entry> lru_;  // most recent first
    // Views into the entries' keys, which list nodes keep in place.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
    std::string scratch_;   // lookup keys without a new allocation per call
};

}  // namespace kav
