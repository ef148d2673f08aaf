#include "platform/gfx/fonts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kav {

namespace {

// The text's code points; a byte that starts no valid UTF-8 sequence stands
// for U+FFFD, as SDL_ttf reads it.
void decodeUtf8(std::string_view text, std::vector<Uint32>& out) {
    static constexpr Uint32 kLeast[] = {0, 0x80, 0x800, 0x10000};
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        bool ok = n >= 0 && i + static_cast<std::size_t>(n) < text.size();
        Uint32 cp = n <= 0 ? c : c & (0x7Fu >> (n + 1));
        for (int k = 1; ok && k <= n; ++k) {
            const unsigned d = static_cast<unsigned char>(text[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (ok && (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A byte-order mark draws nothing.
        if (cp != 0xFEFF) out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
}

constexpr SDL_Color kWhite{255, 255, 255, 255};

}  // namespace

int FontCache::pixelSize(Font f) {
    // The face is drawn on an 8-px grid: whole multiples of 8 keep every glyph
    // pixel the same size and free of grey edges (12 and 20 came out smeared or
    // lumpy), so the five sizes are one grid step apart.
    static const int px[kFontCount] = {8, 16, 24, 32, 40};
    return px[static_cast<int>(f)];
}

FontCache::FontCache(const std::string& ttfPath) {
    composed_.reserve(kComposedLimit);
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    for (int i = 0; i < kFontCount; ++i) {
        int size = pixelSize(static_cast<Font>(i));
        fonts_[i] = TTF_OpenFont(ttfPath.c_str(), size);
        if (!fonts_[i]) {
            std::string why = TTF_GetError();
            for (int j = 0; j < i; ++j) {
                for (auto& [cp, g] : glyphs_[j]) SDL_FreeSurface(g.surface);
                TTF_CloseFont(fonts_[j]);
            }
            TTF_Quit();
            throw std::runtime_error("cannot open font '" + ttfPath + "' at " +
                                     std::to_string(size) + " px: " + why);
        }
        TTF_SetFontHinting(fonts_[i], TTF_HINTING_MONO);
        height_[i] = TTF_FontHeight(fonts_[i]);
        // Clock glyphs of one fixed advance, each inside its cell, let the
        // atlas stand in for renders of clocks and scores.
        int adv = -1;
        bool fixed = true;
        for (char ch : std::string_view(kAtlasChars)) {
            const Glyph& g = glyph(i, static_cast<unsigned char>(ch));
            if (!g.inCell || (adv >= 0 && g.advance != adv)) fixed = false;
            adv = g.advance;
        }
        if (fixed && adv > 0) advance_[i] = adv;
    }
}

FontCache::~FontCache() {
    for (auto& glyphs : glyphs_)
        for (auto& [cp, g] : glyphs) SDL_FreeSurface(g.surface);
    for (Composed& c : composed_) SDL_DestroyTexture(c.tex.texture);
    for (Entry& e : lru_) SDL_DestroyTexture(e.tex.texture);
    for (AtlasEntry& a : atlases_) SDL_DestroyTexture(a.atlas.texture);
    for (TTF_Font* f : fonts_) TTF_CloseFont(f);
    TTF_Quit();
}

const FontCache::Glyph& FontCache::glyph(int font, Uint32 codePoint) {
    auto& glyphs = glyphs_[font];
    if (auto it = glyphs.find(codePoint); it != glyphs.end()) return it->second;
    // A name may bring any number of letters; the game's own texts are few.
    if (glyphs.size() >= kGlyphLimit) {
        for (auto& [cp, g] : glyphs) SDL_FreeSurface(g.surface);
        glyphs.clear();
    }
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(fonts_[font], codePoint, &minx, &maxx, &miny, &maxy, &g.advance) != 0) g.advance = 0;
    g.surface = TTF_RenderGlyph32_Blended(fonts_[font], codePoint, kWhite);
    if (g.surface && g.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_FreeSurface(g.surface);
        g.surface = nullptr;
    }
    g.inCell = g.surface && g.advance > 0 && minx >= 0 && maxx <= g.advance && g.surface->w == g.advance &&
               g.surface->h == TTF_FontHeight(fonts_[font]);
    if (g.surface) SDL_SetSurfaceBlendMode(g.surface, SDL_BLENDMODE_NONE);
    return glyphs.emplace(codePoint, g).first->second;
}

SDL_Surface* FontCache::renderLine(int font, std::string_view text) {
    decodeUtf8(text, codePoints_);
    int w = 0;
    for (Uint32 cp : codePoints_) {
        const Glyph& g = glyph(font, cp);
        if (!g.inCell) return TTF_RenderUTF8_Blended(fonts_[font], std::string(text).c_str(), kWhite);
        w += g.advance;
    }
    if (w == 0) return nullptr;
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, w, TTF_FontHeight(fonts_[font]), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!line) return nullptr;
    // Clear white, as SDL_ttf starts its own.
    SDL_FillRect(line, nullptr, 0x00FFFFFF);
    int x = 0;
    for (Uint32 cp : codePoints_) {
        const Glyph& g = glyph(font, cp);
        SDL_Rect at{x, 0, g.advance, line->h};
        SDL_BlitSurface(g.surface, nullptr, line, &at);
        x += g.advance;
    }
    return line;
}

bool FontCache::fromAtlas(Font f, std::string_view text) const {
    if (advance_[static_cast<int>(f)] == 0) return false;
    for (char ch : text)
        if (std::string_view(kAtlasChars).find(ch) == std::string_view::npos) return false;
    return true;
}

FontCache::Atlas FontCache::atlas(SDL_Renderer* r, Font f) {
    for (const AtlasEntry& a : atlases_)
        if (a.renderer == r && a.font == f) return a.atlas;
    AtlasEntry e{r, f, {}};
    int i = static_cast<int>(f);
    if (advance_[i] > 0) {
        const std::string_view all = kAtlasChars;
        SDL_Surface* s = renderLine(i, all);
        if (s && s->w == advance_[i] * static_cast<int>(all.size())) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
                e.atlas = {t, advance_[i], s->h};
            }
        }
        if (s) SDL_FreeSurface(s);
    }
    atlases_.push_back(e);
    return e.atlas;
}

void FontCache::measure(Font f, std::string_view text, int& w, int& h) {
    if (int i = static_cast<int>(f); !text.empty() && fromAtlas(f, text)) {
        w = advance_[i] * static_cast<int>(text.size());
        h = height_[i];
        return;
    }
    scratch_.assign(1, static_cast<char>(f));
    scratch_ += text;
    auto it = sizes_.find(scratch_);
    if (it != sizes_.end()) {
        w = it->second.first;
        h = it->second.second;
        return;
    }
    const int i = static_cast<int>(f);
    decodeUtf8(text, codePoints_);
    w = 0;
    h = height_[i];
    for (Uint32 cp : codePoints_) {
        const Glyph& g = glyph(i, cp);
        if (!g.inCell) {
            if (TTF_SizeUTF8(fonts_[i], scratch_.c_str() + 1, &w, &h) != 0) w = h = 0;
            break;
        }
        w += g.advance;
    }
    // Layout measures strings that change every frame (clocks, distances).
    if (sizes_.size() >= kMeasureLimit) sizes_.clear();
    sizes_.emplace(scratch_, std::make_pair(w, h));
}

TextTexture FontCache::composed(SDL_Renderer* r, Font f, std::string_view text) {
    Composed* slot = nullptr;
    for (Composed& c : composed_)
        if (c.tex.texture && c.renderer == r && c.font == f && c.text == text) {
            c.used = ++composeClock_;
            return c.tex;
        }
    int i = static_cast<int>(f);
    AtlasPixels& a = atlasPx_[i];
    if (a.px.empty()) {
        // The same render the atlas texture is made from.
        SDL_Surface* s = renderLine(i, kAtlasChars);
        if (!s) return {};
        if (s->format->BytesPerPixel == 4 && s->w == advance_[i] * static_cast<int>(std::string_view(kAtlasChars).size())) {
            SDL_LockSurface(s);
            a.w = s->w;
            a.h = s->h;
            a.format = s->format->format;
            a.px.resize(static_cast<std::size_t>(a.w) * a.h);
            for (int y = 0; y < a.h; ++y)
                std::memcpy(&a.px[static_cast<std::size_t>(y) * a.w],
                            static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                            static_cast<std::size_t>(a.w) * 4);
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
        if (a.px.empty()) return {};
    }
    if (composed_.size() < kComposedLimit) {
        composed_.emplace_back();
        slot = &composed_.back();
    } else {
        slot = &*std::min_element(composed_.begin(), composed_.end(),
                                  [](const Composed& x, const Composed& y) { return x.used < y.used; });
    }
    const int adv = advance_[i];
    const int w = adv * static_cast<int>(text.size()), h = a.h;
    if (slot->tex.texture && (slot->renderer != r || slot->tex.w != w || slot->tex.h != h)) {
        SDL_DestroyTexture(slot->tex.texture);
        slot->tex = {};
    }
    if (!slot->tex.texture) {
        SDL_Texture* t = SDL_CreateTexture(r, a.format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!t) return {};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        slot->tex = {t, w, h};
    }
    composeScratch_.resize(static_cast<std::size_t>(w) * h);
    const std::string_view chars(kAtlasChars);
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::size_t at = chars.find(text[k]) * static_cast<std::size_t>(adv);
        for (int y = 0; y < h; ++y)
            std::memcpy(&composeScratch_[static_cast<std::size_t>(y) * w + k * adv],
                        &a.px[static_cast<std::size_t>(y) * a.w + at], static_cast<std::size_t>(adv) * 4);
    }
    SDL_UpdateTexture(slot->tex.texture, nullptr, composeScratch_.data(), w * 4);
    slot->renderer = r;
    slot->font = f;
    slot->text.assign(text);
    slot->used = ++composeClock_;
    return slot->tex;
}

TextTexture FontCache::texture(SDL_Renderer* r, Font f, const std::string& text) {
    if (text.empty()) return {};
    if (fromAtlas(f, text)) {
        TextTexture t = composed(r, f, text);
        if (t.texture) return t;
    }
    scratch_.assign(reinterpret_cast<const char*>(&r), sizeof r);
    scratch_ += static_cast<char>(f);
    scratch_ += text;
    auto it = index_.find(std::string_view(scratch_));
    if (it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->tex;
    }

    SDL_Surface* s = renderLine(static_cast<int>(f), text);
    if (!s) return {};
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    TextTexture tex{t, s->w, s->h};
    SDL_FreeSurface(s);
    if (!t) return {};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);

    lru_.push_front(Entry{scratch_, r, tex});
    index_.emplace(std::string_view(lru_.front().key), lru_.begin());
    if (lru_.size() > kTextureLimit) {
        Entry& old = lru_.back();
        SDL_DestroyTexture(old.tex.texture);
        index_.erase(std::string_view(old.key));
        lru_.pop_back();
    }
    return tex;
}

void FontCache::releaseTextures(SDL_Renderer* r) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        if (it->renderer != r) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->tex.texture);
        index_.erase(std::string_view(it->key));
        it = lru_.erase(it);
    }
    for (Composed& c : composed_)
        if (c.renderer == r && c.tex.texture) {
            SDL_DestroyTexture(c.tex.texture);
            c = {};
        }
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        if (it->renderer != r) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->atlas.texture);
        it = atlases_.erase(it);
    }
}

}  // namespace kav
