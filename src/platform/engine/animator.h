#pragma once
// Named animation clips: a panel slides in by Play("SongsPanelSlideIn"). The clips themselves are scene
// content; the animator only evaluates them. A clip moves its object between two local positions (eased
// out) and/or fades its group alpha between two values (linearly) over its duration. Playing a clip
// applies its first value at once; the engine advances it once per frame after the tasks.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/geometry.h"

#include <map>
#include <optional>
#include <string>

namespace engine {

struct AnimationClip {
    float duration { 0.3f };
    std::optional<Vec2> from_position;
    std::optional<Vec2> to_position;
    std::optional<float> from_alpha;
    std::optional<float> to_alpha;
    // At the end of the clip the object is set inactive (a panel that slid out) or active (one that slid in).
    std::optional<bool> active_at_end;
    std::optional<bool> active_at_start;
};

class Animator : public Component {
public:
    void AddClip(std::string name, AnimationClip clip) { m_clips[std::move(name)] = clip; }
    bool HasClip(const std::string& name) const { return m_clips.contains(name); }

    // Unknown names are logged once and ignored.
    void Play(const std::string& name);
    bool IsPlaying() const { return m_playing; }
    // Playback rate of every clip, applied from the next Play on (2 plays a clip in half its duration).
    void SetSpeed(float speed) { m_speed = speed > 0 ? speed : 1; }
    float speed() const { return m_speed; }
    const std::string& current_clip() const { return m_current; }

    Event<const std::string&> finished;

    void Advance(float now);

private:
    void Apply(const AnimationClip& clip, float t);

    std::map<std::string, AnimationClip> m_clips;
    std::string m_current;
    float m_start_time { 0 };
    float m_play_speed { 1 };
    float m_speed { 1 };
    bool m_playing { false };
};

}
