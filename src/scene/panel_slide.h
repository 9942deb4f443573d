#pragma once
// The slide of the tune panels: 0.3 s between two local positions; a panel is shown as it starts to
// slide in and hidden once it has slid out.

#include "platform/engine/animator.h"

namespace scene {

inline engine::AnimationClip PanelSlide(engine::Vec2 from, engine::Vec2 to, bool sliding_in)
{
    engine::AnimationClip clip;
    clip.duration = 0.3f;
    clip.from_position = from;
    clip.to_position = to;
    if (sliding_in)
        clip.active_at_start = true;
    else
        clip.active_at_end = false;
    return clip;
}

}
