#pragma once

// Silent clips of a given length and the names of what a NullMixer recorded: the audio
// source and null mixer tests judge plays by these.

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullMixer.h"

#include <string>
#include <vector>

namespace engine::testing_clips {

inline ClipPtr Clip(const char* name, float seconds, int rate = 1000) {
    return AudioClip::FromPcm(name, AudioClip::Samples(static_cast<std::size_t>(seconds * rate)),
                              rate);
}

inline std::vector<std::string> Names(const std::vector<NullMixer::Record>& records) {
    std::vector<std::string> out;
    for (const auto& r : records)
        out.push_back(r.ClipName());
    return out;
}

} // namespace engine::testing_clips
