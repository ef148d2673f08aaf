/*
 * Turns the running game into JSON for a client: its state fields, its live entities, the recorded
 * draw calls and the camera layout. Each view reads the objects it is given and builds a fresh
 * tree, except the camera view, which adds its keys to one the caller already has. Fractional
 * quantities pass through number(), so that whole values look the same in each view.
 */
#include "platform/views/json_views.h"

#include <cmath>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/world.h"

namespace kav {

// Whole values below 2^53 in size become integers, so 3.0 is written as 3 while 2.5 stays a
// double. The bound also keeps the cast within long long's range. Infinities and NaN fail the test
// and go on as doubles.
Json number(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9007199254740992.0)
        return static_cast<long long>(v);
    return v;
}

// Shortens a client's word for use in a message. The limit counts bytes before the dots, so a
// result has at most 51. If a two-byte character fills bytes 47 and 48, byte 48 is a continuation
// byte and the cut moves back to 47, dropping that character whole.
std::string shown(const std::string& word) {
    constexpr std::size_t kMax = 48;
    if (word.size() <= kMax) return word;
    // Cut at the start of a character, not inside one.
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return word.substr(0, cut) + "...";
}

namespace {

Json colorJson(Color c) { return Json::array({c.r, c.g, c.b}); }

const char* halignName(HAlign h) {
    return h == HAlign::Left ? "left" : h == HAlign::Center ? "center" : "right";
}
const char* valignName(VAlign v) {
    return v == VAlign::Top ? "top" : v == VAlign::Middle ? "middle" : "bottom";
}

Json rectJson(const Rect& r) {
    return Json::array({number(r.left), number(r.top), number(r.width), number(r.height)});
}

// The meaning of d.v depends on the op: a position for text and sprites, two points for the
// rectangle group, a centre and radius for circles, three points for triangles. A new op needs its
// own case, or it comes out as a value with no keys.
Json drawCallJson(const DrawCall& d, const SpriteStore& sprites, TextMeasure& text) {
    Json j;
    switch (d.op) {
        case DrawOp::Text: {
            int w = 0, h = 0;
            text.measure(d.font, d.text, w, h);
            j["op"] = "text";
            j["camera"] = cameraName(d.camera);
            j["text"] = d.text;
            j["font"] = fontName(d.font);
            j["color"] = colorJson(d.color);
            j["alpha"] = number(d.alpha);
            j["x"] = number(d.v[0]);
            j["y"] = number(d.v[1]);
            j["halign"] = halignName(d.halign);
            j["valign"] = valignName(d.valign);
            j["angle"] = number(d.angle);
            j["w"] = w;
            j["h"] = h;
            break;
        }
        case DrawOp::Rect:
        case DrawOp::Line:
        case DrawOp::Gauge:
            j["op"] = d.op == DrawOp::Rect ? "rect" : d.op == DrawOp::Line ? "line" : "gauge";
            j["camera"] = cameraName(d.camera);
            j["x1"] = number(d.v[0]);
            j["y1"] = number(d.v[1]);
            j["x2"] = number(d.v[2]);
            j["y2"] = number(d.v[3]);
            if (d.op == DrawOp::Rect) j["filled"] = d.filled;
            if (d.op == DrawOp::Line) j["width"] = number(d.width);
            if (d.op == DrawOp::Gauge) {
                j["amount"] = number(d.amount);
                j["fill_from"] = d.fillFrom == FillFrom::Left ? "left" : "right";
            }
            j["color"] = colorJson(d.color);
            break;
        case DrawOp::Circle:
            j["op"] = "circle";
            j["camera"] = cameraName(d.camera);
            j["x"] = number(d.v[0]);
            j["y"] = number(d.v[1]);
            j["r"] = number(d.v[2]);
            j["filled"] = d.filled;
            j["color"] = colorJson(d.color);
            break;
        case DrawOp::Triangle:
            j["op"] = "triangle";
            j["camera"] = cameraName(d.camera);
            // Corners lie in pairs: c = 1 reads v[2] and v[3] and writes them as x2 and y2.
            for (int c = 0; c < 3; ++c) {
                j["x" + std::to_string(c + 1)] = number(d.v[2 * c]);
                j["y" + std::to_string(c + 1)] = number(d.v[2 * c + 1]);
            }
            j["filled"] = d.filled;
            j["color"] = colorJson(d.color);
            break;
        case DrawOp::Sprite:
            j["op"] = "sprite";
            j["camera"] = cameraName(d.camera);
            j["sprite"] = sprites.name(d.sprite);
            j["frame"] = d.frame;
            j["x"] = number(d.v[0]);
            j["y"] = number(d.v[1]);
            j["xscale"] = number(d.xscale);
            j["yscale"] = number(d.yscale);
            j["angle"] = number(d.angle);
            j["color"] = colorJson(d.color);
            j["alpha"] = number(d.alpha);
            break;
    }
    return j;
}

}  // namespace

