#include "platform/nrbf/Reader.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>

namespace platform::nrbf {

static_assert(std::endian::native == std::endian::little,
              "primitive arrays are kept as the little-endian bytes of the stream");

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Copies up to 64 bytes without a call: two blocks of a power of two that overlap.
template <std::size_t B> inline void CopyPair(char* to, const unsigned char* from, std::size_t n) {
    unsigned char a[B], b[B];
    std::memcpy(a, from, B);
    std::memcpy(b, from + n - B, B);
    std::memcpy(to, a, B);
    std::memcpy(to + n - B, b, B);
}
inline void CopySmall(char* to, const unsigned char* from, std::size_t n) {
    if (n >= 16) {
        if (n > 32)
            CopyPair<32>(to, from, n);
        else
            CopyPair<16>(to, from, n);
    } else if (n >= 4) {
        if (n >= 8)
            CopyPair<8>(to, from, n);
        else
            CopyPair<4>(to, from, n);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = static_cast<char>(from[i]);
    }
}
constexpr std::int32_t kMaxRank = 32;

// What a slot's declared type lets a reference or an inline object be.
enum Expect : std::uint8_t {
    kAny,
    kString,
    kPrimitiveArray,
    kStringArray,
    kObjectArray,
    kClassObject,
    kArrayObject,
};

struct Failure {
    std::size_t offset; // npos: found after the last record
    std::string message;
};

bool IsObjectRecord(std::uint8_t t) {
    switch (static_cast<RecordType>(t)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return false;
    }
}

// "T[]", "T[,]": a final bracket group of commas only. A generic name ("List`1[[Map, Lib]]")
// also ends in a bracket, but its group holds a type.
bool NamesArray(std::string_view name) {
    if (name.size() < 2 || name.back() != ']') return false;
    const std::size_t open = name.rfind('[');
    if (open == std::string_view::npos) return false;
    for (std::size_t i = open + 1; i + 1 < name.size(); ++i)
        if (name[i] != ',') return false;
    return true;
}

Expect ExpectOf(const TypeInfo& t) {
    switch (t.binary) {
    case BinaryType::String:
        return kString;
    case BinaryType::PrimitiveArray:
        return kPrimitiveArray;
    case BinaryType::StringArray:
        return kStringArray;
    case BinaryType::ObjectArray:
        return kObjectArray;
    case BinaryType::SystemClass:
    case BinaryType::Class:
        return t.arrayName ? kArrayObject : kClassObject;
    default:
        return kAny;
    }
}

const char* ExpectName(std::uint8_t e) {
    switch (e) {
    case kString:
        return "a string";
    case kPrimitiveArray:
        return "a primitive array";
    case kStringArray:
        return "a string array";
    case kObjectArray:
        return "an object array";
    case kClassObject:
        return "a class object";
    case kArrayObject:
        return "an array";
    default:
        return "an object";
    }
}

const char* KindName(ObjectKind k) {
    switch (k) {
    case ObjectKind::Class:
        return "a class object";
    case ObjectKind::String:
        return "a string";
    case ObjectKind::PrimitiveArray:
        return "a primitive array";
    case ObjectKind::ObjectArray:
        return "an object array";
    }
    return "an object";
}

} // namespace

class Parser {
    static constexpr std::uint8_t kOpRecord = Graph::kOpRecord;
    static constexpr std::uint8_t kOpBoolean = Graph::kOpBoolean;
    static constexpr std::uint8_t kOpVariable = Graph::kOpVariable;
    static std::uint8_t OpOf(const TypeInfo& t) {
        if (t.binary != BinaryType::Primitive) return kOpRecord;
        if (t.primitive == PrimitiveType::Boolean) return kOpBoolean;
        const std::size_t size = PrimitiveSize(t.primitive);
        return size ? static_cast<std::uint8_t>(size) : kOpVariable;
    }

public:
    Parser(std::string_view in, Graph& g, const ReadOptions& o)
        : _begin(reinterpret_cast<const unsigned char*>(in.data())), _p(_begin),
          _end(_begin + in.size()), _g(g), _o(o) {}

    void Run();

private:
    struct Frame {
        bool isClass;
        std::uint32_t object;
        std::uint32_t next;  // members or elements done
        std::uint32_t total; // members or elements in all
        std::uint32_t info;  // class: ClassInfo; array: element TypeInfo
        std::uint32_t base;  // class: first slot value; array: first item in _scratch
        std::uint32_t bare;  // class: first byte of its packed members
    };

