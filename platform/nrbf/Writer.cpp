/*
 * Encodes each record as a one-byte record type followed by its fields, appended to one growing
 * buffer. The record methods go through Byte, Int32 and String, which get their space from Grow,
 * so the order of the calls is the layout on disk. Only the buffer and its fill position carry
 * over between calls, so the caller must emit the header first, member values and array items
 * right after their record, and MessageEnd before Take.
 */
#include "platform/nrbf/Writer.h"

#include <algorithm>
#include <bit>

namespace platform::nrbf {

// Put and ArraySinglePrimitive copy values straight from memory, so Int32(1) gives the bytes 01 00
// 00 00 only on a little-endian host.
static_assert(std::endian::native == std::endian::little,
              "values are written as the host has them");

// The length goes out in groups of seven bits, lowest first, with the top bit set while more
// follow: 300 becomes AC 02. The loop tests at its end so that an empty string still writes its
// single 0 byte.
void Writer::String(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        const auto low = static_cast<std::uint8_t>(n & 0x7F);
        n >>= 7;
        Byte(n ? low | 0x80 : low);
    } while (n);
    std::memcpy(Grow(s.size()), s.data(), s.size());
}

void Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    Int32(rootId);
    Int32(headerId);
    Int32(1); // major version
    Int32(0); // minor version
}

void Writer::BinaryLibrary(std::int32_t libraryId, std::string_view name) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    Int32(libraryId);
    String(name);
}

// ClassInfo and MemberTypeInfo, shared by the two class records with member types.
void Writer::Members(std::int32_t id, std::string_view className,
                     std::span<const MemberSpec> members) {
    Int32(id);
    String(className);
    Int32(static_cast<std::int32_t>(members.size()));
    // The layout is by column, not by member: all names, then all type codes, then the extra type
    // details. Merging these loops would change the format.
    for (const MemberSpec& m : members)
        String(m.name);
    for (const MemberSpec& m : members)
        Byte(static_cast<std::uint8_t>(m.type.binary));
    for (const MemberSpec& m : members) {
        switch (m.type.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            Byte(static_cast<std::uint8_t>(m.type.primitive));
            break;
        case BinaryType::SystemClass:
            String(m.type.className);
            break;
        case BinaryType::Class:
            String(m.type.className);
            Int32(m.type.libraryId);
            break;
        // The other types are complete with their code alone and add no bytes here.
        default:
            break;
        }
    }
}

void Writer::ClassWithMembersAndTypes(std::int32_t id, std::string_view className,
                                      std::span<const MemberSpec> members, std::int32_t libraryId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    Members(id, className, members);
    // This is the library of the class itself, apart from any library ids written for its members'
    // types.
    Int32(libraryId);
}

void Writer::SystemClassWithMembersAndTypes(std::int32_t id, std::string_view className,
                                            std::span<const MemberSpec> members) {
    Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    Members(id, className, members);
}

void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
    Int32(id);
    Int32(metadataId);
}

void Writer::BinaryArray(std::int32_t id, std::int32_t length, const TypeSpec& element) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
    Int32(id);
    Byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    Int32(1); // rank
    Int32(length);
    Byte(static_cast<std::uint8_t>(element.binary));
    switch (element.binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        Byte(static_cast<std::uint8_t>(element.primitive));
        break;
    case BinaryType::SystemClass:
        String(element.className);
        break;
    case BinaryType::Class:
        String(element.className);
        Int32(element.libraryId);
        break;
    default:
        break;
    }
}

void Writer::ArraySinglePrimitive(std::int32_t id, std::span<const std::int32_t> values) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    Int32(id);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    // The values are bare, with no record type before each one, so they can be copied as a block.
    std::memcpy(Grow(values.size_bytes()), values.data(), values.size_bytes());
}

void Writer::MemberReference(std::int32_t idRef) {
    Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    Int32(idRef);
}

void Writer::Nulls(std::uint32_t count) {
    if (count == 0) return;
    if (count == 1) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        Byte(static_cast<std::uint8_t>(count));
    } else {
        // 256 no longer fits the one-byte count, so from here on the count takes four bytes.
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        Int32(static_cast<std::int32_t>(count));
    }
}

std::string Writer::Take() {
    // The buffer is usually longer than what was written; this cuts off the unused tail.
    _buf.resize(_used);
    _used = 0;
    std::string out = std::move(_buf);
    // A moved-from string has unspecified contents; clearing it makes its size agree with _used
    // again, so the writer can be reused.
    _buf.clear();
    return out;
}

} // namespace platform::nrbf
