/*
 * Turns pictures into PNG bytes and back through libpng, in memory, with thin file steps around
 * that. Writing goes from a checked image through the row-by-row encoder into a string, then to a
 * temporary file renamed over the target. Reading loads the whole file, checks signature and size,
 * and lets libpng convert to the packed pixel layout. Encoder errors leave libpng by a long jump,
 * while the decoder uses libpng's simplified interface, which returns them as messages.
 */
#include "engine/render/Png.h"

#include "engine/core/Log.h"

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Checked before the pixel buffer is allocated: the largest accepted picture, 16384 x 16384 at 4
// bytes a pixel, takes 1 GiB.
constexpr std::uint32_t kMaxSide = 16384;

// Returns false in both cases, so a bool function can return the call itself; the decoders ignore
// the result and return nullopt.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

struct WriteState {
    std::string* out;
    std::string message;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out->append(reinterpret_cast<const char*>(data), size);
}

// Must be given although it does nothing: with a null flush function libpng falls back to its own,
// which treats the state pointer as a FILE.
void NoFlush(png_structp) {}

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// EncodeInto.
[[noreturn]] void OnWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    // The pointer is null until png_set_write_fn has run; an error before that leaves the message
    // empty and EncodeInto uses its general text.
    if (state) state->message = message ? message : "unknown";
    png_longjmp(png, 1);
}

void OnWriteWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: this frame holds nothing with a destructor that is made
// after the jump point, so the jump skips no destructor.
bool EncodeInto(const Image& image, std::string& out, std::string& why) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            reinterpret_cast<const png_byte*>(image.pixels.data() + std::size_t(y) * image.width));
    // Lives in this frame because libpng keeps a pointer to it until the write struct is
    // destroyed.
    WriteState state{&out, {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, OnWriteWarning);
    if (!png) {
        why = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Reached twice when writing fails: setjmp first gives 0 and encoding goes on, then a jump
    // from OnWriteError brings control back here with 1 and the clean-up runs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        why = state.message.empty() ? "libpng could not start" : state.message;
        return false;
    }
    png_set_write_fn(png, &state, AppendBytes, NoFlush);
    // Screenshots are big and taken while the game runs: fast compression, one cheap filter.
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_buffer_size(png, 1 << 20);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string EncodePng(const Image& image) {
    if (image.Empty() || !image.Valid()) {
        Log::Error("EncodePng: empty or inconsistent image (" + std::to_string(image.width) +
                   " x " + std::to_string(image.height) + ")");
        return {};
    }
    std::string out, why;
    // A starting guess of one byte per pixel, a quarter of the raw size: 1080 x 1920 reserves
    // 2,074,624 bytes. A larger result still fits, since the string grows.
    out.reserve(std::size_t(image.width) * std::size_t(image.height) + 1024);
    if (!EncodeInto(image, out, why)) {
        Log::Error("EncodePng: " + why);
        return {};
    }
    return out;
}

bool WritePng(const Image& image, const std::filesystem::path& path, std::string* error) {
    const std::string bytes = EncodePng(image);
    if (bytes.empty()) return Fail(error, "image is empty or invalid");
    std::filesystem::path temp = path;
    // Same folder as the target, so the rename does not cross file systems: "a.png" is written as
    // "a.png.tmp".
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return Fail(error, "cannot open " + temp.string() + " for writing");
        file.write(bytes.data(), std::streamsize(bytes.size()));
        // Closed before the test because the last buffered bytes are written here, and a full disk
        // may show up no earlier.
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
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng refuses the struct unless it is zeroed and carries this version.
    png.version = PNG_IMAGE_VERSION;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
        Fail(error, "not a PNG file (bad signature)");
        return std::nullopt;
    }
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        Fail(error, std::string("unreadable PNG: ") + png.message);
        return std::nullopt;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        // A begun read holds libpng state that a successful finish would release; leaving early
        // has to free it.
        png_image_free(&png);
        Fail(error, "unsupported PNG size " + std::to_string(png.width) + " x " +
                        std::to_string(png.height));
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image(int(png.width), int(png.height));
    // Stride 0 means rows packed without gaps, as Image stores them. No background is needed
    // because the chosen format keeps alpha.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        Fail(error, std::string("unreadable PNG: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> ReadPng(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(error, "cannot open " + path.string());
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    return DecodePng(bytes, error);
}

} // namespace engine
