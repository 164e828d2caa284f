/*
 * Pins the exact bytes Writer produces for runs of nulls and for string length prefixes at their
 * size boundaries. The string cases also go back through Read, so writer and reader must agree.
 */
#include "platform/nrbf/Writer.h"

#include "platform/nrbf/Reader.h"

#include <gtest/gtest.h>

using namespace platform::nrbf;

TEST(NrbfWriter, NullRunsUseTheRecordBinaryFormatterUses) {
    const struct {
        std::uint32_t count;
        // Counts above 255 take four little-endian bytes: 70000 is 0x00011170, hence 70 11 01 00.
        // Explicit lengths keep the embedded zero bytes.
        std::string bytes;
    } cases[] = {
        {1, std::string("\x0a", 1)},
        {2, std::string("\x0d\x02", 2)},
        {255, std::string("\x0d\xff", 2)},
        {256, std::string("\x0e\x00\x01\x00\x00", 5)},
        {70000, std::string("\x0e\x70\x11\x01\x00", 5)},
    };
    for (const auto& c : cases) {
        Writer w;
        w.Nulls(c.count);
        EXPECT_EQ(w.Take(), c.bytes) << c.count;
    }
}

TEST(NrbfWriter, StringLengthsUseSevenBitGroups) {
    for (std::size_t n : {0u, 127u, 128u, 16383u, 16384u, 40000u}) {
        Writer w;
        w.Header(1);
        w.Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
        w.Int32(1);
        w.String(std::string(n, 'q'));
        w.MessageEnd();
        const std::string bytes = w.Take();
        const std::size_t prefix = n < 128 ? 1 : n < 16384 ? 2 : 3;
        // Header 17, record type 1, id 4, then prefix and text, end record 1.
        EXPECT_EQ(bytes.size(), 17 + 1 + 4 + prefix + n + 1);
        Graph g;
        std::string error;
        ASSERT_TRUE(Read(bytes, g, &error)) << error;
        EXPECT_EQ(g.String(*g.Root()), std::string(n, 'q'));
    }
}
