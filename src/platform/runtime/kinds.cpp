/*
 * Registers entity kinds under unique names and links them by id. Until resolve() runs, sprites
 * and touches stay names and refs read kNoKind; it then fills in the ids, so it belongs after the
 * last registration.
 */
#include "platform/runtime/kinds.h"

#include <stdexcept>

namespace kav {

KindId Kinds::add(const std::string& name, Factory make, KindTraits traits, Handlers handlers) {
    if (byName_.count(name)) throw std::logic_error("kind registered twice: " + name);
    // Settled before this kind takes its id, since a new family is itself appended to info_: if
    // the first kind names one, the family gets 0 and the kind 1.
    KindId parent = traits.family.empty() ? kNoKind : family(traits.family);
    Info info;
    info.parent = parent;
    info.name = name;
    info.make = std::move(make);
    info.traits = std::move(traits);
    info.handlers = handlers;
    auto id = static_cast<KindId>(info_.size());
    info_.push_back(std::move(info));
    byName_[name] = id;
    return id;
}

KindId Kinds::family(const std::string& name) {
    KindId k = find(name);
    // A family made here has no parent, and a later add() of its name throws, so a nested family
    // must be added before its members.
    return k != kNoKind ? k : add(name, nullptr);
}

KindId Kinds::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoKind : it->second;
}

KindId Kinds::id(const std::string& name) const {
    KindId k = find(name);
    if (k == kNoKind) throw std::logic_error("unknown kind: " + name);
    return k;
}

bool Kinds::isA(KindId k, KindId target) const {
    for (; k != kNoKind; k = info_[k].parent)
        if (k == target) return true;
    return false;
}

KindRef Kinds::ref(const std::string& name) {
    KindId now = resolved_ ? id(name) : kNoKind;  // once running, a wrong name fails here
    // Refs to one name share a slot, which resolve() fills for all of them.
    return KindRef(&refs_.try_emplace(name, now).first->second);
}

void Kinds::resolve(const SpriteStore& sprites) {
    for (Info& info : info_) {
        if (!info.traits.sprite.empty()) {
            info.sprite = sprites.find(info.traits.sprite);
            if (info.sprite == kNoSprite)
                throw std::logic_error("kind " + info.name + ": unknown sprite " + info.traits.sprite);
        }
        info.touches.clear();
        for (const std::string& t : info.traits.touches) info.touches.push_back(id(t));
    }
    for (auto& [name, slot] : refs_) slot = id(name);
    resolved_ = true;
}

}  // namespace kav
