/*
 * Sizes text and turns it into white textures, doing the costly font work once per string where it
 * can. Strings made only of clock and score glyphs, in a face the constructor has proved to be
 * fixed-advance, are sized by multiplication and pasted together from stored glyph pixels in a
 * small pool of textures. Other text is rendered whole, split at ligature pairs, and kept in a
 * recently-used list indexed by renderer, font and text. Textures belong to one renderer, so
 * releaseTextures must run before that renderer goes away.
 */
#include "platform/gfx/fonts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kav {

namespace {

// One glyph per letter on every build: a shaping SDL_ttf (the desktop's,
// with HarfBuzz) joins "fi" and "fl" into the face's ligatures, the web's and
// Windows' do not. A text is sized and drawn in pieces split there, which for
// this fixed-advance face is what an unshaped whole-text render gives.
bool joinsAt(std::string_view t, std::size_t k) {
    // Tests whether a new piece starts at k: "ffi" joins at k = 2 and so becomes "ff" and "i".
    return k > 0 && k < t.size() && t[k - 1] == 'f' && (t[k] == 'i' || t[k] == 'l');
}

// Pieces are handed over as temporary strings because SDL_ttf needs a terminating zero; a callback
// must not keep a pointer into one. The last call is unconditional, so there is at least one
// piece, and "flick" gives "f" then "lick".
template <typename Piece>
void forEachPiece(std::string_view t, Piece&& piece) {
    std::size_t from = 0;
    for (std::size_t k = 1; k < t.size(); ++k)
        if (joinsAt(t, k)) {
            piece(std::string(t.substr(from, k - from)));
            from = k;
        }
    piece(std::string(t.substr(from)));
}

bool hasJoin(std::string_view t) {
    for (std::size_t k = 1; k < t.size(); ++k)
        if (joinsAt(t, k)) return true;
    return false;
}

// Widths add up and the tallest piece sets the height. A failing piece makes the status -1, but w
// and h are still written, so the caller has to look at the status.
int sizeUnjoined(TTF_Font* font, const char* text, int* w, int* h) {
    if (!hasJoin(text)) return TTF_SizeUTF8(font, text, w, h);
    int total = 0, tall = 0, status = 0;
    forEachPiece(text, [&](const std::string& piece) {
        int pw = 0, ph = 0;
        if (TTF_SizeUTF8(font, piece.c_str(), &pw, &ph) != 0) status = -1;
        total += pw;
        tall = std::max(tall, ph);
    });
    *w = total;
    *h = tall;
    return status;
}

// The caller owns the surface returned. One failed piece makes the whole result null, since a text
// with a gap must not be cached as if complete.
SDL_Surface* renderUnjoined(TTF_Font* font, const std::string& text, SDL_Color color) {
    if (!hasJoin(text)) return TTF_RenderUTF8_Blended(font, text.c_str(), color);
    std::vector<SDL_Surface*> pieces;
    int w = 0, h = 0;
    bool ok = true;
    forEachPiece(text, [&](const std::string& piece) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, piece.c_str(), color);
        if (!s) ok = false;
        else {
            w += s->w;
            h = std::max(h, s->h);
            pieces.push_back(s);
        }
    });
    SDL_Surface* out = ok ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pieces.front()->format->format)
                          : nullptr;
    int x = 0;
    for (SDL_Surface* s : pieces) {
        if (out) {
            // Without this the blit would blend onto the empty surface and darken the soft edges;
            // a plain copy carries colour and alpha over unchanged.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, 0, s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &at);
        }
        x += s->w;
        // Freed whether or not there is an output surface, so a failure leaks no piece.
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace

int FontCache::pixelSize(Font f) {
    // The face is drawn on an 8-px grid: whole multiples of 8 keep every glyph
    // pixel the same size and free of grey edges (12 and 20 came out smeared or
    // lumpy), so the five sizes are one grid step apart.
    static const int px[kFontCount] = {8, 16, 24, 32, 40};
    // Indexed by the enumerator's position, J12 giving 8 and J36 giving 40, so the table must keep
    // the order of Font.
    return px[static_cast<int>(f)];
}

FontCache::FontCache(const std::string& ttfPath) {
    // The pool stops growing at this limit, so it never reallocates afterwards.
    composed_.reserve(kComposedLimit);
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    for (int i = 0; i < kFontCount; ++i) {
        int size = pixelSize(static_cast<Font>(i));
        fonts_[i] = TTF_OpenFont(ttfPath.c_str(), size);
        if (!fonts_[i]) {
            // A constructor that throws gets no destructor call, so the sizes already opened are
            // closed here. The message is copied first, before the cleanup can touch SDL's error
            // text.
            std::string why = TTF_GetError();
            for (int j = 0; j < i; ++j) TTF_CloseFont(fonts_[j]);
            TTF_Quit();
            throw std::runtime_error("cannot open font '" + ttfPath + "' at " +
                                     std::to_string(size) + " px: " + why);
        }
        // Set before anything is measured, so the metrics below belong to the glyphs as they will
        // be rendered.
        TTF_SetFontHinting(fonts_[i], TTF_HINTING_MONO);
        // Clock glyphs of one fixed advance, any run of them exactly that many
        // advances wide (no kerning, no fractional advance), let the atlas
        // stand in for renders of clocks and scores.
        int adv = -1;
        bool fixed = true;
        for (char ch : std::string_view(kAtlasChars)) {
            int minx, maxx, miny, maxy, a;
            // Ink left of the cell or past its advance would be cut or spill over when glyphs are
            // copied cell by cell, so such a face does not qualify.
            if (TTF_GlyphMetrics32(fonts_[i], static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &a) != 0 ||
                minx < 0 || maxx > a || (adv >= 0 && a != adv))
                fixed = false;
            adv = a;
        }
        // Each triple a, b, a puts both orders of a pair side by side, so kerning between any two
        // glyphs would show in the total width. The 19 glyphs give 19 + 361 * 3 = 1102 characters,
        // which at an advance of 8 must measure exactly 8816.
        std::string runs = kAtlasChars;
        for (char a : std::string_view(kAtlasChars))
            for (char b : std::string_view(kAtlasChars)) runs += {a, b, a};
        int w = 0, h = 0;
        if (fixed && adv > 0 && TTF_SizeUTF8(fonts_[i], runs.c_str(), &w, &h) == 0 &&
            w == adv * static_cast<int>(runs.size())) {
            // Left at 0 otherwise, which makes fromAtlas refuse the font and sends its text
            // through ordinary renders.
            advance_[i] = adv;
            height_[i] = h;
        }
    }
}

// Renderers whose textures are still held must be alive here, and the fonts have to close before
// TTF_Quit.
FontCache::~FontCache() {
    for (Composed& c : composed_) SDL_DestroyTexture(c.tex.texture);
    for (Entry& e : lru_) SDL_DestroyTexture(e.tex.texture);
    for (AtlasEntry& a : atlases_) SDL_DestroyTexture(a.atlas.texture);
    for (TTF_Font* f : fonts_) TTF_CloseFont(f);
    TTF_Quit();
}

// Works byte by byte, so a multi-byte UTF-8 character is refused. Empty text passes in a
// fixed-advance font; measure and texture deal with it themselves.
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
        std::string all = kAtlasChars;
        SDL_Surface* s = TTF_RenderUTF8_Blended(fonts_[i], all.c_str(), SDL_Color{255, 255, 255, 255});
        if (s && s->w == advance_[i] * static_cast<int>(all.size())) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
                e.atlas = {t, advance_[i], s->h};
            }
        }
        if (s) SDL_FreeSurface(s);
    }
    // A failed atlas is stored too, with a null texture, so it is not rendered again on every
    // call; releaseTextures forgets it.
    atlases_.push_back(e);
    return e.atlas;
}

