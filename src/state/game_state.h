// The game-wide variables that every entity shares. Each field keeps the name
// the game's entities know it by; the field list is written once, below, so that
// dumps and resets can never miss one.
#pragma once

#include <string>

namespace kav {

// X(name, start value). Every field is a number except bannerId.
#define KAV_GAME_STATE_NUMBERS(X) \
    X(players, 0)                 \
    X(sound, 1)                   \
    X(input, 1)                   \
    X(gamepaused, 0)              \
    X(delta, 1)                   \
    X(nextadtime, 0)              \
    X(event1record, 1000000)      \
    X(event2record, 0)            \
    X(event3record, 0)            \
    X(event4record, 1000000)      \
    X(eventstate, 0)              \
    X(racetime, 0)                \
    X(starttime, 0)               \
    X(readyP1, 0)                 \
    X(readyP2, 0)                 \
    X(jumpgunP1, 0)               \
    X(jumpgunP2, 0)               \
    X(falsestartsP1, 0)           \
    X(falsestartsP2, 0)           \
    X(winP1, 0)                   \
    X(winP2, 0)                   \
    X(newrecordP1, 0)             \
    X(newrecordP2, 0)             \
    X(stepp1, 0)                  \
    X(stepp2, 0)                  \
    X(playerturn, 1)              \
    X(attempt1P1, -1)             \
    X(attempt2P1, -1)             \
    X(attempt3P1, -1)             \
    X(attempt1P2, -1)             \
    X(attempt2P2, -1)             \
    X(attempt3P2, -1)             \
    X(bestP1, -1)                 \
    X(bestP2, -1)                 \
    X(newrecord, 0)               \
    X(viewzoomed, 1)              \
    X(throwpower, 0.7)            \
    X(discusrotation, 90)         \
    X(startthrow, 0)              \
    X(discthrown, 0)              \
    X(foulthrow, 0)               \
    X(discuslanded, 0)            \
    X(throwP1, 1)                 \
    X(throwP2, 1)                 \
    X(jumpspeed, 0.7)             \
    X(startrun, 0)                \
    X(jumping, 0)                 \
    X(jumpangle, 90)              \
    X(fouljump, 0)                \
    X(jumperlanded, 0)            \
    X(jumpP1, 1)                  \
    X(jumpP2, 1)                  \
    X(currentspeedP1, 1)          \
    X(currentspeedP2, 1)          \
    X(stoppedP1, -1)              \
    X(stoppedP2, -1)              \
    X(currentlaptogoP1, 4)        \
    X(currentlaptogoP2, 4)        \
    X(previouslaptogoP1, 5)       \
    X(previouslaptogoP2, 5)

// Values of the records that mean "no record yet".
inline constexpr double kNoRaceRecord = 1000000;
inline constexpr double kNoFieldRecord = 0;

struct GameState {
#define KAV_DECLARE_FIELD(name, start) double name = start;
    KAV_GAME_STATE_NUMBERS(KAV_DECLARE_FIELD)
#undef KAV_DECLARE_FIELD
    std::string bannerId;

    // players is 0 until the main menu's first choice; nothing reads it before.
    bool playersChosen() const { return players == 1 || players == 2; }
    bool twoPlayers() const { return players == 2; }

    // Calls f(name, value&) for every numeric field, in declaration order.
    template <class F>
    void forEachNumber(F&& f) {
#define KAV_VISIT_FIELD(name, start) f(#name, name);
        KAV_GAME_STATE_NUMBERS(KAV_VISIT_FIELD)
#undef KAV_VISIT_FIELD
    }
    template <class F>
    void forEachNumber(F&& f) const {
#define KAV_VISIT_FIELD(name, start) f(#name, name);
        KAV_GAME_STATE_NUMBERS(KAV_VISIT_FIELD)
#undef KAV_VISIT_FIELD
    }
};

}  // namespace kav
