#pragma once
// An MS-NRBF object graph as read from a stream: its objects, their class metadata, member values
// and array contents, with every reference resolved to the object it names. Built by Read()
// (Reader.h); it owns copies of everything, so the input may go away.
#include "platform/nrbf/PodVector.h"
#include "platform/nrbf/Records.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::nrbf {

/// A piece of text in the graph's text pool.
struct TextRef {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

/// The declared type of a member or of an array's elements.
struct TypeInfo {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; ///< for Primitive and PrimitiveArray
    TextRef className;                             ///< for SystemClass and Class
    std::int32_t libraryId = 0;                    ///< for Class
    bool arrayName = false; ///< SystemClass and Class: the name is an array type's ("Map[]")
};

/// Metadata of a class record, shared by the ClassWithId records that refer to it.
struct ClassInfo {
    TextRef name;
    std::int32_t libraryId = 0; ///< 0 for system classes
    std::uint32_t firstMember = 0;
    std::uint32_t memberCount = 0;
    bool hasTypes = false;       ///< member types are known (a *WithMembersAndTypes record)
    std::uint32_t bareBytes = 0; ///< bytes of each object's packed members (see Graph::Place)
    std::uint32_t slotCount = 0; ///< Values each object keeps for its other members
};

/// Where an object keeps a member: fixed-size primitives of a class with member types are packed
/// as their little-endian bytes (Graph::BareData); every other member is a Value (Graph::Slots).
struct MemberPlace {
    bool bare = false;
    PrimitiveType primitive = PrimitiveType::None; ///< bare: its type
    std::uint32_t offset = 0; ///< bare: byte offset in BareData; else index in Slots
};

enum class ValueKind : std::uint8_t { Null, Primitive, Object };

/// One member value, or one item of an object array (where a null may stand for a run).
class Value {
public:
    ValueKind Kind() const { return _kind; }
    bool IsNull() const { return _kind == ValueKind::Null; }
    bool IsObject() const { return _kind == ValueKind::Object; }
    bool IsPrimitive(PrimitiveType t) const {
        return _kind == ValueKind::Primitive && _primitive == t;
    }
    PrimitiveType Primitive() const { return _primitive; }
    /// Nulls this item stands for (1 outside arrays); 0 when not null.
    std::uint32_t NullCount() const { return _kind == ValueKind::Null ? _aux : 0; }
    /// An object value: where the object is in Graph::Objects(), and its id in the stream.
    std::uint32_t ObjectIndex() const { return _aux; }
    std::int32_t ObjectId() const { return static_cast<std::int32_t>(_bits); }

    /// A fixed-size primitive as its bits, zero-extended (Boolean 0 or 1; Char: the code point).
    std::uint64_t Bits() const { return _bits; }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(_bits); }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(_bits); }
    bool AsBoolean() const { return _bits != 0; }
    float AsSingle() const {
        const auto u = static_cast<std::uint32_t>(_bits);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    double AsDouble() const {
        double d;
        std::memcpy(&d, &_bits, sizeof d);
        return d;
    }
    /// Decimal: its text as written in the stream (see Graph::Text).
    TextRef DecimalText() const {
        return {static_cast<std::uint32_t>(_bits), static_cast<std::uint32_t>(_bits >> 32)};
    }

private:
    friend class Parser;
    friend class Graph;
    ValueKind _kind = ValueKind::Null;
    PrimitiveType _primitive = PrimitiveType::None;
    std::uint8_t _expect = 0;         // what the slot's declared type allows (reader only)
    PrimitiveType _expectPrimitive{}; // element type a primitive-array slot asks for
    std::uint32_t _aux = 1;
    std::uint64_t _bits = 0;
};

enum class ObjectKind : std::uint8_t {
    Class,          ///< a class record (ClassWithId and the four class records)
    String,         ///< BinaryObjectString
    PrimitiveArray, ///< ArraySinglePrimitive, or a BinaryArray of a primitive type
    ObjectArray,    ///< ArraySingleObject, ArraySingleString, or any other BinaryArray
};

struct Object {
    static constexpr std::uint32_t kNoShape = 0xFFFFFFFFu;

    std::int32_t id = 0;
    ObjectKind kind = ObjectKind::Class;
    RecordType record = RecordType::ClassWithId;   ///< the record it was read from
    PrimitiveType primitive = PrimitiveType::None; ///< PrimitiveArray: the element type
    std::uint32_t info = 0;         ///< Class: its ClassInfo; ObjectArray: its element TypeInfo
    std::uint32_t first = 0;        ///< first slot value / item, or first byte of its data
    std::uint32_t count = 0;        ///< slot values / items (runs), or bytes of data
    std::uint32_t length = 0;       ///< arrays: number of elements
    std::uint32_t shape = kNoShape; ///< BinaryArray: its dimensions (see Graph::Rank)
    std::uint32_t bare = 0;         ///< Class: first byte of its packed members
};

