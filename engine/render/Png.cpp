#include "engine/render/Png.h"

#include "engine/core/Log.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>
#include <zlib.h>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMaxSide = 16384;

void PutU32(std::string& out, std::uint32_t v) {
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

void PutChunk(std::string& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    PutU32(out, std::uint32_t(size));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    PutU32(out, std::uint32_t(crc32(0L, crcFrom, uInt(4 + size))));
}

std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// What filter `type` predicts for a byte from its left (a), upper (b) and upper-left (c)
// neighbours; the encoder subtracts it, the decoder adds it back.
int Predict(int type, int a, int b, int c) {
    switch (type) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) / 2;
    case 4:
        return Paeth(a, b, c);
    default:
        return 0;
    }
}

// Applies filter `type` to one row into `out` (without the type byte).
void FilterRow(int type, const std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp,
               std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0;
        const int b = prev ? prev[i] : 0;
        const int c = (prev && i >= std::size_t(bpp)) ? prev[i - bpp] : 0;
        out[i] = std::uint8_t(row[i] - Predict(type, a, b, c));
    }
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

} // namespace

std::string EncodePng(const Image& image) {
    if (image.Empty() || !image.Valid()) {
        Log::Error("EncodePng: image is empty or its size does not match its pixels");
        return {};
    }
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    // Per row, the filter with the smallest sum of absolute differences (the usual heuristic).
    std::vector<std::uint8_t> raw(std::size_t(image.height) * (rowBytes + 1));
    std::vector<std::uint8_t> trial(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.Bytes() + y * rowBytes;
        const std::uint8_t* prev = y > 0 ? row - rowBytes : nullptr;
        std::uint8_t* dst = raw.data() + y * (rowBytes + 1);
        long best = -1;
        for (int type = 0; type < 5; ++type) {
            FilterRow(type, row, prev, rowBytes, 4, trial.data());
            long sum = 0;
            for (std::uint8_t v : trial)
                sum += v < 128 ? v : 256 - v;
            if (best < 0 || sum < best) {
                best = sum;
                dst[0] = std::uint8_t(type);
                std::memcpy(dst + 1, trial.data(), rowBytes);
            }
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) {
        Log::Error("EncodePng: zlib compression failed");
        return {};
    }

    std::string out(reinterpret_cast<const char*>(kSignature.data()), kSignature.size());
    std::uint8_t ihdr[13] = {};
    const auto w = std::uint32_t(image.width), h = std::uint32_t(image.height);
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = std::uint8_t(w >> (24 - 8 * i));
        ihdr[4 + i] = std::uint8_t(h >> (24 - 8 * i));
    }
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    PutChunk(out, "IHDR", ihdr, sizeof ihdr);
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool WritePng(const Image& image, const std::filesystem::path& path, std::string* error) {
    const std::string bytes = EncodePng(image);
    if (bytes.empty()) return Fail(error, "image is empty or invalid");
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return Fail(error, "cannot open " + temp.string() + " for writing");
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return Fail(error, "cannot write " + temp.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Fail(error, "cannot rename " + temp.string() + " to " + path.string());
    }
    return true;
}

std::optional<Image> DecodePng(std::string_view bytes, std::string* error) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    auto fail = [&](std::string message) -> std::optional<Image> {
        Fail(error, "PNG: " + std::move(message));
        return std::nullopt;
    };
    if (size < kSignature.size() || std::memcmp(data, kSignature.data(), kSignature.size()) != 0)
        return fail("bad signature");

    std::uint32_t width = 0, height = 0;
    int channels = 0;
    bool haveHeader = false, haveEnd = false;
    std::vector<std::uint8_t> packed;
    for (std::size_t at = kSignature.size(); !haveEnd;) {
        if (size - at < 12) return fail("truncated chunk");
        const std::uint32_t length = GetU32(data + at);
        if (length > size - at - 12) return fail("chunk runs past the end of the file");
        const std::uint8_t* type = data + at + 4;
        const std::uint8_t* body = type + 4;
        const std::uint32_t storedCrc = GetU32(body + length);
        if (std::uint32_t(crc32(0L, type, uInt(4 + length))) != storedCrc)
            return fail("chunk CRC mismatch");
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!haveHeader && name != "IHDR") return fail("first chunk is not IHDR");
        if (name == "IHDR") {
            if (haveHeader || length != 13) return fail("bad IHDR");
            width = GetU32(body);
            height = GetU32(body + 4);
            const int depth = body[8], colour = body[9];
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return fail("unsupported size");
            if (depth != 8) return fail("unsupported bit depth");
            switch (colour) {
            case 0:
                channels = 1;
                break;
            case 2:
                channels = 3;
                break;
            case 4:
                channels = 2;
                break;
            case 6:
                channels = 4;
                break;
            default:
                return fail("unsupported colour type");
            }
            if (body[10] != 0 || body[11] != 0) return fail("unknown compression or filter method");
            if (body[12] != 0) return fail("interlaced images are not supported");
            haveHeader = true;
        } else if (name == "IDAT") {
            packed.insert(packed.end(), body, body + length);
        } else if (name == "IEND") {
            haveEnd = true;
        } else if (!(type[0] & 0x20)) {
            return fail("unknown critical chunk");
        }
        at += 12 + std::size_t(length);
    }

    const std::size_t rowBytes = std::size_t(width) * channels;
    const std::size_t rawSize = std::size_t(height) * (rowBytes + 1);
    // Deflate expands at most about 1032:1; refuse before allocating for a header that lies.
    if (packed.size() * 1032 + 1024 < rawSize) return fail("zlib stream too short for the size");
    std::vector<std::uint8_t> raw(rawSize);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return fail("zlib init failed");
    zs.next_in = packed.data();
    zs.avail_in = uInt(packed.size());
    zs.next_out = raw.data();
    zs.avail_out = uInt(raw.size());
    const int rc = inflate(&zs, Z_FINISH);
    const bool filled = zs.avail_out == 0;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || !filled) return fail("bad or short zlib stream");

    Image image(static_cast<int>(width), static_cast<int>(height));
    std::vector<std::uint8_t> prev(rowBytes, 0), cur(rowBytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = raw.data() + y * (rowBytes + 1);
        const int filter = src[0];
        if (filter > 4) return fail("bad row filter");
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= std::size_t(channels) ? cur[i - channels] : 0;
            const int b = y > 0 ? prev[i] : 0;
            const int c = (y > 0 && i >= std::size_t(channels)) ? prev[i - channels] : 0;
            cur[i] = std::uint8_t(src[1 + i] + Predict(filter, a, b, c));
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = cur.data() + std::size_t(x) * channels;
            Rgba8 c;
            switch (channels) {
            case 1:
                c = {p[0], p[0], p[0], 255};
                break;
            case 2:
                c = {p[0], p[0], p[0], p[1]};
                break;
            case 3:
                c = {p[0], p[1], p[2], 255};
                break;
            default:
                c = {p[0], p[1], p[2], p[3]};
                break;
            }
            image.Set(int(x), int(y), c);
        }
        std::swap(prev, cur);
    }
    return image;
}

std::optional<Image> ReadPng(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(error, "cannot open " + path.string());
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    return DecodePng(bytes, error);
}

} // namespace engine
