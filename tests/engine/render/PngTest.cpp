/*
 * Tests PNG encoding and decoding by round trip and against a separate reading of the file layout.
 * Pattern makes the pixels, EncodePng turns them into a byte string, and Chunks splits that string
 * so that zlib can check the CRCs and the image data without DecodePng. Assemble goes the other
 * way and builds a file from chunks, which lets the tests alter one chunk or write grey and RGB
 * files by hand. The tests that touch the disk work in the temporary directory and first remove
 * what an earlier run may have left there.
 */
#include "engine/render/Png.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using engine::Image;
using engine::Rgba8;

// Reads four bytes, highest first, as PNG stores its numbers. The caller makes sure that four
// bytes follow `at`.
std::uint32_t U32(const std::string& s, std::size_t at) {
    // The step through uint8_t matters where char is signed: 0x89 would otherwise widen to
    // 0xffffff89 and spoil the other bytes.
    auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

struct Chunk {
    std::string type;
    std::string body;
    // Set by Chunks for the encoder's checks. Assemble ignores it and computes a new CRC.
    bool crcOk = false;
};

// An independent reader of the chunk layout, so the encoder is not only checked by its twin.
std::vector<Chunk> Chunks(const std::string& png) {
    std::vector<Chunk> chunks;
    // Skips the 8-byte signature. A chunk takes at least 12 bytes (length, type and CRC, 4 each),
    // so the loop stops when fewer remain.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = U32(png, at);
        Chunk c;
        c.type = png.substr(at + 4, 4);
        c.body = png.substr(at + 8, length);
        const auto* crcFrom = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        // The CRC covers the type and the body but not the length field, hence 4 + length bytes
        // starting at the type.
        c.crcOk = crc32(0L, crcFrom, uInt(4 + length)) == U32(png, at + 8 + length);
        chunks.push_back(c);
        // An IHDR with its 13-byte body takes 25 bytes, so the next chunk starts at 8 + 25 = 33.
        at += 12 + length;
    }
    return chunks;
}

// Every channel varies, alpha too, so a swapped channel or a bad filter shows.
Image Pattern(int w, int h) {
    // The casts wrap modulo 256, which puts jumps between neighbours: red goes from 222 at x = 6
    // to 3 at x = 7 in the first row.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y,
                      Rgba8{std::uint8_t(x * 37 + y), std::uint8_t(y * 11 + x * x),
                            std::uint8_t((x ^ y) * 5), std::uint8_t(255 - (x * 3 + y * 7))});
    return image;
}

