/*
 * Answers lookups on a filled graph: object and library ids to positions, and class members to
 * their values. IdTable keeps small positive ids in a directly indexed vector and the rest in an
 * open-addressing hash table, and an id lives in just one of them. Member values come either from
 * packed bytes or from Value slots, as the class's layout entry says.
 */
#include "platform/nrbf/Graph.h"

#include <algorithm>

namespace platform::nrbf {
namespace {
// The odd multiplier keeps consecutive ids in distinct slots under a power-of-two mask, until they
// outnumber the slots.
std::uint32_t Hash(std::int32_t id) {
    return static_cast<std::uint32_t>(id) * 0x9E3779B1u;
}
} // namespace

void Graph::IdTable::Clear() {
    if (_denseUsed) std::fill(_dense.begin(), _dense.end(), 0u);
    if (_used) std::fill(_slots.begin(), _slots.end(), Slot{0, kNone});
    _used = 0;
    _denseUsed = 0;
}

void Graph::IdTable::Reserve(std::uint32_t count) {
    // One extra cell because id 0 never uses the direct table: ids 1 to count need cells up to
    // count.
    if (_dense.size() < std::size_t{count} + 1) _dense.resize(std::size_t{count} + 1);
}

void Graph::IdTable::Grow(std::size_t slots) {
    std::vector<Slot> old;
    old.swap(_slots);
    _slots.assign(slots, Slot{0, kNone});
    _used = 0;
    // Slot positions depend on the mask, so each id is inserted anew; InsertHashed also recounts
    // _used.
    for (const Slot& s : old)
        if (s.index != kNone) InsertHashed(s.id, s.index);
}

bool Graph::IdTable::InsertSlow(std::int32_t id, std::uint32_t index) {
    if (id > 0) {
        const auto at = static_cast<std::uint32_t>(id);
        // The direct table grows while ids stay within a few times the number of ids seen, so
        // its size is bounded by the objects read, never by the ids' values.
        if (at >= _dense.size() && at < 4 * (_denseUsed + _used) + 1024)
            _dense.resize(std::max<std::size_t>(at + 1, _dense.size() * 2), 0u);
        // In an empty table id 1023 passes the limit above and gets a cell, while id 1024 is
        // hashed.
        if (at < _dense.size()) {
            // An id hashed while the table was short stays there after growth, so a free cell
            // alone does not prove it new.
            if (_dense[at] != 0 || (_used && Find(id) != kNone)) return false;
            _dense[at] = index + 1;
            ++_denseUsed;
            return true;
        }
    }
    if (Find(id) != kNone) return false;
    return InsertHashed(id, index);
}

bool Graph::IdTable::InsertHashed(std::int32_t id, std::uint32_t index) {
    // At most half the slots fill, so probing always meets an empty one; the 33rd id turns 64
    // slots into 128. Sizes must stay powers of two for the mask.
    if ((_used + 1) * 2 > _slots.size()) Grow(_slots.empty() ? 64 : _slots.size() * 2);
    const std::uint32_t mask = static_cast<std::uint32_t>(_slots.size() - 1);
    for (std::uint32_t i = Hash(id) & mask;; i = (i + 1) & mask) {
        Slot& s = _slots[i];
        if (s.index == kNone) {
            s = {id, index};
            ++_used;
            return true;
        }
        if (s.id == id) return false;
    }
}

std::uint32_t Graph::IdTable::FindHashed(std::int32_t id) const {
    if (_slots.empty()) return kNone;
    const std::uint32_t mask = static_cast<std::uint32_t>(_slots.size() - 1);
    for (std::uint32_t i = Hash(id) & mask;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        // Ids are never removed singly, so an empty slot ends the probe chain.
        if (s.index == kNone) return kNone;
        if (s.id == id) return s.index;
    }
}

void Graph::Clear() {
    _objects.clear();
    _classes.clear();
    _memberNames.clear();
    _memberTypes.clear();
    _layouts.clear();
    _elementTypes.clear();
    _values.clear();
    _shapes.clear();
    _text.clear();
    _data.clear();
    _ids.Clear();
    _libraries.clear();
    _libraryIds.Clear();
    _root = kNone;
}

const Object* Graph::Find(std::int32_t id) const {
    const std::uint32_t i = _ids.Find(id);
    return i == kNone ? nullptr : &_objects[i];
}

std::string_view Graph::LibraryName(std::int32_t libraryId) const {
    const std::uint32_t i = _libraryIds.Find(libraryId);
    return i == kNone ? std::string_view{} : Text(_libraries[i]);
}

MemberPlace Graph::Place(const ClassInfo& c, std::uint32_t i) const {
    const Layout& l = _layouts[c.firstMember + i];
    MemberPlace place;
    place.bare = IsBareOp(l.op);
    place.primitive = place.bare ? _memberTypes[c.firstMember + i].primitive : PrimitiveType::None;
    place.offset = l.offset;
    return place;
}

Value Graph::Member(const Object& o, std::uint32_t i) const {
    const ClassInfo& c = _classes[o.info];
    const Layout& l = _layouts[c.firstMember + i];
    if (!IsBareOp(l.op)) return _values[o.first + l.offset];
    Value v;
    v._kind = ValueKind::Primitive;
    v._primitive = _memberTypes[c.firstMember + i].primitive;
    v._bits = 0;
    // The low four bits of op are the byte count: kOpBoolean, 0x11, gives 1. Bytes not copied stay
    // zero from the line above.
    std::memcpy(&v._bits, _data.data() + o.bare + l.offset, l.op & 0x0F);
    // Any nonzero stored byte reads as 1.
    if (l.op == kOpBoolean) v._bits = v._bits != 0;
    return v;
}

int Graph::FindMember(const ClassInfo& c, std::string_view name) const {
    // Linear scan; the first of several equal names wins.
    for (std::uint32_t i = 0; i < c.memberCount; ++i)
        if (MemberName(c, i) == name) return static_cast<int>(i);
    return -1;
}

} // namespace platform::nrbf
