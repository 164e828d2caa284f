#pragma once
// RIFF/WAVE encoding of clips: for handing them to an audio library that loads WAV from memory,
// and for listening to them outside the game.
#include "game/sound/Pcm.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sound {

/// A complete 16-bit mono PCM WAV file.
std::vector<std::uint8_t> EncodeWav(const Pcm& pcm);
/// Writes EncodeWav(pcm) to `path`; false when the file cannot be written.
bool WriteWav(const Pcm& pcm, const std::filesystem::path& path);

} // namespace sound
