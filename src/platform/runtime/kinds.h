// Entity kinds by name: a factory, a family, a default sprite, a draw layer and
// the kinds whose touch it listens for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/runtime/entity.h"

namespace kav {

struct KindTraits {
    std::string family;              // a family name, or empty
    std::string sprite;              // default sprite (and shape), or empty
    int layer = 0;
    std::vector<std::string> touches;  // kinds or families
    // The longest move between two looks at what it touches (0: any): a
    // longer move in one frame goes in strides, with the touching handlers
    // after each.
    double stride = 0;
};

// Which of the every-frame handlers a kind has of its own: the stages skip
// the calls that would do nothing.
struct Handlers {
    bool earlyUpdate = true, update = true;
};

// A kind named in code, checked at start-up.
//
// A handler never looks a kind up by its name: a misspelt name would throw in
// the middle of a race. Whatever kinds an event's handlers and scene creation
// name, it takes as KindRefs while it registers, in one struct per event, and
// hands a copy to each entity that needs them:
//
//     struct DashKinds {
//         explicit DashKinds(Kinds& k)
//             : startLine(k.ref("obj_StartLine")), feet(k.ref("obj_FootParent")) {}
//         KindRef startLine, feet;
//     };
//     addKind<Runner>(kinds, "obj_RunnerP1", traits, g, DashKinds(kinds));
//     ...
//     if (other.is(k_.startLine)) ...      // in the handler, k_ its copy
//
// A ref may name a kind registered later; resolve() throws for any name that no
// kind has, so the game stops at its construction, before any scene runs.
class KindRef {
public:
    KindRef() = default;
    operator KindId() const { return slot_ ? *slot_ : kNoKind; }

private:
    friend class Kinds;
    explicit KindRef(const KindId* slot) : slot_(slot) {}
    const KindId* slot_ = nullptr;
};

class Kinds {
public:
    using Factory = std::function<std::unique_ptr<Entity>()>;

    Kinds() = default;
    Kinds(const Kinds&) = delete;  // refs point into this one
    Kinds& operator=(const Kinds&) = delete;

    KindId add(const std::string& name, Factory make, KindTraits traits = {}, Handlers handlers = {});
    // A family is a kind with no factory; kinds join it through their traits.
    KindId family(const std::string& name);

    KindId find(const std::string& name) const;  // kNoKind when unknown
    KindId id(const std::string& name) const;    // throws when unknown
    const std::string& name(KindId k) const { return info_[k].name; }
    bool isA(KindId k, KindId target) const;
    bool creatable(KindId k) const { return static_cast<bool>(info_[k].make); }

    // The kind of that name, known once resolve() has run (at once after it).
    KindRef ref(const std::string& name);

    // Turns names into ids once every kind and sprite is known; throws
    // std::logic_error for a name no kind or sprite has.
    void resolve(const SpriteStore& sprites);

    struct Info {
        std::string name;
        Factory make;
        KindTraits traits;
        KindId parent = kNoKind;
        SpriteId sprite = kNoSprite;
        std::vector<KindId> touches;
        Handlers handlers;
    };
    const Info& info(KindId k) const { return info_[k]; }
    std::size_t size() const { return info_.size(); }

private:
    std::vector<Info> info_;
    std::unordered_map<std::string, KindId> byName_;
    // Values of a node-based map stay in place as it grows: refs point at them.
    std::unordered_map<std::string, KindId> refs_;
    bool resolved_ = false;
};

// A handler T inherits from Entity itself has Entity's member type; one that T
// or a base between them declares has that class's.
template <class T>
Handlers handlersOf() {
    return {!std::is_same_v<decltype(&T::earlyUpdate), decltype(&Entity::earlyUpdate)>,
            !std::is_same_v<decltype(&T::update), decltype(&Entity::update)>};
}

// Registers a kind whose entities are made by `make`.
template <class T, class... Args>
KindId addKind(Kinds& kinds, const std::string& name, KindTraits traits, Args... args) {
    return kinds.add(
        name, [args...] { return std::unique_ptr<Entity>(new T(args...)); }, std::move(traits),
        handlersOf<T>());
}

}  // namespace kav
