/*
 * Records what the game sends out and turns it into JSON on request. Each recording method gets a
 * stamped slot from next() and fills in the payload its kind needs. take() then walks the ring in
 * order, picks the fields by kind, and empties the log by resetting counters while the slots stay.
 */
#include "platform/views/event_log.h"

namespace kav {

// A reused slot still holds an earlier event's payload, so callers must set each field that take()
// reads for their kind. With the ring full and head_ at 65535, the new event takes slot 65535 and
// head_ wraps to 0.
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
    // Only the pointer is kept, so the string must outlive the next take().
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

// A null text adds no argument, an empty one adds an empty string; numbers past the second are
// dropped.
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
    // head_ must return to 0, since next() picks slots by count_ alone until the ring is full.
    head_ = count_ = 0;
    dropped_ = 0;
}

}  // namespace kav
