/*
 * Plays keyframe clips on the owning object. Play picks a clip and applies its start at once,
 * OnFrame then moves the clock on, and Apply writes each track's value to the transform, the first
 * child, the tints or the sprite effects. The playing clip is held as an index into _clips, with
 * -1 for none. Keys must be in ascending time within a track, since both the clip length and the
 * lookup rely on it.
 */
#include "engine/fx/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Tintable.h"
#include "engine/fx/SpriteEffect.h"

#include <algorithm>

namespace engine {

// The longest track sets the length, and a clip without keys has length 0.
float AnimationClip::Length() const {
    float length = 0;
    for (const auto& t : tracks)
        if (!t.keys.empty()) length = std::max(length, t.keys.back().time);
    return length;
}

void Animation::AddClip(AnimationClip clip) {
    for (auto& c : _clips)
        if (c.name == clip.name) {
            // Replacing in place keeps the indices, so if this clip is playing, it goes on with
            // the new tracks at the current time.
            c = std::move(clip);
            return;
        }
    _clips.push_back(std::move(clip));
}

bool Animation::HasClip(std::string_view name) const {
    return std::any_of(_clips.begin(), _clips.end(), [&](const auto& c) { return c.name == name; });
}

// Restarts the clip even if it is already playing. An unknown name returns false and leaves the
// current clip running.
bool Animation::Play(std::string_view name) {
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        if (_clips[i].name != name) continue;
        _playing = static_cast<int>(i);
        _time = 0;
        Apply(_clips[i], 0);
        return true;
    }
    return false;
}

bool Animation::Play() {
    if (_clips.empty()) return false;
    // A default name that matches no clip gives false, with no fall back to the first one.
    return Play(_defaultClip.empty() ? _clips.front().name : _defaultClip);
}

// The object keeps the values last applied.
void Animation::Stop() {
    _playing = -1;
}

bool Animation::IsPlaying(std::string_view name) const {
    return _playing >= 0 && _clips[static_cast<std::size_t>(_playing)].name == name;
}

const std::string& Animation::CurrentClip() const {
    static const std::string none;
    return _playing >= 0 ? _clips[static_cast<std::size_t>(_playing)].name : none;
}

// The time isn't wrapped or limited: beyond its keys, a track holds its end value. Playback goes
// on from here at the next frame.
void Animation::Sample(float time) {
    if (_playing < 0) return;
    _time = time;
    Apply(_clips[static_cast<std::size_t>(_playing)], time);
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::OnFrame() {
    if (_playing < 0) return;
    const AnimationClip& clip = _clips[static_cast<std::size_t>(_playing)];
    _time += Time::DeltaTime();
    const float length = clip.Length();
    if (_time >= length) {
        // Wrapping keeps the overshoot: with length 1, a time of 1.03 becomes 0.03. A looping clip
        // of length 0 ends like a one-shot, as fmod by zero gives NaN.
        if (clip.loop && length > 0) {
            _time = std::fmod(_time, length);
        } else {
            // The end values are written before stopping, or a frame that steps past the end would
            // leave the object short of them.
            Apply(clip, length);
            _playing = -1;
            return;
        }
    }
    Apply(clip, _time);
}

namespace {
float Evaluate(const AnimationTrack& track, float t) {
    const auto& k = track.keys;
    if (k.empty()) return 0;
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // Finds the first key at or after t and blends from the one before. With value 0 at 0 s and 10
    // at 2 s, t = 0.5 gives u = 0.25 and 2.5; smooth turns u into 0.15625, so 1.5625.
    for (std::size_t i = 1; i < k.size(); ++i) {
        if (t > k[i].time) continue;
        const float span = k[i].time - k[i - 1].time;
        float u = span > 0 ? (t - k[i - 1].time) / span : 1.0f;
        if (track.smooth) u = u * u * (3 - 2 * u);
        return Lerp(k[i - 1].value, k[i].value, u);
    }
    return k.back().value;
}
} // namespace

void Animation::Apply(const AnimationClip& clip, float time) {
    Object& o = Owner();
    for (const auto& track : clip.tracks) {
        if (track.keys.empty()) continue; // no value to set, not a zero
        const float v = Evaluate(track, time);
        // Read again for each track, so that an X track and a Y track in one clip keep each
        // other's writes.
        Vec3 p = o.LocalPosition(), s = o.LocalScale();
        switch (track.property) {
        case AnimatedProperty::PositionX:
            p.x = v, o.SetLocalPosition(p);
            break;
        case AnimatedProperty::PositionY:
            p.y = v, o.SetLocalPosition(p);
            break;
        case AnimatedProperty::ScaleX:
            s.x = v, o.SetLocalScale(s);
            break;
        case AnimatedProperty::ScaleY:
            s.y = v, o.SetLocalScale(s);
            break;
        case AnimatedProperty::Scale:
            o.SetLocalScale({v, v, s.z});
            break;
        case AnimatedProperty::Rotation:
            o.SetLocalRotation(v);
            break;
        case AnimatedProperty::ChildActive:
            // A threshold turns the blended value into a switch: between keys 0 and 1 the child
            // turns on halfway.
            if (o.ChildCount() > 0) o.Child(0)->SetActive(v >= 0.5f);
            break;
        case AnimatedProperty::TintR:
        case AnimatedProperty::TintG:
        case AnimatedProperty::TintB:
        case AnimatedProperty::TintA:
            for (const auto& c : o.Components()) {
                // A cross-cast, as Tintable doesn't derive from Component. Only the track's own
                // channel changes, on each tintable component of this object but not of its
                // children.
                auto* t = dynamic_cast<Tintable*>(c.get());
                if (!t) continue;
                Color col = t->Tint();
                if (track.property == AnimatedProperty::TintR) col.r = v;
                if (track.property == AnimatedProperty::TintG) col.g = v;
                if (track.property == AnimatedProperty::TintB) col.b = v;
                if (track.property == AnimatedProperty::TintA) col.a = v;
                t->SetTint(col);
            }
            break;
        case AnimatedProperty::EffectAmount:
            for (SpriteEffect* e : o.GetComponents<SpriteEffect>())
                e->amount = v;
            break;
        }
    }
}

} // namespace engine
