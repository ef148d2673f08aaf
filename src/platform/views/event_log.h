// What the game sent out since the last look (sounds, service calls, settings
// writes), kept for a client that asks for them as JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/views/json_views.h"

namespace kav {

// The sounds, service calls and settings writes since the last look, the
// newest kCapacity of them: a ring of plain records whose slots are reused, so
// that a client that never looks costs a bounded store and, once it is warm,
// no allocation per event.
class EventLog {
public:
    static constexpr std::size_t kCapacity = 65536;

    void sound(std::uint64_t frame, const char* op, const std::string& name);
    void settings(std::uint64_t frame, const std::string& section, const std::string& key,
                  double value);
    // A service call's arguments: an optional text first, then up to two numbers.
    void service(std::uint64_t frame, const char* op, const std::string* text = nullptr,
                 std::initializer_list<double> numbers = {});

    // Writes "events" (oldest first) and, when older ones were left out,
    // "dropped" into out, and forgets them.
    void take(Json& out);

private:
    enum class Kind : std::uint8_t { Sound, Service, Settings };
    struct Event {
        std::uint64_t frame = 0;
        Kind kind = Kind::Sound;
        const char* op = "";
        std::string text;  // the sound's name, the settings section, a service's text
        std::string key;   // the settings key
        double numbers[2] = {};
        std::uint8_t count = 0;  // the service's number arguments
        bool hasText = false;    // the service's first argument is `text`
    };
    Event& next(std::uint64_t frame, Kind kind, const char* op);

    std::vector<Event> ring_;  // grows to kCapacity, then its slots are reused
    std::size_t head_ = 0;     // the oldest kept event
    std::size_t count_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace kav