// Rebuilds a file from chunks with correct CRCs, for corruptions deeper than the CRC.
std::string Assemble(const std::vector<Chunk>& chunks) {
    std::string out = "\x89PNG\r\n\x1a\n";
    for (const Chunk& c : chunks) {
        const auto n = std::uint32_t(c.body.size());
        // Writes the length with the highest byte first, the order U32 reads: 13 becomes 0, 0, 0,
        // 13.
        for (int i = 3; i >= 0; --i)
            out.push_back(char(n >> (8 * i)));
        // Type and body are joined because the CRC runs over both.
        const std::string typed = c.type + c.body;
        out += typed;
        const auto crc = std::uint32_t(
            crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
        for (int i = 3; i >= 0; --i)
            out.push_back(char(crc >> (8 * i)));
    }
    return out;
}

TEST(ImageTest, PixelBytesLieInMemoryAsRgba) {
    Image image(2, 1);
    image.Set(0, 0, {1, 2, 3, 4});
    image.Set(1, 0, {250, 251, 252, 253});
    const std::uint8_t expected[8] = {1, 2, 3, 4, 250, 251, 252, 253};
    // Compares raw memory, so it holds the byte order that the file format needs, whatever integer
    // a packed pixel is.
    EXPECT_EQ(std::memcmp(image.Bytes(), expected, 8), 0);
    EXPECT_EQ(image.At(1, 0), (Rgba8{250, 251, 252, 253}));
    EXPECT_TRUE(Image(0, 5).Empty());
    EXPECT_TRUE(Image(-3, 5).Valid());
}

TEST(PngTest, EncodesAValidFileThatZlibAndTheDecoderReadBack) {
    const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}, {257, 1}, {1, 70}, {64, 48}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const Image image = Pattern(size.w, size.h);
        const std::string png = engine::EncodePng(image);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));

        const auto chunks = Chunks(png);
        // An assertion that ends the test, because the lines below index three chunks.
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        for (const Chunk& c : chunks)
            EXPECT_TRUE(c.crcOk) << c.type;
        ASSERT_EQ(chunks[0].body.size(), 13u);
        EXPECT_EQ(U32(chunks[0].body, 0), std::uint32_t(size.w));
        EXPECT_EQ(U32(chunks[0].body, 4), std::uint32_t(size.h));
        // The length 5 is needed: the literal holds zero bytes, and without it the string would
        // end at the first one.
        EXPECT_EQ(chunks[0].body.substr(8), std::string("\x08\x06\x00\x00\x00", 5));

        // The zlib stream inflates to exactly one filter byte plus 4 bytes per pixel per row.
        std::vector<std::uint8_t> raw(std::size_t(size.h) * (1 + 4 * size.w) + 1);
        // In: the room in the buffer. Out: the bytes written. For 3 x 2 pixels the data is 2 * (1
        // + 12) = 26 bytes and the buffer 27, so one byte too many shows as a wrong size.
        uLongf rawSize = uLongf(raw.size());
        ASSERT_EQ(uncompress(raw.data(), &rawSize,
                             reinterpret_cast<const Bytef*>(chunks[1].body.data()),
                             uLong(chunks[1].body.size())),
                  Z_OK);
        ASSERT_EQ(rawSize, raw.size() - 1);
        // The first byte of a row names its filter, and PNG defines types 0 to 4.
        for (int y = 0; y < size.h; ++y)
            EXPECT_LE(raw[std::size_t(y) * (1 + 4 * size.w)], 4);

        std::string error;
        const auto decoded = engine::DecodePng(png, &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->width, size.w);
        EXPECT_EQ(decoded->height, size.h);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(PngTest, FlatAndNoisyImagesSurviveTheFilterChoice) {
    // A flat image (every filter gives zeros) and a noisy one (Paeth and Average win) both
    // survive the adaptive filter choice.
    Image flat(40, 9, engine::PackRgba(10, 20, 30, 40));
    Image noisy(40, 9);
    // A fixed seed with unsigned wraparound gives the same noise in each run, so a failure can be
    // repeated.
    std::uint32_t state = 12345;
    for (auto& p : noisy.pixels)
        p = state = state * 1664525u + 1013904223u;
    for (const Image* image : {&flat, &noisy}) {
        const auto decoded = engine::DecodePng(engine::EncodePng(*image));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels, image->pixels);
    }
}