// The frame count and clock are the caller's and are written as given. The game's own fields sit
// under "state", so their names can't clash with the keys beside it.
Json stateJson(GameInterface& game, std::uint64_t frames, std::uint64_t clockMs) {
    Json j;
    j["frame"] = frames;
    j["scene"] = game.world().sceneName();
    j["clock"] = clockMs;
    Json fields = Json::object();
    game.forEachStateField([&](const StateField& f) {
        switch (f.type) {
            case StateField::Type::Number: fields[f.name] = number(f.number); break;
            case StateField::Type::Text: fields[f.name] = std::string(f.text); break;
            // An unset field is still listed, as null, so a client can tell it from one that
            // doesn't exist.
            case StateField::Type::Unset: fields[f.name] = nullptr; break;
        }
    });
    j["state"] = std::move(fields);
    return j;
}

// Returns an empty string on success, else the error text, in which case out is left untouched. An
// empty name leaves kind at kNoKind, which here means no filter; a name that find() doesn't know
// must therefore be refused, or it would list everything.
std::string entitiesJson(World& w, std::uint64_t frames, const std::string& name, Json& out) {
    KindId kind = kNoKind;
    if (!name.empty()) {
        kind = w.kinds().find(name);
        if (kind == kNoKind) return "unknown kind '" + shown(name) + "'";
    }
    Json list = Json::array();
    for (const auto& ep : w.entities()) {
        const Entity& e = *ep;
        // Entities that are no longer alive are left out, but inactive ones are listed and told
        // apart by "active".
        if (!e.alive() || (kind != kNoKind && !e.is(kind))) continue;
        Json j;
        j["id"] = e.id();
        j["kind"] = e.kindName();
        j["x"] = number(e.x);
        j["y"] = number(e.y);
        j["xprevious"] = number(e.xprevious);
        j["yprevious"] = number(e.yprevious);
        j["speed"] = number(e.speed);
        j["direction"] = number(e.direction());
        j["friction"] = number(e.friction);
        j["gravity"] = number(e.gravity);
        j["active"] = e.active();
        Json timers = Json::array();
        for (int t = 0; t < kTimerCount; ++t) timers.push_back(e.timerLeft(t));
        j["timers"] = timers;
        if (auto b = w.box(e))
            j["bbox"] = Json::array({number(b->left), number(b->top), number(b->right),
                                     number(b->bottom)});
        else
            j["bbox"] = nullptr;
        // What an entity describes about itself goes in a nested object, so a field called "x"
        // can't overwrite the position above.
        FieldList fields;
        e.describe(fields);
        Json f = Json::object();
        for (const auto& [name, value] : fields) f[name] = number(value);
        j["fields"] = f;
        list.push_back(std::move(j));
    }
    // Whatever out held before is discarded, unlike in addCamerasJson.
    out = Json();
    out["frame"] = frames;
    out["entities"] = std::move(list);
    return "";
}

Json drawJson(const DrawList& list, const SpriteStore& sprites, TextMeasure& text) {
    Json calls = Json::array();
    for (std::size_t i = 0; i < list.size(); ++i) calls.push_back(drawCallJson(list[i], sprites, text));
    return calls;
}

// Writes into out beside the keys already there, replacing only those of the same name.
void addCamerasJson(const World& w, DisplaySize display, Json& out) {
    out["display"] = Json::array({display.w, display.h});
    out["view"] = Json::array({w.fit.vw, w.fit.vh});
    out["xpos"] = number(w.fit.xpos);
    Json cams = Json::array();
    const SceneCameras& sc = w.cameras();
    auto cam = [](const char* name, const Camera& c) {
        Json j;
        j["name"] = name;
        j["source"] = rectJson(c.source);
        j["port"] = rectJson(c.port);
        j["visible"] = c.visible;
        return j;
    };
    // With cameras disabled the list is empty rather than absent, and an inset is reported only
    // alongside the main camera.
    if (sc.enabled) {
        cams.push_back(cam("main", sc.main));
        if (sc.hasInset) cams.push_back(cam("inset", sc.inset));
    }
    out["cameras"] = std::move(cams);
}

}  // namespace kav
