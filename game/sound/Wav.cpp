/*
 * Builds a complete WAV file in memory, a 44-byte header and then the samples, appending low bytes
 * first through small helpers; WriteWav saves those same bytes in one write.
 */
#include "game/sound/Wav.h"

#include <fstream>

namespace sound {

namespace {

// WAV fields are little-endian whatever the host is.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The bound of 5 admits four-character literals; their terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> EncodeWav(const Pcm& pcm) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size excludes its tag and this field: 44 - 8 = 36 header bytes, so 100 samples give
    // 236.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16); // size of the format chunk
    Put16(out, 1);  // integer PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2); // bytes per second
    Put16(out, 2);        // bytes per frame
    Put16(out, 16);       // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The unsigned cast keeps the two's-complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (std::int16_t s : pcm.samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WriteWav(const Pcm& pcm, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = EncodeWav(pcm);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace sound