TEST(PngTest, EmptyOrInconsistentImagesHaveNoPngForm) {
    engine::LogCapture log;
    Image broken(4, 4);
    // 15 pixels for a 4 x 4 image: the size and the data no longer agree.
    broken.pixels.pop_back();
    EXPECT_EQ(engine::EncodePng(Image{}), "");
    EXPECT_EQ(engine::EncodePng(broken), "");
    EXPECT_EQ(log.Count("EncodePng"), 2);

    const auto path = std::filesystem::temp_directory_path() / "glimmet_png_empty_test.png";
    std::filesystem::remove(path);
    std::string error;
    EXPECT_FALSE(engine::WritePng(Image{}, path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngTest, WritesAndReadsFilesAndReportsUnwritablePaths) {
    const auto dir = std::filesystem::temp_directory_path() / "glimmet_png_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const Image image = Pattern(17, 5);
    std::string error;
    ASSERT_TRUE(engine::WritePng(image, dir / "a.png", &error)) << error;
    // The temporary name next to the target must be gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.tmp"));
    const auto back = engine::ReadPng(dir / "a.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixels, image.pixels);

    // The parent directory does not exist, and the error has to name the path so that the user can
    // find the cause.
    EXPECT_FALSE(engine::WritePng(image, dir / "missing" / "b.png", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(engine::ReadPng(dir / "nothing.png", &error));
    std::filesystem::remove_all(dir);
}

TEST(PngTest, DecoderRefusesDamagedFiles) {
    const std::string good = engine::EncodePng(Pattern(9, 7));
    auto chunks = Chunks(good);

    // Swaps the image data and lets Assemble compute a matching CRC. The decoder then gets past
    // the CRC check and has to notice the bad content itself.
    auto withIdat = [&](std::string body) {
        auto copy = chunks;
        copy[1].body = std::move(body);
        return Assemble(copy);
    };
    // Changes one byte of the 13-byte header: 0 is the top byte of the width, 8 the bit depth, 9
    // the colour type and 12 the interlace method.
    auto withHeaderByte = [&](std::size_t i, char v) {
        auto copy = chunks;
        copy[0].body[i] = v;
        return Assemble(copy);
    };
    std::string flipped = good;
    // The CRC is left as it was, so this damage has to be caught by the mismatch.
    flipped[good.size() / 2] ^= 0x10;
    std::string badSignature = good;
    badSignature[1] = 'Q';

    const struct {
        const char* what;
        std::string bytes;
        // Part of the expected error text. It shows that the decoder stopped for the intended
        // reason and not at some earlier check.
        const char* reason;
    } cases[] = {
        {"empty", "", "signature"},
        {"bad signature", badSignature, "signature"},
        {"flipped byte", flipped, "IDAT"},
        {"truncated", good.substr(0, good.size() - 20), "unreadable"},
        {"short zlib stream", withIdat(chunks[1].body.substr(0, chunks[1].body.size() / 2)),
         "Not enough image data"},
        {"garbage zlib stream", withIdat(std::string(40, 'x')), "incorrect header check"},
        // Headers that do not match the data after them.
        {"palette without a palette", withHeaderByte(9, 3), "PLTE"},
        {"16-bit header on 8-bit rows", withHeaderByte(8, 16), "filter"},
        {"interlaced header on plain rows", withHeaderByte(12, 1), "filter"},
        {"huge", withHeaderByte(0, 0x7f), "IHDR"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::DecodePng(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PngTest, DecodesGreyAndRgbFiles) {
    // Two rows of 2 pixels, filter 0, grey (type 0) and RGB (type 2).
    auto make = [](std::uint8_t colour, std::string raw) {
        // Width 2, height 2 and depth 8. The explicit 9 keeps the zero bytes; the colour type and
        // three zeros below bring the header to 13 bytes.
        std::string ihdr("\0\0\0\2\0\0\0\2\x08", 9);
        ihdr.push_back(char(colour));
        ihdr.append(3, '\0');
        std::vector<std::uint8_t> packed(compressBound(uLong(raw.size())));
        // compress takes the capacity here and puts the packed size in its place, so just the
        // first n bytes go into the chunk.
        uLongf n = uLongf(packed.size());
        compress(packed.data(), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
        return Assemble({{"IHDR", ihdr},
                         {"IDAT", std::string(packed.begin(), packed.begin() + n)},
                         {"IEND", ""}});
    };
    const auto grey = engine::DecodePng(make(0, std::string("\0\x10\x20\0\x30\x40", 6)));
    ASSERT_TRUE(grey);
    // The second row is 0x00 (filter), 0x30, 0x40. Grey is copied to all three colours, and the
    // missing alpha becomes 255.
    EXPECT_EQ(grey->At(1, 1), (Rgba8{0x40, 0x40, 0x40, 255}));
    const auto rgb =
        engine::DecodePng(make(2, std::string("\0\1\2\3\4\5\6\0\7\x08\x09\x0a\x0b\x0c", 14)));
    ASSERT_TRUE(rgb);
    // Each row is a filter byte and 2 * 3 colour bytes, so the second row starts at index 7 and
    // its first pixel at 8.
    EXPECT_EQ(rgb->At(0, 1), (Rgba8{7, 8, 9, 255}));
    EXPECT_EQ(rgb->At(1, 0), (Rgba8{4, 5, 6, 255}));
}

} // namespace
