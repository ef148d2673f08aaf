#include "platform/headless/automation.h"

#include <cmath>

#include "platform/gfx/fonts.h"
#include "platform/gfx/screenshot.h"
#include "platform/portable/utf8_path.h"
#include "platform/runtime/world.h"

namespace kav {

Json number(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9007199254740992.0)
        return static_cast<long long>(v);
    return v;
}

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

std::string badPoint(int point) {
    return point < 0 || point >= kTouchPoints ? "touch point out of 0-4" : "";
}

}  // namespace

Automation::Automation(AutomationOptions options, const GameMaker& makeGame)
    : options_(std::move(options)) {
    game_ = makeGame(*this);
    game_->start();
}

Automation::~Automation() = default;

FontCache& Automation::fonts() {
    if (!fonts_) fonts_ = std::make_unique<FontCache>(pathToUtf8(options_.fontPath));
    return *fonts_;
}

std::uint64_t Automation::entropy() {
    // A function of the seed and of how many reseeds came before.
    return seededEntropy(options_.seed, ++entropyDraws_);
}

std::string Automation::step(std::uint64_t n) {
    if (n > 0 && (kMaxClockUs - totalUs_) / frameUs_ < n)
        return "the clock would pass its limit of " + std::to_string(kMaxClockUs) +
               " us; at most " + std::to_string((kMaxClockUs - totalUs_) / frameUs_) +
               " more frames of " + std::to_string(frameUs_) + " us";
    World& w = world();
    for (std::uint64_t i = 0; i < n; ++i) {
        totalUs_ += frameUs_;
        ++frames_;
        for (int p = 0; p < kTouchPoints; ++p)
            w.touches[p] = {points_[p].down, points_[p].pressed, points_[p].x, points_[p].y};
        // Only the last frame's list can be looked at.
        game_->frame(i + 1 == n ? FrameDraw::Drawn : FrameDraw::Skipped);
        for (PointState& p : points_) {
            p.pressed = false;
            if (p.releaseAfter) p.down = p.releaseAfter = false;
        }
    }
    return "";
}

std::string Automation::setFrameUs(std::uint64_t us) {
    if (us < 1 || us > kMaxFrameUs)
        return "frame duration out of range 1-" + std::to_string(kMaxFrameUs) + ", got " +
               std::to_string(us);
    frameUs_ = us;
    return "";
}

std::string Automation::touch(int point, double x, double y) {
    if (auto e = badPoint(point); !e.empty()) return e;
    points_[point] = {true, true, false, x, y};
    return "";
}

std::string Automation::drag(int point, double x, double y) {
    if (auto e = badPoint(point); !e.empty()) return e;
    if (!points_[point].down) return "touch point " + std::to_string(point) + " is not down";
    points_[point].x = x;
    points_[point].y = y;
    return "";
}

std::string Automation::release(int point) {
    if (auto e = badPoint(point); !e.empty()) return e;
    // A point pressed and released before the same frame still counts as
    // pressed in it.
    points_[point].down = false;
    points_[point].releaseAfter = false;
    return "";
}

void Automation::tap(double x, double y) { points_[0] = {true, true, true, x, y}; }

std::string Automation::tapOn(const std::string& kind, int n) {
    KindId k = world().kinds().find(kind);
    if (k == kNoKind) return "unknown kind '" + shown(kind) + "'";
    if (n < 0) return "entity index out of range";
    Entity* e = world().nth(k, n);
    if (!e) return "no active entity " + kind + " " + std::to_string(n);
    auto b = world().box(*e);
    if (!b) return kind + " has no collision box";
    tap((b->left + b->right + 1) / 2, (b->top + b->bottom + 1) / 2);
    return "";
}

Json Automation::header() {
    Json j;
    j["frame"] = frames_;
    return j;
}

Json Automation::state() { return stateJson(*game_, frames_, millis()); }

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
            case StateField::Type::Unset: fields[f.name] = nullptr; break;
        }
    });
    j["state"] = std::move(fields);
    return j;
}

std::string Automation::entities(const std::string& kind, Json& out) {
    return entitiesJson(world(), frames_, kind, out);
}

std::string entitiesJson(World& w, std::uint64_t frames, const std::string& kind, Json& out) {
    KindId k = kNoKind;
    if (!kind.empty()) {
        k = w.kinds().find(kind);
        if (k == kNoKind) return "unknown kind '" + shown(kind) + "'";
    }
    Json list = Json::array();
    for (const auto& ep : w.entities()) {
        const Entity& e = *ep;
        if (!e.alive() || (k != kNoKind && !e.is(k))) continue;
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
        FieldList fields;
        e.describe(fields);
        Json f = Json::object();
        for (const auto& [name, value] : fields) f[name] = number(value);
        j["fields"] = f;
        list.push_back(std::move(j));
    }
    out = Json();
    out["frame"] = frames;
    out["entities"] = std::move(list);
    return "";
}

