#pragma once
// Writes MS-NRBF records one by one, byte for byte as the .NET BinaryFormatter lays them out.
// The caller decides the graph's shape (ids, order of records); this only encodes.
#include "platform/nrbf/Records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace platform::nrbf {

/// A member's or an array element's declared type.
struct TypeSpec {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; ///< Primitive, PrimitiveArray
    std::string_view className;                    ///< SystemClass, Class
    std::int32_t libraryId = 0;                    ///< Class
};

struct MemberSpec {
    std::string_view name;
    TypeSpec type;
};

class Writer {
public:
    explicit Writer(std::size_t reserve = 0) { _buf.resize(reserve); }

    void Header(std::int32_t rootId, std::int32_t headerId = -1);
    void BinaryLibrary(std::int32_t libraryId, std::string_view name);
    void ClassWithMembersAndTypes(std::int32_t id, std::string_view className,
                                  std::span<const MemberSpec> members, std::int32_t libraryId);
    void SystemClassWithMembersAndTypes(std::int32_t id, std::string_view className,
                                        std::span<const MemberSpec> members);
    /// A class record that reuses the metadata of the class record with id metadataId.
    void ClassWithId(std::int32_t id, std::int32_t metadataId);
    /// A single-dimensional, zero-based BinaryArray; its items follow as records.
    void BinaryArray(std::int32_t id, std::int32_t length, const TypeSpec& element);
    void ArraySinglePrimitive(std::int32_t id, std::span<const std::int32_t> values);
    void MemberReference(std::int32_t idRef);
    /// count >= 1 nulls as BinaryFormatter writes them: ObjectNull for one,
    /// ObjectNullMultiple256 below 256, ObjectNullMultiple from 256 on.
    void Nulls(std::uint32_t count);
    void MessageEnd() { Byte(static_cast<std::uint8_t>(RecordType::MessageEnd)); }

    // Bare values, as the members typed Primitive of a record with member types.
    void Byte(std::uint8_t v) { *Grow(1) = static_cast<char>(v); }
    void Boolean(bool v) { Byte(v ? 1 : 0); }
    void Int32(std::int32_t v) { Put(v); }
    void Single(float v) { Put(v); }
    void Int64(std::int64_t v) { Put(v); }
    void Double(double v) { Put(v); }
    /// A LengthPrefixedString: 7-bit encoded byte count, then the UTF-8 bytes.
    void String(std::string_view s);

    /// Writes into room made ahead, for hot loops: a local cursor keeps the position in a
    /// register. Exactly the bytes asked for must be put through it.
    class Cursor {
    public:
        void Byte(std::uint8_t v) { *_p++ = static_cast<char>(v); }
        void Boolean(bool v) { Byte(v ? 1 : 0); }
        void Int32(std::int32_t v) { Put(v); }
        void Single(float v) { Put(v); }
        /// The records, as the Writer methods of the same names write them.
        void MemberReference(std::int32_t idRef) {
            Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
            Int32(idRef);
        }
        void ClassWithId(std::int32_t id, std::int32_t metadataId) {
            Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
            Int32(id);
            Int32(metadataId);
        }
        /// ArraySinglePrimitive up to its values, which follow through the cursor.
        void ArraySinglePrimitiveHeader(std::int32_t id, std::int32_t length, PrimitiveType type) {
            Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
            Int32(id);
            Int32(length);
            Byte(static_cast<std::uint8_t>(type));
        }
        const char* Position() const { return _p; }

    private:
        friend class Writer;
        explicit Cursor(char* p) : _p(p) {}
        template <typename T> void Put(T v) {
            std::memcpy(_p, &v, sizeof v);
            _p += sizeof v;
        }
        char* _p;
    };
    Cursor Room(std::size_t bytes) { return Cursor(Grow(bytes)); }

    std::size_t Size() const { return _used; }
    /// The bytes written so far; the writer is empty afterwards.
    std::string Take();

private:
    char* Grow(std::size_t n) {
        if (_used + n > _buf.size()) _buf.resize(std::max(_buf.size() * 2, _used + n + 64));
        char* p = _buf.data() + _used;
        _used += n;
        return p;
    }
    template <typename T> void Put(T v) { std::memcpy(Grow(sizeof v), &v, sizeof v); }
    void Members(std::int32_t id, std::string_view className, std::span<const MemberSpec> members);

    std::string _buf; // sized ahead; only the first _used bytes are written
    std::size_t _used = 0;
};

} // namespace platform::nrbf
