// The real game in the in-process automation backend, with a private data
// directory (play/session.h), and what the tests read back from it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/session.h"

namespace kav::test {

using namespace kav::play;

class Harness : public Session {
public:
    using Session::Session;

    // The texts of the last frame's draw calls.
    std::vector<Json> texts() {
        std::vector<Json> out;
        Json all = a.draw();
        for (const Json& d : all["draw"])
            if (d["op"] == "text") out.push_back(d);
        return out;
    }
    bool shows(const std::string& text) {
        for (const Json& t : texts())
            if (t["text"] == text) return true;
        return false;
    }
    // The events of a kind since the last look, as "op name" strings.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        Json all = a.events();
        for (const Json& e : all["events"])
            if (e["kind"] == "sound") out.push_back(e["op"].get<std::string>() + " " + e["name"].get<std::string>());
        return out;
    }
};

}  // namespace kav::test
