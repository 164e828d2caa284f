#pragma once
// PNG files of Image through libpng: 8-bit RGBA out; any PNG in (palette, grey, 16-bit and
// interlaced files are turned into 8-bit RGBA).
#include "engine/render/Image.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The PNG file bytes of `image`: colour type 6, depth 8, no interlace, compressed for speed
/// (a screenshot is taken while the game runs). An empty or inconsistent image has no PNG
/// form: returns "" and logs an error.
std::string EncodePng(const Image& image);

/// Writes EncodePng(image) to `path` through a temporary file renamed into place. On failure
/// returns false, leaves any previous file alone and, when given, fills `error`.
bool WritePng(const Image& image, const std::filesystem::path& path, std::string* error = nullptr);

/// Decodes PNG bytes. Refuses (nullopt, `error` filled) what it cannot read: a bad signature,
/// chunk CRC or zlib stream, a truncated file, sizes above 16384 px a side.
std::optional<Image> DecodePng(std::string_view bytes, std::string* error = nullptr);

/// DecodePng of a file's contents.
std::optional<Image> ReadPng(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace engine