void FontCache::measure(Font f, std::string_view text, int& w, int& h) {
    if (int i = static_cast<int>(f); !text.empty() && fromAtlas(f, text)) {
        w = advance_[i] * static_cast<int>(text.size());
        h = height_[i];
        return;
    }
    // The font byte leads the key, so one map serves all sizes, and the text behind it doubles as
    // the zero-terminated string measured below.
    scratch_.assign(1, static_cast<char>(f));
    scratch_ += text;
    auto it = sizes_.find(scratch_);
    if (it != sizes_.end()) {
        w = it->second.first;
        h = it->second.second;
        return;
    }
    if (sizeUnjoined(fonts_[static_cast<int>(f)], scratch_.c_str() + 1, &w, &h) != 0) w = h = 0;
    // Layout measures strings that change every frame (clocks, distances).
    if (sizes_.size() >= kMeasureLimit) sizes_.clear();
    // A failed measurement is remembered as 0 by 0.
    sizes_.emplace(scratch_, std::make_pair(w, h));
}

// Needs non-empty text that fromAtlas accepts, since each character is looked up without a check.
// The texture stays the pool's, and its pixels change once the slot is reused for another string.
TextTexture FontCache::composed(SDL_Renderer* r, Font f, std::string_view text) {
    Composed* slot = nullptr;
    for (Composed& c : composed_)
        if (c.tex.texture && c.renderer == r && c.font == f && c.text == text) {
            c.used = ++composeClock_;
            return c.tex;
        }
    int i = static_cast<int>(f);
    AtlasPixels& a = atlasPx_[i];
    // Filled once per font and tied to no renderer, so these pixels outlive releaseTextures.
    if (a.px.empty()) {
        // The same render the atlas texture is made from.
        SDL_Surface* s = TTF_RenderUTF8_Blended(fonts_[i], kAtlasChars, SDL_Color{255, 255, 255, 255});
        if (!s) return {};
        if (s->format->BytesPerPixel == 4 && s->w == advance_[i] * static_cast<int>(std::string_view(kAtlasChars).size())) {
            SDL_LockSurface(s);
            a.w = s->w;
            a.h = s->h;
            a.format = s->format->format;
            a.px.resize(static_cast<std::size_t>(a.w) * a.h);
            // Row by row, because a surface's pitch may be wider than its pixels while px is
            // packed tight.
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
        // With the pool full, the slot unused for longest is taken over; one emptied by
        // releaseTextures has used at 0 and so goes early.
        slot = &*std::min_element(composed_.begin(), composed_.end(),
                                  [](const Composed& x, const Composed& y) { return x.used < y.used; });
    }
    const int adv = advance_[i];
    const int w = adv * static_cast<int>(text.size()), h = a.h;
    // A texture is kept when only the characters change: "1:23" and "1:24" are both four advances
    // wide, so the second just overwrites the first's pixels.
    if (slot->tex.texture && (slot->renderer != r || slot->tex.w != w || slot->tex.h != h)) {
        SDL_DestroyTexture(slot->tex.texture);
        slot->tex = {};
    }
    if (!slot->tex.texture) {
        SDL_Texture* t = SDL_CreateTexture(r, a.format, SDL_TEXTUREACCESS_STREAMING, w, h);
        // The slot is left with a null texture, which the search above skips, and the caller falls
        // back to an ordinary render.
        if (!t) return {};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        slot->tex = {t, w, h};
    }
    composeScratch_.resize(static_cast<std::size_t>(w) * h);
    const std::string_view chars(kAtlasChars);
    for (std::size_t k = 0; k < text.size(); ++k) {
        // With an advance of 8, the ':' of "1:23" is glyph 11, so columns 88 to 95 of the atlas go
        // to columns 8 to 15.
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
    // Renderer and font take a fixed number of bytes at the front, so no two combinations can
    // share a key.
    scratch_.assign(reinterpret_cast<const char*>(&r), sizeof r);
    scratch_ += static_cast<char>(f);
    scratch_ += text;
    auto it = index_.find(std::string_view(scratch_));
    if (it != index_.end()) {
        // Splicing relinks the node without moving it, so the iterator and the key view in index_
        // stay good.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->tex;
    }

    SDL_Surface* s = renderUnjoined(fonts_[static_cast<int>(f)], text, SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    TextTexture tex{t, s->w, s->h};
    SDL_FreeSurface(s);
    // Checked only after the surface is freed, so both outcomes release it.
    if (!t) return {};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);

    lru_.push_front(Entry{scratch_, r, tex});
    // The view must look into the list node's own key; scratch_ is overwritten by the next lookup.
    index_.emplace(std::string_view(lru_.front().key), lru_.begin());
    if (lru_.size() > kTextureLimit) {
        Entry& old = lru_.back();
        SDL_DestroyTexture(old.tex.texture);
        // Before pop_back, since the index key is a view into the entry about to be destroyed.
        index_.erase(std::string_view(old.key));
        lru_.pop_back();
    }
    return tex;
}

// Sizes and stored glyph pixels stay, as they depend on the font alone. Everything keyed by r has
// to go, or a later renderer at the same address would be handed dead textures.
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
            // The slot itself stays in the pool, blank and ready for reuse.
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
