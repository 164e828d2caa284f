#pragma once
// The enumerations of the MS-NRBF binary object-graph format, with their on-disk values.
#include <cstddef>
#include <cstdint>

namespace platform::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

/// How a member or an array element is typed in a record's type information.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0, // not a value of the format: "no primitive type here"
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// The record type's name in the format ("ClassWithId"), or null for a code it does not define.
const char* RecordTypeName(std::uint8_t recordType);

/// Bytes of one value of a fixed-size primitive type; 0 for Char and Decimal (variable length)
/// and for types that are not values (None, Null, String, or an unknown code).
constexpr std::size_t PrimitiveSize(PrimitiveType t) {
    // By code: None, Boolean, Byte, Char, (4), Decimal, Double, Int16, Int32, Int64, SByte,
    // Single, TimeSpan, DateTime, UInt16, UInt32, UInt64, Null, String.
    constexpr std::uint8_t kSizes[] = {0, 1, 1, 0, 0, 0, 8, 2, 4, 8, 1, 4, 8, 8, 2, 4, 8, 0, 0};
    const auto code = static_cast<std::uint8_t>(t);
    return code < sizeof kSizes ? kSizes[code] : 0;
}

/// Whether a primitive type may stand as a value (in a member, a typed value or an array).
constexpr bool IsValuePrimitive(PrimitiveType t) {
    return PrimitiveSize(t) != 0 || t == PrimitiveType::Char || t == PrimitiveType::Decimal;
}

} // namespace platform::nrbf