Json Automation::draw() {
    const DrawList& list = world().drawList();
    const SpriteStore& sprites = world().sprites();
    Json calls = Json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DrawCall& d = list[i];
        Json j;
        switch (d.op) {
            case DrawOp::Text: {
                int w = 0, h = 0;
                fonts().measure(d.font, d.text, w, h);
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
        calls.push_back(std::move(j));
    }
    Json out = header();
    out["draw"] = std::move(calls);
    return out;
}

Json Automation::events() {
    Json out = header();
    events_.take(out);
    return out;
}

Json Automation::cameras() {
    World& w = world();
    Json out = header();
    out["display"] = Json::array({options_.displayW, options_.displayH});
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
    if (sc.enabled) {
        cams.push_back(cam("main", sc.main));
        if (sc.hasInset) cams.push_back(cam("inset", sc.inset));
    }
    out["cameras"] = std::move(cams);
    return out;
}

std::string Automation::screenshot(const std::string& file, Json& out) {
    // The file system would stop reading the name at the NUL.
    if (file.find('\0') != std::string::npos) return "the file name holds a NUL byte";
    std::string error;
    if (!offscreen_) offscreen_ = std::make_unique<OffscreenRenderer>(world().sprites(), fonts());
    if (!offscreen_->savePng(world().drawList(), options_.displayW, options_.displayH, file,
                             &error))
        return error.empty() ? "cannot write " + shown(file) : error;
    out = header();
    out["screenshot"] = file;
    out["width"] = options_.displayW;
    out["height"] = options_.displayH;
    return "";
}

// ---------------------------------------------------------------- outputs

void Automation::settingsWritten(const std::string& section, const std::string& key,
                                 double value) {
    events_.settings(frames_, section, key, value);
}

void Automation::play(const std::string& name) { events_.sound(frames_, "play", name); }
void Automation::stop(const std::string& name) { events_.sound(frames_, "stop", name); }

void Automation::adsInit(const std::string& id) { events_.service(frames_, "ads_init", &id); }
void Automation::interstitialLoad() { events_.service(frames_, "interstitial_load"); }
void Automation::interstitialShow() { events_.service(frames_, "interstitial_show"); }
void Automation::bannerAdd(const std::string& id, int sizeType) {
    events_.service(frames_, "banner_add", &id, {static_cast<double>(sizeType)});
}
double Automation::bannerWidth() {
    events_.service(frames_, "banner_width");
    return 320;
}
double Automation::bannerHeight() {
    events_.service(frames_, "banner_height");
    return 50;
}
void Automation::bannerMove(double x, double y) {
    events_.service(frames_, "banner_move", nullptr, {x, y});
}
void Automation::bannerRemove() { events_.service(frames_, "banner_remove"); }
bool Automation::signedIn() {
    events_.service(frames_, "signed_in");
    return signedIn_;
}
void Automation::signIn() {
    events_.service(frames_, "sign_in");
    signedIn_ = true;
}
void Automation::postScore(const std::string& id, double score) {
    events_.service(frames_, "post_score", &id, {score});
}
void Automation::showLeaderboards() { events_.service(frames_, "show_leaderboards"); }
void Automation::openUrl(const std::string& address) {
    events_.service(frames_, "open_url", &address);
}

// ---------------------------------------------------------------- event log

EventLog::Event& EventLog::next(std::uint64_t frame, Kind kind, const char* op) {
    std::size_t slot;
    if (count_ == kCapacity) {
        // Full: the oldest gives its slot to the newest.
        slot = head_;
        head_ = (head_ + 1) % kCapacity;
        ++dropped_;
    } else {
        // Not full, the kept events start at slot 0 (see take()).
        slot = count_++;
        if (slot == ring_.size()) ring_.emplace_back();
    }
    Event& e = ring_[slot];
    e.frame = frame;
    e.kind = kind;
    e.op = op;
    return e;
}

void EventLog::sound(std::uint64_t frame, const char* op, const std::string& name) {
    next(frame, Kind::Sound, op).text = name;
}

void EventLog::settings(std::uint64_t frame, const std::string& section, const std::string& key,
                        double value) {
    Event& e = next(frame, Kind::Settings, "write");
    e.text = section;
    e.key = key;
    e.numbers[0] = value;
}

void EventLog::service(std::uint64_t frame, const char* op, const std::string* text,
                       std::initializer_list<double> numbers) {
    Event& e = next(frame, Kind::Service, op);
    e.hasText = text != nullptr;
    if (text) e.text = *text;
    e.count = 0;
    for (double n : numbers)
        if (e.count < 2) e.numbers[e.count++] = n;
}

void EventLog::take(Json& out) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count_; ++i) {
        const Event& e = ring_[(head_ + i) % kCapacity];
        Json j;
        j["frame"] = e.frame;
        switch (e.kind) {
            case Kind::Sound:
                j["kind"] = "sound";
                j["op"] = e.op;
                j["name"] = e.text;
                break;
            case Kind::Settings:
                j["kind"] = "settings";
                j["op"] = e.op;
                j["section"] = e.text;
                j["key"] = e.key;
                j["value"] = number(e.numbers[0]);
                break;
            case Kind::Service: {
                j["kind"] = "service";
                j["op"] = e.op;
                Json args = Json::array();
                if (e.hasText) args.push_back(e.text);
                for (int n = 0; n < e.count; ++n) args.push_back(number(e.numbers[n]));
                j["args"] = std::move(args);
                break;
            }
        }
        list.push_back(std::move(j));
    }
    out["events"] = std::move(list);
    if (dropped_ > 0) out["dropped"] = dropped_;
    head_ = count_ = 0;
    dropped_ = 0;
}

}  // namespace kav