class Graph {
public:
    /// Empties the graph, keeping its storage for the next read.
    void Clear();

    /// The root object; null when the stream's root is null (root id 0).
    const Object* Root() const { return _root == kNone ? nullptr : &_objects[_root]; }
    std::span<const Object> Objects() const { return {_objects.data(), _objects.size()}; }
    /// The object with this id, or null.
    const Object* Find(std::int32_t id) const;
    /// The object an object value stands for.
    const Object& Target(const Value& v) const { return _objects[v.ObjectIndex()]; }
    std::string_view Text(TextRef t) const { return {_text.data() + t.offset, t.size}; }
    /// The name a BinaryLibrary record gave this id; empty when there is none.
    std::string_view LibraryName(std::int32_t libraryId) const;

    // Class objects.
    const ClassInfo& Class(const Object& o) const { return _classes[o.info]; }
    std::string_view ClassName(const Object& o) const { return Text(Class(o).name); }
    std::string_view MemberName(const ClassInfo& c, std::uint32_t i) const {
        return Text(_memberNames[c.firstMember + i]);
    }
    /// The declared type of member i; null for records without member types.
    const TypeInfo* MemberType(const ClassInfo& c, std::uint32_t i) const {
        return c.hasTypes ? &_memberTypes[c.firstMember + i] : nullptr;
    }
    /// Position of the member with this name, or -1.
    int FindMember(const ClassInfo& c, std::string_view name) const;
    /// Member i of a class object, whichever way it is kept.
    Value Member(const Object& o, std::uint32_t i) const;
    /// Where the class's objects keep member i: for consumers that read many objects of one
    /// class, and look the places up once.
    MemberPlace Place(const ClassInfo& c, std::uint32_t i) const;
    std::string_view BareData(const Object& o) const {
        return {_data.data() + o.bare, Class(o).bareBytes};
    }
    std::span<const Value> Slots(const Object& o) const {
        return {_values.data() + o.first, o.count};
    }

    // Strings.
    std::string_view String(const Object& o) const { return {_text.data() + o.first, o.count}; }

    // Arrays.
    /// Object arrays: the items in order; a null item may stand for a run of nulls.
    std::span<const Value> Items(const Object& o) const {
        return {_values.data() + o.first, o.count};
    }
    const TypeInfo& ElementType(const Object& o) const { return _elementTypes[o.info]; }
    /// BinaryArray: its kind, rank, and each dimension's length and lower bound (flattened in
    /// row-major order); other arrays are single-dimensional and zero-based.
    BinaryArrayType ArrayType(const Object& o) const {
        return o.shape == Object::kNoShape ? BinaryArrayType::Single
                                           : static_cast<BinaryArrayType>(_shapes[o.shape]);
    }
    std::int32_t Rank(const Object& o) const {
        return o.shape == Object::kNoShape ? 1 : _shapes[o.shape + 1];
    }
    std::int32_t Length(const Object& o, std::int32_t dimension) const {
        return o.shape == Object::kNoShape ? static_cast<std::int32_t>(o.length)
                                           : _shapes[o.shape + 2 + dimension];
    }
    std::int32_t LowerBound(const Object& o, std::int32_t dimension) const {
        return o.shape == Object::kNoShape ? 0 : _shapes[o.shape + 2 + Rank(o) + dimension];
    }
    /// Primitive arrays: the elements' bytes as stored (little-endian; Char as UTF-8).
    std::string_view PrimitiveData(const Object& o) const {
        return {_data.data() + o.first, o.count};
    }
    /// Copies a primitive array whose element type is t into a vector-like container (resize or
    /// resize_for_overwrite, data) whose elements have t's size; false when the object is not
    /// such an array.
    template <typename Container>
    [[gnu::always_inline]] bool CopyPrimitives(const Object& o, PrimitiveType t,
                                               Container& out) const {
        using T = typename Container::value_type;
        static_assert(std::is_trivially_copyable_v<T>);
        if (o.kind != ObjectKind::PrimitiveArray || o.primitive != t ||
            PrimitiveSize(t) != sizeof(T))
            return false;
        if constexpr (requires { out.resize_for_overwrite(std::size_t{}); })
            out.resize_for_overwrite(o.length); // every element is written below
        else
            out.resize(o.length);
        CopyBytes(reinterpret_cast<char*>(out.data()), _data.data() + o.first, o.count);
        return true;
    }

private:
    friend class Parser;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Short arrays (a few numbers) without a call: two blocks that overlap.
    template <std::size_t B> static void CopyPair(char* to, const char* from, std::size_t n) {
        char a[B], b[B];
        std::memcpy(a, from, B);
        std::memcpy(b, from + n - B, B);
        std::memcpy(to, a, B);
        std::memcpy(to + n - B, b, B);
    }
    [[gnu::always_inline]] static void CopyBytes(char* to, const char* from, std::size_t n) {
        if (n >= 16 && n <= 32)
            CopyPair<16>(to, from, n);
        else if (n >= 8 && n < 16)
            CopyPair<8>(to, from, n);
        else if (n != 0)
            std::memcpy(to, from, n);
    }
    // How the reader reads a member of a class with member types: a bare value of 1, 2, 4 or 8
    // bytes (kept packed), a Boolean (1 byte, 0 or 1 when read out), a bare Char or Decimal
    // (variable length, kept as a Value), or a record (kept as a Value).
    static constexpr std::uint8_t kOpRecord = 0;
    static constexpr std::uint8_t kOpBoolean = 0x11;
    static constexpr std::uint8_t kOpVariable = 0x20;
    static constexpr bool IsBareOp(std::uint8_t op) { return op != kOpRecord && op != kOpVariable; }

