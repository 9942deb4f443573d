#include "platform/engine/animator.h"

#include "platform/engine/engine.h"
#include "platform/system/log.h"

#include <algorithm>

namespace engine {

namespace {

// Ease-out cubic: a panel arrives quickly and settles, as sliding panels on a touch screen do.
float EaseOut(float t)
{
    float inverse = 1 - t;
    return 1 - inverse * inverse * inverse;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}

void Animator::Play(const std::string& name)
{
    auto it = m_clips.find(name);
    if (it == m_clips.end()) {
        platform::log::Once(platform::log::Level::Warning, "clip:" + name, "no animation clip named " + name + " on " + object().name());
        return;
    }
    m_current = name;
    m_start_time = engine().Time();
    m_play_speed = m_speed;
    m_playing = true;
    if (it->second.active_at_start)
        object().SetActive(*it->second.active_at_start);
    Apply(it->second, 0);
}

void Animator::Advance(float now)
{
    if (!m_playing)
        return;
    auto& clip = m_clips[m_current];
    float t = clip.duration <= 0 ? 1 : std::clamp((now - m_start_time) * m_play_speed / clip.duration, 0.f, 1.f);
    Apply(clip, t);
    if (t < 1)
        return;
    m_playing = false;
    if (clip.active_at_end)
        object().SetActive(*clip.active_at_end);
    // A handler may play the next clip, which changes m_current; the handlers after it still hear the
    // name of the clip that ended.
    const std::string ended = m_current;
    finished.Invoke(ended);
}

void Animator::Apply(const AnimationClip& clip, float t)
{
    float eased = EaseOut(t);
    if (clip.from_position && clip.to_position) {
        object().SetLocalPosition({ Lerp(clip.from_position->x, clip.to_position->x, eased),
            Lerp(clip.from_position->y, clip.to_position->y, eased) });
    }
    if (clip.from_alpha && clip.to_alpha)
        object().SetGroupAlpha(Lerp(*clip.from_alpha, *clip.to_alpha, t));
}

}