    // Failures are cold and out of line, so that the checks on the hot paths stay small
    // enough to inline.
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(std::string message) const {
        throw Failure{_recordStart, std::move(message)};
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailTruncated(std::size_t n) const {
        Fail("truncated: " + std::to_string(n) + " bytes needed, " + std::to_string(Remaining()) +
             " left");
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailCount(const char* what, std::int32_t n,
                                                          std::uint32_t max) const {
        if (n < 0) Fail(std::string(what) + " is negative");
        Fail(std::string(what) + " " + std::to_string(n) + " is over the limit of " +
             std::to_string(max));
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailRecords() const {
        Fail("more than " + std::to_string(_o.maxRecords) + " records");
    }
    [[noreturn, gnu::cold, gnu::noinline]] void FailZero(const char* what) const {
        Fail(std::string(what) + " 0");
    }
    // before, the number, after: the hot paths only pass the pieces.
    [[noreturn, gnu::cold, gnu::noinline]] void FailNumber(const char* before, std::int64_t n,
                                                           const char* after = "") const {
        Fail(before + std::to_string(n) + after);
    }
    std::size_t Remaining() const { return static_cast<std::size_t>(_end - _p); }
    void Need(std::size_t n) const {
        if (Remaining() < n) [[unlikely]]
            FailTruncated(n);
    }
    std::uint8_t U8() {
        Need(1);
        return *_p++;
    }
    std::int32_t I32() {
        Need(4);
        std::int32_t v;
        std::memcpy(&v, _p, 4);
        _p += 4;
        return v;
    }
    std::uint64_t Le(std::size_t n) {
        Need(n);
        std::uint64_t v = 0;
        std::memcpy(&v, _p, n); // little-endian host: the low bytes
        _p += n;
        return v;
    }
    std::uint32_t Count(const char* what, std::uint32_t max) {
        const std::int32_t n = I32();
        if (n < 0 || static_cast<std::uint32_t>(n) > max) [[unlikely]]
            FailCount(what, n, max);
        return static_cast<std::uint32_t>(n);
    }
    std::uint8_t NextRecord() {
        _recordStart = static_cast<std::size_t>(_p - _begin);
        if (++_records > _o.maxRecords) [[unlikely]]
            FailRecords();
        return U8();
    }

    TextRef Lps();
    std::uint32_t CharBytes(const unsigned char* p, std::size_t left, std::uint32_t* codePoint);
    void ReadBare(PrimitiveType p, Value& out);
    TypeInfo ReadTypeInfo(std::uint8_t binaryType);
    inline std::int32_t ObjectId();
    inline std::int32_t LibraryId();
    void ReadLibrary();
    [[gnu::always_inline]] inline Object& NewObject(std::int32_t id, ObjectKind kind,
                                                    RecordType record);
    [[gnu::always_inline]] inline void PushFrame(bool isClass, std::uint32_t object,
                                                 std::uint32_t total, std::uint32_t info,
                                                 std::uint32_t base);
    std::uint32_t ReadClassInfo(bool hasTypes, bool hasLibrary);
    [[gnu::always_inline]] inline std::uint32_t
    BeginClass(std::int32_t id, std::uint32_t classIndex, RecordType record, bool direct);
    [[gnu::always_inline]] inline std::uint32_t ReadClassWithId(bool direct);
    std::uint32_t MetadataClass(std::int32_t metadataId);
    [[gnu::always_inline]] inline std::uint32_t ReadArraySinglePrimitive();
    [[gnu::always_inline]] inline std::uint32_t
    ReadSimpleMembers(std::uint32_t firstMember, std::uint32_t i, std::uint32_t total,
                      std::uint32_t base, std::uint32_t bare);
    std::uint32_t BeginArray(std::int32_t id, RecordType record, std::uint32_t typeIndex,
                             std::uint32_t length, std::uint32_t shape);
    std::uint32_t ReadPrimitiveArray(std::int32_t id, RecordType record, PrimitiveType p,
                                     std::uint32_t length, std::uint32_t shape);
    std::uint32_t ReadObject(std::uint8_t record);
    void ReadSlot(const TypeInfo* declared, bool inArray, std::uint32_t left, std::uint32_t dest);
    void SweepClass();
    void SweepArray();
    void Resolve(std::int32_t rootId);

    const unsigned char* _begin;
    const unsigned char* _p;
    const unsigned char* _end;
    Graph& _g;
    const ReadOptions& _o;
    PodVector<Frame> _frames;
    PodVector<Value> _scratch; // items of the arrays being read, the innermost on top
    bool _pending = false;     // the object just read pushed its frame
    // The class the last ClassWithId named: a list of records repeats one metadata id.
    std::int32_t _metadataId = 0;
    std::uint32_t _metadataClass = 0;
    std::uint32_t _records = 0;
    std::size_t _recordStart = 0;
};

TextRef Parser::Lps() {
    std::uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = U8();
        if (shift == 28 && (b & 0xF8)) Fail("string length does not fit 31 bits");
        len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (len > _o.maxStringBytes)
        Fail("string of " + std::to_string(len) + " bytes is over the limit of " +
             std::to_string(_o.maxStringBytes));
    Need(len);
    const TextRef t{static_cast<std::uint32_t>(_g._text.size()), len};
    _g._text.append(reinterpret_cast<const char*>(_p), len);
    _p += len;
    return t;
}

// One UTF-16 unit as UTF-8 (1 to 3 bytes): its length, or 0 when malformed.
std::uint32_t Parser::CharBytes(const unsigned char* p, std::size_t left, std::uint32_t* cp) {
    if (left == 0) return 0;
    const unsigned b0 = p[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || (p[1] & 0xC0) != 0x80) return 0;
        *cp = ((b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        if (b0 == 0xE0 && p[1] < 0xA0) return 0; // overlong
        *cp = ((b0 & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return 3;
    }
    return 0;
}

void Parser::ReadBare(PrimitiveType p, Value& out) {
    out._kind = ValueKind::Primitive;
    out._primitive = p;
    if (const std::size_t size = PrimitiveSize(p)) {
        out._bits = Le(size);
        if (p == PrimitiveType::Boolean) out._bits = out._bits != 0;
        return;
    }
    if (p == PrimitiveType::Char) {
        std::uint32_t cp = 0;
        const std::uint32_t n = CharBytes(_p, Remaining(), &cp);
        if (n == 0) Fail(Remaining() ? "malformed UTF-8 in a Char" : "truncated in a Char");
        _p += n;
        out._bits = cp;
        return;
    }
    if (p == PrimitiveType::Decimal) {
        const TextRef t = Lps();
        out._bits = t.offset | (static_cast<std::uint64_t>(t.size) << 32);
        return;
    }
    FailNumber("primitive type ", static_cast<int>(p), " is not a value type");
}

TypeInfo Parser::ReadTypeInfo(std::uint8_t binaryType) {
    TypeInfo t;
    if (binaryType > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
        FailNumber("unknown binary type ", binaryType);
    t.binary = static_cast<BinaryType>(binaryType);
    switch (t.binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        t.primitive = static_cast<PrimitiveType>(U8());
        if (!IsValuePrimitive(t.primitive))
            Fail("primitive type " + std::to_string(static_cast<int>(t.primitive)) +
                 " cannot type a member or an array");
        break;
    case BinaryType::SystemClass:
        t.className = Lps();
        t.arrayName = NamesArray(_g.Text(t.className));
        break;
    case BinaryType::Class:
        t.className = Lps();
        t.arrayName = NamesArray(_g.Text(t.className));
        t.libraryId = LibraryId();
        break;
    default:
        break;
    }
    return t;
}

inline std::int32_t Parser::ObjectId() {
    const std::int32_t id = I32();
    if (id == 0) [[unlikely]]
        FailZero("object id");
    return id;
}

inline std::int32_t Parser::LibraryId() {
    const std::int32_t id = I32();
    if (id == 0) [[unlikely]]
        FailZero("library id");
    return id;
}

void Parser::ReadLibrary() {
    const std::int32_t id = LibraryId();
    const TextRef name = Lps();
    if (!_g._libraryIds.Insert(id, static_cast<std::uint32_t>(_g._libraries.size())))
        FailNumber("duplicate library id ", id);
    _g._libraries.push_back(name);
}

// A new object, filled in place (a copy of a freshly built local would stall on its reload);
// the reference holds until the next object is added.
inline Object& Parser::NewObject(std::int32_t id, ObjectKind kind, RecordType record) {
    const auto index = static_cast<std::uint32_t>(_g._objects.size());
    if (!_g._ids.Insert(id, index)) FailNumber("duplicate object id ", id);
    Object& o = *_g._objects.Extend(1);
    o.id = id;
    o.kind = kind;
    o.record = record;
    o.primitive = PrimitiveType::None;
    o.info = 0;
    o.first = 0;
    o.count = 0;
    o.length = 0;
    o.shape = Object::kNoShape;
    o.bare = 0;
    return o;
}

inline void Parser::PushFrame(bool isClass, std::uint32_t object, std::uint32_t total,
                              std::uint32_t info, std::uint32_t base) {
    Frame& f = *_frames.Extend(1);
    f.isClass = isClass;
    f.object = object;
    f.next = 0;
    f.total = total;
    f.info = info;
    f.base = base;
    f.bare = 0;
    _pending = true;
}

// ClassInfo, then MemberTypeInfo and LibraryId where the record has them. Returns the object.
std::uint32_t Parser::ReadClassInfo(bool hasTypes, bool hasLibrary) {
    const std::int32_t id = ObjectId();
    ClassInfo c;
    c.name = Lps();
    c.memberCount = Count("member count", _o.maxMembers);
    Need(c.memberCount); // every name takes a byte at least
    c.firstMember = static_cast<std::uint32_t>(_g._memberNames.size());
    c.hasTypes = hasTypes;
    for (std::uint32_t i = 0; i < c.memberCount; ++i)
        _g._memberNames.push_back(Lps());
    // Types stay parallel to names; a class without types gets placeholders.
    const std::size_t typesAt = _g._memberTypes.size();
    _g._memberTypes.resize(typesAt + c.memberCount);
    _g._layouts.resize(typesAt + c.memberCount,
                       Graph::Layout{kOpRecord, kAny, PrimitiveType::None, 0, 0, 0});
    Graph::Layout* layouts = _g._layouts.data() + typesAt; // no element when no members
    if (hasTypes) {
        Need(c.memberCount);
        const unsigned char* codes = _p;
        _p += c.memberCount;
        for (std::uint32_t i = 0; i < c.memberCount; ++i) {
            const TypeInfo t = ReadTypeInfo(codes[i]);
            _g._memberTypes[typesAt + i] = t;
            layouts[i].op = OpOf(t);
            layouts[i].expect = ExpectOf(t);
            layouts[i].expectPrimitive = t.primitive;
        }
    }
    // Fixed-size primitives are packed; the rest get slots. A run of packed members is read
    // with one bounds check and one copy.
    for (std::uint32_t i = 0; i < c.memberCount; ++i) {
        Graph::Layout& l = layouts[i];
        if (Graph::IsBareOp(l.op)) {
            l.offset = c.bareBytes;
            c.bareBytes += l.op & 0x0F;
        } else {
            l.offset = c.slotCount++;
        }
    }
    for (std::uint32_t i = c.memberCount; i-- > 0;) {
        Graph::Layout& l = layouts[i];
        if (!Graph::IsBareOp(l.op)) continue;
        const bool more = i + 1 < c.memberCount && Graph::IsBareOp(layouts[i + 1].op);
        l.runCount = 1 + (more ? layouts[i + 1].runCount : 0);
        l.runBytes = (l.op & 0x0Fu) + (more ? layouts[i + 1].runBytes : 0);
    }
    if (hasLibrary) c.libraryId = LibraryId();
    const auto classIndex = static_cast<std::uint32_t>(_g._classes.size());
    _g._classes.push_back(c);
    const RecordType record =
        hasTypes ? (hasLibrary ? RecordType::ClassWithMembersAndTypes
                               : RecordType::SystemClassWithMembersAndTypes)
                 : (hasLibrary ? RecordType::ClassWithMembers : RecordType::SystemClassWithMembers);
    return BeginClass(id, classIndex, record, false);
}

// A class object's record and its slots. Its members are read at once when direct (a record
// outside any other), as far as bare values, references and nulls go; a frame is pushed for
// the rest (and _pending set). Reading them here from a nested record would recurse.
inline std::uint32_t Parser::BeginClass(std::int32_t id, std::uint32_t classIndex,
                                        RecordType record, bool direct) {
    const ClassInfo& c = _g._classes[classIndex];
    const std::uint32_t members = c.memberCount;
    const std::uint32_t slots = c.slotCount;
    const std::uint32_t bareBytes = c.bareBytes;
    Need(members); // every value takes a byte at least
    const auto index = static_cast<std::uint32_t>(_g._objects.size());
    const auto first = static_cast<std::uint32_t>(_g._values.size());
    const auto bare = static_cast<std::uint32_t>(_g._data.size());
    Object& o = NewObject(id, ObjectKind::Class, record);
    o.info = classIndex;
    o.first = first;
    o.count = slots;
    o.bare = bare;
    _g._values.Extend(slots);
    _g._data.Extend(bareBytes);
    if (members) {
        const std::uint32_t done =
            direct ? ReadSimpleMembers(c.firstMember, 0, members, first, bare) : 0;
        if (done < members) {
            PushFrame(true, index, members, classIndex, first);
            _frames.back().next = done;
            _frames.back().bare = bare;
        }
    }
    return index;
}

inline std::uint32_t Parser::ReadClassWithId(bool direct) {
    std::int32_t id, metadataId;
    if (Remaining() >= 8) [[likely]] {
        std::memcpy(&id, _p, 4);
        std::memcpy(&metadataId, _p + 4, 4);
        _p += 8;
        if (id == 0) [[unlikely]]
            FailZero("object id");
    } else {
        id = ObjectId();
        metadataId = I32();
    }
    const std::uint32_t classIndex =
        metadataId == _metadataId && metadataId != 0 ? _metadataClass : MetadataClass(metadataId);
    return BeginClass(id, classIndex, RecordType::ClassWithId, direct);
}

std::uint32_t Parser::MetadataClass(std::int32_t metadataId) {
    const std::uint32_t meta = _g._ids.Find(metadataId);
    if (meta == kNone)
        FailNumber("ClassWithId refers to metadata id ", metadataId,
                   ", which no earlier class has");
    if (_g._objects[meta].kind != ObjectKind::Class)
        FailNumber("ClassWithId refers to metadata id ", metadataId, ", which is not a class");
    // An id names one object for good, so the answer holds for the rest of the stream.
    _metadataId = metadataId;
    _metadataClass = _g._objects[meta].info;
    return _metadataClass;
}

inline std::uint32_t Parser::ReadArraySinglePrimitive() {
    std::int32_t id, length;
    PrimitiveType p;
    if (Remaining() >= 9) [[likely]] {
        std::memcpy(&id, _p, 4);
        std::memcpy(&length, _p + 4, 4);
        p = static_cast<PrimitiveType>(_p[8]);
        _p += 9;
        if (id == 0) [[unlikely]]
            FailZero("object id");
        if (length < 0 || static_cast<std::uint32_t>(length) > _o.maxArrayLength) [[unlikely]]
            FailCount("array length", length, _o.maxArrayLength);
    } else {
        id = ObjectId();
        length = static_cast<std::int32_t>(Count("array length", _o.maxArrayLength));
        p = static_cast<PrimitiveType>(U8());
    }
    const std::size_t size = PrimitiveSize(p);
    if (size == 0 || p == PrimitiveType::Boolean)
        return ReadPrimitiveArray(id, RecordType::ArraySinglePrimitive, p,
                                  static_cast<std::uint32_t>(length), Object::kNoShape);
    // Fixed-size elements, kept as the stream's bytes: the common case, inline.
    const std::size_t bytes = static_cast<std::size_t>(length) * size;
    Need(bytes);
    const auto first = static_cast<std::uint32_t>(_g._data.size());
    char* to = _g._data.Extend(bytes);
    if (bytes <= 64)
        CopySmall(to, _p, bytes);
    else
        std::memcpy(to, _p, bytes);
    _p += bytes;
    const auto index = static_cast<std::uint32_t>(_g._objects.size());
    Object& o = NewObject(id, ObjectKind::PrimitiveArray, RecordType::ArraySinglePrimitive);
    o.primitive = p;
    o.length = static_cast<std::uint32_t>(length);
    o.first = first;
    o.count = static_cast<std::uint32_t>(bytes);
    return index;
}

std::uint32_t Parser::BeginArray(std::int32_t id, RecordType record, std::uint32_t typeIndex,
                                 std::uint32_t length, std::uint32_t shape) {
    Need(length ? 1 : 0); // items come as records; a run of nulls may stand for many
    const auto index = static_cast<std::uint32_t>(_g._objects.size());
    Object& o = NewObject(id, ObjectKind::ObjectArray, record);
    o.info = typeIndex;
    o.length = length;
    o.shape = shape;
    o.first = static_cast<std::uint32_t>(_g._values.size());
    // Items go on top of _scratch, after the item (if any) that holds this array.
    if (length)
        PushFrame(false, index, length, typeIndex, static_cast<std::uint32_t>(_scratch.size()));
    return index;
}

std::uint32_t Parser::ReadPrimitiveArray(std::int32_t id, RecordType record, PrimitiveType p,
                                         std::uint32_t length, std::uint32_t shape) {
    const auto first = static_cast<std::uint32_t>(_g._data.size());
    if (const std::size_t size = PrimitiveSize(p)) {
        const std::size_t bytes = static_cast<std::size_t>(length) * size;
        Need(bytes);
        if (p == PrimitiveType::Boolean) {
            _g._data.resize(first + bytes);
            for (std::size_t i = 0; i < bytes; ++i)
                _g._data[first + i] = _p[i] ? 1 : 0;
        } else if (bytes <= 64) {
            CopySmall(_g._data.Extend(bytes), _p, bytes);
        } else {
            _g._data.append(reinterpret_cast<const char*>(_p), bytes);
        }
        _p += bytes;
    } else if (p == PrimitiveType::Char) {
        Need(length);
        const unsigned char* start = _p;
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint32_t cp = 0;
            const std::uint32_t n = CharBytes(_p, Remaining(), &cp);
            if (n == 0) Fail("malformed or truncated UTF-8 in a Char array");
            _p += n;
        }
        _g._data.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(_p - start));
    } else if (p == PrimitiveType::Decimal) {
        Need(length);
        const unsigned char* start = _p;
        const std::size_t textAt = _g._text.size();
        for (std::uint32_t i = 0; i < length; ++i)
            Lps();
        _g._text.resize(textAt); // kept as the raw records below
        _g._data.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(_p - start));
    } else {
        FailNumber("primitive type ", static_cast<int>(p), " cannot be an array's");
    }
    const auto index = static_cast<std::uint32_t>(_g._objects.size());
    Object& o = NewObject(id, ObjectKind::PrimitiveArray, record);
    o.primitive = p;
    o.length = length;
    o.shape = shape;
    o.first = first;
    o.count = static_cast<std::uint32_t>(_g._data.size() - first);
    return index;
}

// An object record after its type byte. Returns the object's index; an object with members or
// items has its frame pushed (and _pending set).
std::uint32_t Parser::ReadObject(std::uint8_t record) {
    switch (static_cast<RecordType>(record)) {
    case RecordType::ClassWithId:
        return ReadClassWithId(false);
    case RecordType::SystemClassWithMembers:
        return ReadClassInfo(false, false);
    case RecordType::ClassWithMembers:
        return ReadClassInfo(false, true);
    case RecordType::SystemClassWithMembersAndTypes:
        return ReadClassInfo(true, false);
    case RecordType::ClassWithMembersAndTypes:
        return ReadClassInfo(true, true);
    case RecordType::BinaryObjectString: {
        const std::int32_t id = ObjectId();
        const TextRef t = Lps();
        const auto index = static_cast<std::uint32_t>(_g._objects.size());
        Object& o = NewObject(id, ObjectKind::String, RecordType::BinaryObjectString);
        o.first = t.offset;
        o.count = t.size;
        return index;
    }
    case RecordType::BinaryArray: {
        const std::int32_t id = ObjectId();
        const std::uint8_t type = U8();
        if (type > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
            FailNumber("unknown BinaryArray type ", type);
        const auto arrayType = static_cast<BinaryArrayType>(type);
        const std::int32_t rank = I32();
        const bool rectangular = arrayType == BinaryArrayType::Rectangular ||
                                 arrayType == BinaryArrayType::RectangularOffset;
        if (rank < 1 || rank > kMaxRank || (!rectangular && rank != 1))
            FailNumber("BinaryArray of rank ", rank);
        const bool offsets = arrayType == BinaryArrayType::SingleOffset ||
                             arrayType == BinaryArrayType::JaggedOffset ||
                             arrayType == BinaryArrayType::RectangularOffset;
        const auto shape = static_cast<std::uint32_t>(_g._shapes.size());
        _g._shapes.push_back(type);
        _g._shapes.push_back(rank);
        std::uint64_t total = 1;
        for (std::int32_t d = 0; d < rank; ++d) {
            const std::uint32_t n = Count("array length", _o.maxArrayLength);
            total *= n;
            if (total > _o.maxArrayLength)
                FailNumber("array of more than ", _o.maxArrayLength, " elements");
            _g._shapes.push_back(static_cast<std::int32_t>(n));
        }
        for (std::int32_t d = 0; d < rank; ++d)
            _g._shapes.push_back(offsets ? I32() : 0);
        const TypeInfo element = ReadTypeInfo(U8());
        const auto length = static_cast<std::uint32_t>(total);
        if (element.binary == BinaryType::Primitive)
            return ReadPrimitiveArray(id, RecordType::BinaryArray, element.primitive, length,
                                      shape);
        const auto typeIndex = static_cast<std::uint32_t>(_g._elementTypes.size());
        _g._elementTypes.push_back(element);
        return BeginArray(id, RecordType::BinaryArray, typeIndex, length, shape);
    }
    case RecordType::ArraySinglePrimitive:
        return ReadArraySinglePrimitive();
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString: {
        const std::int32_t id = ObjectId();
        const std::uint32_t length = Count("array length", _o.maxArrayLength);
        // The two standard element types sit at 0 (Object) and 1 (String).
        const bool strings = record == static_cast<std::uint8_t>(RecordType::ArraySingleString);
        return BeginArray(id, static_cast<RecordType>(record), strings ? 1 : 0, length,
                          Object::kNoShape);
    }
    default:
        break;
    }
    Fail("not an object record");
}

// One member value or array item given as a record (anything but a bare primitive), stored at
// dest in _scratch (array items) or in the graph's values. The value is written field by field
// once its record is read: reading may grow either vector.
void Parser::ReadSlot(const TypeInfo* declared, bool inArray, std::uint32_t left,
                      std::uint32_t dest) {
    const auto at = [&]() -> Value& { return inArray ? _scratch[dest] : _g._values[dest]; };
    // Read the declared type now: reading an inline object may move the type tables.
    const Expect expect = declared ? ExpectOf(*declared) : kAny;
    const PrimitiveType expectPrimitive = declared ? declared->primitive : PrimitiveType::None;
    for (;;) {
        const std::uint8_t t = NextRecord();
        ValueKind kind = ValueKind::Null;
        std::uint32_t aux = 1;
        std::uint64_t bits = 0;
        switch (static_cast<RecordType>(t)) {
        case RecordType::BinaryLibrary:
            ReadLibrary();
            continue;
        case RecordType::MemberReference: {
            const std::int32_t id = I32();
            if (id == 0) Fail("reference to id 0");
            kind = ValueKind::Object;
            bits = static_cast<std::uint32_t>(id);
            aux = kNone; // resolved once every object is known
            break;
        }
        case RecordType::ObjectNull:
            break;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            if (!inArray) Fail(std::string(RecordTypeName(t)) + " outside an array");
            aux = t == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)
                      ? Count("null count", _o.maxArrayLength)
                      : U8();
            if (aux == 0) Fail("a run of 0 nulls");
            if (aux > left)
                Fail("a run of " + std::to_string(aux) + " nulls where " + std::to_string(left) +
                     " elements are left");
            break;
        }
        case RecordType::MemberPrimitiveTyped:
            if (expect != kAny)
                Fail(std::string("a typed primitive where ") + ExpectName(expect) + " is declared");
            ReadBare(static_cast<PrimitiveType>(U8()), at());
            return;
        default: {
            if (!IsObjectRecord(t)) {
                const char* name = RecordTypeName(t);
                Fail(name ? std::string(name) + " where a value belongs"
                          : "unknown record type " + std::to_string(t));
            }
            aux = ReadObject(t);
            kind = ValueKind::Object;
            bits = static_cast<std::uint32_t>(_g._objects[aux].id);
            break;
        }
        }
        Value& out = at();
        out._kind = kind;
        out._primitive = PrimitiveType::None;
        out._expect = expect;
        out._expectPrimitive = expectPrimitive;
        out._aux = aux;
        out._bits = bits;
        return;
    }
}

// Reads members i... of a class object while they are bare values, references or nulls (all
// a list of records has); returns the first member that needs the general reader, or total.
// Nothing read here can move the tables, so their places are taken once.
inline std::uint32_t Parser::ReadSimpleMembers(std::uint32_t firstMember, std::uint32_t i,
                                               std::uint32_t total, std::uint32_t base,
                                               std::uint32_t bare) {
    const Graph::Layout* const layouts = _g._layouts.data() + firstMember;
    char* const data = _g._data.data() + bare;
    Value* const slots = _g._values.data() + base;
    // Kept in registers (the byte-sized stores below could alias them); stored back at the end.
    const unsigned char* p = _p;
    const unsigned char* const end = _end;
    std::uint32_t records = _records;
    const std::uint32_t maxRecords = _o.maxRecords;
    while (i < total) {
        const Graph::Layout& l = layouts[i];
        if (Graph::IsBareOp(l.op)) {
            if (static_cast<std::size_t>(end - p) < l.runBytes) [[unlikely]]
                break; // the general reader reports it
            char* to = data + l.offset;
            if (l.runBytes <= 64) [[likely]]
                CopySmall(to, p, l.runBytes);
            else
                std::memcpy(to, p, l.runBytes);
            p += l.runBytes;
            i += l.runCount;
            continue;
        }
        if (l.op != kOpRecord || p == end || records >= maxRecords) break;
        Value& v = slots[l.offset];
        if (*p == static_cast<std::uint8_t>(RecordType::MemberReference)) {
            if (end - p < 5) break;
            std::int32_t id;
            std::memcpy(&id, p + 1, 4);
            if (id == 0) break;
            p += 5;
            v._kind = ValueKind::Object;
            v._aux = kNone;
            v._bits = static_cast<std::uint32_t>(id);
        } else if (*p == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
            _recordStart = static_cast<std::size_t>(p - _begin);
            ++p;
            v._kind = ValueKind::Null;
            v._aux = 1;
            v._bits = 0;
        } else {
            break;
        }
        ++records;
        v._primitive = PrimitiveType::None;
        v._expect = l.expect;
        v._expectPrimitive = l.expectPrimitive;
        ++i;
    }
    _p = p;
    _records = records;
    return i;
}

// Reads the members of the class on top of the stack until it is complete (and closed) or one
// member is an inline object with contents of its own (whose frame is then opened on top).
void Parser::SweepClass() {
    const std::size_t fi = _frames.size() - 1; // a child's frame may be pushed after it
    const Frame& f = _frames[fi];
    const std::uint32_t total = f.total;
    const std::uint32_t base = f.base;
    const std::uint32_t bare = f.bare;
    const std::uint32_t firstMember = _g._classes[f.info].firstMember;
    const bool typed = _g._classes[f.info].hasTypes;
    std::uint32_t i = f.next;
    for (;;) {
        i = ReadSimpleMembers(firstMember, i, total, base, bare);
        if (i == total) break;
        // Fetched again each time round: reading an inline object may move the tables.
        const Graph::Layout l = _g._layouts[firstMember + i];
        if (Graph::IsBareOp(l.op)) Need(l.runBytes); // the only way a bare run stops the above
        const std::uint32_t slot = base + l.offset;
        if (l.op == kOpVariable) {
            ReadBare(_g._memberTypes[firstMember + i].primitive, _g._values[slot]);
            ++i;
            continue;
        }
        ReadSlot(typed ? &_g._memberTypes[firstMember + i] : nullptr, false, 1, slot);
        ++i;
        if (_pending) {
            _pending = false;
            _frames[fi].next = i;
            return;
        }
    }
    _frames.pop_back(); // a class keeps its values in place: nothing to move on closing
}

// Reads the items of the array on top of the stack, as SweepClass does members.
void Parser::SweepArray() {
    const std::size_t fi = _frames.size() - 1; // a child's frame may be pushed after it
    const std::uint32_t total = _frames[fi].total;
    const TypeInfo declared = _g._elementTypes[_frames[fi].info];
    const Expect expect = ExpectOf(declared);
    std::uint32_t next = _frames[fi].next;
    // Kept in registers (the byte-sized stores below could alias them); stored back before any
    // call.
    const unsigned char* p = _p;
    const unsigned char* const end = _end;
    std::uint32_t records = _records;
    const std::uint32_t maxRecords = _o.maxRecords;
    // Every item takes a byte at least, so this room is bounded by the input.
    _scratch.ReserveMore(std::min<std::size_t>(total - next, Remaining()));
    Value* out = _scratch.data() + _scratch.size();
    Value* room = _scratch.data() + _scratch.capacity();
    while (next < total) {
        if (end - p >= 5 && *p == static_cast<std::uint8_t>(RecordType::MemberReference) &&
            records < maxRecords && out != room) {
            // The common case, without the general record reader.
            std::int32_t id;
            std::memcpy(&id, p + 1, 4);
            if (id != 0) {
                ++records;
                p += 5;
                out->_kind = ValueKind::Object;
                out->_primitive = PrimitiveType::None;
                out->_expect = expect;
                out->_expectPrimitive = declared.primitive;
                out->_aux = kNone;
                out->_bits = static_cast<std::uint32_t>(id);
                ++out;
                ++next;
                continue;
            }
        }
        _p = p;
        _records = records;
        _scratch.resize(static_cast<std::size_t>(out - _scratch.data()));
        const auto item = static_cast<std::uint32_t>(_scratch.size());
        _scratch.Extend(1); // in place before a child array's items go above it
        ReadSlot(&declared, true, total - next, item);
        p = _p;
        records = _records;
        const Value& v = _scratch[item];
        next += v.IsNull() ? v._aux : 1;
        if (_pending) {
            _pending = false;
            _frames[fi].next = next;
            return;
        }
        out = _scratch.data() + _scratch.size();
        room = _scratch.data() + _scratch.capacity(); // the storage may have moved
    }
    _p = p;
    _records = records;
    _scratch.resize(static_cast<std::size_t>(out - _scratch.data()));
    if (next < total) return;
    // The array is complete: its items move to the graph.
    const Frame f = _frames.back();
    _frames.pop_back();
    Object& o = _g._objects[f.object];
    o.first = static_cast<std::uint32_t>(_g._values.size());
    o.count = static_cast<std::uint32_t>(_scratch.size() - f.base);
    _g._values.append(_scratch.data() + f.base, o.count);
    _scratch.resize(f.base);
}

void Parser::Run() {
    _g.Clear();
    // Room for a typical stream of this size (a list of small records), so that reading one
    // grows few buffers; capped, so that a large stream grows them as it goes.
    const std::size_t bytes = static_cast<std::size_t>(_end - _begin);
    const auto hint = [&](std::size_t per) { return std::min<std::size_t>(bytes / per, 1u << 16); };
    _g._objects.reserve(hint(40));
    _g._values.reserve(hint(40));
    _g._data.reserve(hint(1) * 3 / 4);
    _g._ids.Reserve(static_cast<std::uint32_t>(hint(40)));
    _scratch.reserve(hint(64));
    _g._elementTypes.push_back(TypeInfo{BinaryType::Object});
    _g._elementTypes.push_back(TypeInfo{BinaryType::String});
    if (NextRecord() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
        Fail("the stream does not begin with a SerializedStreamHeader");
    const std::int32_t rootId = I32();
    I32(); // header id: no headers are read
    const std::int32_t major = I32();
    const std::int32_t minor = I32();
    if (major != 1 || minor != 0)
        Fail("format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
        if (!_frames.empty()) {
            if (_frames.back().isClass)
                SweepClass();
            else
                SweepArray();
            continue;
        }
        const std::uint8_t t = NextRecord();
        // A list's records and their arrays first, read here rather than through ReadObject.
        if (t == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            ReadClassWithId(true);
            _pending = false;
            continue;
        }
        if (t == static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive)) {
            ReadArraySinglePrimitive();
            continue;
        }
        if (t == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
        if (t == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
            ReadLibrary();
            continue;
        }
        if (!IsObjectRecord(t)) {
            const char* name = RecordTypeName(t);
            Fail(name ? std::string(name) + " outside an object"
                      : "unknown record type " + std::to_string(t));
        }
        ReadObject(t);
        _pending = false;
    }
    if (!_o.allowTrailingBytes && _p != _end)
        Fail(std::to_string(Remaining()) + " bytes after MessageEnd");
    _recordStart = std::string::npos;
    Resolve(rootId);
}

void Parser::Resolve(std::int32_t rootId) {
    const Object* const objects = _g._objects.data();
    // Every member value and array item is in place by now, class members first, each array's
    // items as the array closed.
    for (Value& v : _g._values) {
        if (v._kind != ValueKind::Object) continue;
        if (v._aux == kNone) {
            const std::uint32_t at = _g._ids.Find(v.ObjectId());
            if (at == kNone) [[unlikely]]
                FailNumber("reference to unknown id ", v.ObjectId());
            v._aux = at;
        }
        const Object& t = objects[v._aux];
        // The usual declarations first, without the general switch.
        if (v._expect == kPrimitiveArray) {
            if (t.kind == ObjectKind::PrimitiveArray && t.primitive == v._expectPrimitive)
                [[likely]]
                continue;
        } else if (v._expect == kClassObject) {
            if (t.kind == ObjectKind::Class) [[likely]]
                continue;
        }
        bool ok = true;
        switch (v._expect) {
        case kString:
            ok = t.kind == ObjectKind::String;
            break;
        case kPrimitiveArray:
            ok = t.kind == ObjectKind::PrimitiveArray && t.primitive == v._expectPrimitive;
            break;
        case kStringArray:
            ok = t.kind == ObjectKind::ObjectArray &&
                 _g._elementTypes[t.info].binary == BinaryType::String;
            break;
        case kObjectArray:
            ok = t.kind == ObjectKind::ObjectArray &&
                 _g._elementTypes[t.info].binary == BinaryType::Object;
            break;
        case kClassObject:
            ok = t.kind == ObjectKind::Class;
            break;
        case kArrayObject:
            ok = t.kind == ObjectKind::PrimitiveArray || t.kind == ObjectKind::ObjectArray;
            break;
        default:
            break;
        }
        if (!ok)
            Fail("object " + std::to_string(t.id) + " is " + KindName(t.kind) + " where " +
                 ExpectName(v._expect) + " is declared");
    }
    auto checkLibrary = [&](std::int32_t id) {
        if (_g._libraryIds.Find(id) == kNone)
            FailNumber("library id ", id, " has no BinaryLibrary record");
    };
    for (const ClassInfo& c : _g._classes)
        if (c.libraryId != 0) checkLibrary(c.libraryId);
    for (const TypeInfo& t : _g._memberTypes)
        if (t.binary == BinaryType::Class) checkLibrary(t.libraryId);
    for (const TypeInfo& t : _g._elementTypes)
        if (t.binary == BinaryType::Class) checkLibrary(t.libraryId);
    if (rootId != 0) {
        _g._root = _g._ids.Find(rootId);
        if (_g._root == kNone) FailNumber("the root id ", rootId, " names no object");
    }
}

bool Read(std::string_view bytes, Graph& graph, std::string* error, const ReadOptions& options) {
    if (bytes.size() > 0x7FFFFFFFu) {
        if (error) *error = "stream larger than 2 GiB";
        return false;
    }
    try {
        Parser(bytes, graph, options).Run();
        return true;
    } catch (const Failure& f) {
        if (error)
            *error = f.offset == std::string::npos
                         ? f.message
                         : "at byte " + std::to_string(f.offset) + ": " + f.message;
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory";
    }
    return false;
}

} // namespace platform::nrbf
