#pragma once
// Named clips of keyframed tweens on the object's transform and tint, played by name.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatedProperty {
    PositionX,
    PositionY, // local position
    ScaleX,
    ScaleY,
    Scale,    // local scale; Scale sets x and y together
    Rotation, // local rotation, degrees
    TintR,
    TintG,
    TintB,
    TintA,        // on every Tintable component of the object
    ChildActive,  // shows (>= 0.5) or hides the object's first child
    EffectAmount, // `amount` of every sprite effect of the object
};

struct Keyframe {
    float time;
    float value;
};

struct AnimationTrack {
    AnimatedProperty property;
    std::vector<Keyframe> keys; // sorted by time; linear, or smooth (ease in/out) between keys
    bool smooth = true;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;
    bool loop = false;
    /// Length: the last key of any track.
    float Length() const;
};

class Animation : public Component {
public:
    void AddClip(AnimationClip clip);
    bool HasClip(std::string_view name) const;
    /// The clip Play() plays: the one named here, else the first added.
    void SetDefaultClip(std::string name) { _defaultClip = std::move(name); }
    /// Plays the default clip when the object is enabled.
    bool playAutomatically = false;

    /// Starts the clip from its beginning; false (and nothing changes) if there is no such clip.
    bool Play(std::string_view name);
    bool Play();
    /// Stops whatever plays; the properties keep the values they have now.
    void Stop();
    bool IsPlaying() const { return _playing >= 0; }
    bool IsPlaying(std::string_view name) const;
    const std::string& CurrentClip() const;
    /// Jumps the playing clip to a time (for tests and tools).
    void Sample(float time);

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    void Apply(const AnimationClip& clip, float time);
    std::vector<AnimationClip> _clips;
    std::string _defaultClip;
    int _playing = -1;
    float _time = 0;
};

} // namespace engine