    // Ids to positions. Streams number their objects 1, 2, 3...: those ids index a table
    // directly; any other id (negative, far apart) goes to a hash table beside it.
    class IdTable {
    public:
        /// Empties the table, keeping its storage.
        void Clear();
        /// Room for count ids without growing.
        void Reserve(std::uint32_t count);
        /// False when the id is already there.
        bool Insert(std::int32_t id, std::uint32_t index) {
            // The usual case inline: a small id, a free cell, no hashed ids to clash with.
            const auto at = static_cast<std::uint32_t>(id);
            if (id > 0 && at < _dense.size() && _dense[at] == 0 && _used == 0) {
                _dense[at] = index + 1;
                ++_denseUsed;
                return true;
            }
            return InsertSlow(id, index);
        }
        /// The position stored for id, or kNone.
        std::uint32_t Find(std::int32_t id) const {
            const auto at = static_cast<std::uint32_t>(id);
            if (id > 0 && at < _dense.size() && _dense[at] != 0) return _dense[at] - 1;
            return FindHashed(id);
        }

    private:
        struct Slot {
            std::int32_t id;
            std::uint32_t index; // kNone: empty
        };
        void Grow(std::size_t slots);
        bool InsertSlow(std::int32_t id, std::uint32_t index);
        bool InsertHashed(std::int32_t id, std::uint32_t index);
        std::uint32_t FindHashed(std::int32_t id) const;
        std::vector<std::uint32_t> _dense; // id -> index + 1; 0: none
        std::vector<Slot> _slots;
        std::uint32_t _used = 0;      // ids in the hash table
        std::uint32_t _denseUsed = 0; // ids in the direct table
    };

    PodVector<Object> _objects;
    std::vector<ClassInfo> _classes;
    std::vector<TextRef> _memberNames;
    std::vector<TypeInfo> _memberTypes; // parallel to _memberNames for classes with types
    // How the reader reads each member, and where its objects keep it; parallel to the names.
    struct Layout {
        std::uint8_t op;     // see Reader.cpp: a bare size, Boolean, variable, or a record
        std::uint8_t expect; // a record: what its declared type lets it be (see Reader.cpp)
        PrimitiveType expectPrimitive; // ... and the element type of a primitive array
        std::uint32_t offset;          // in the bare data, or in the slots
        std::uint32_t runCount;        // bare members from this one up to the next other member
        std::uint32_t runBytes;        // ... and their bytes
    };
    std::vector<Layout> _layouts;
    std::vector<TypeInfo> _elementTypes;
    PodVector<Value> _values;
    std::vector<std::int32_t> _shapes; // per BinaryArray: type, rank, lengths, lower bounds
    std::string _text;                 // names, strings, decimals
    PodVector<char> _data;             // primitive array contents, packed class members
    IdTable _ids;
    std::vector<TextRef> _libraries;
    IdTable _libraryIds; // library id -> position in _libraries
    std::uint32_t _root = kNone;
};

} // namespace platform::nrbf
