#pragma once
// The slide of the tune panels: 0.3 s between two local positions; a panel is shown as it starts to
// slide in and hidden once it has slid out.

#include "platform/engine/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/image.h"

#include <string>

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

// A hidden panel drawn with `sprite`, its bottom-left corner at `hidden` in its parent, whose animator
// slides it to `shown` by the state `slide_in` and back by `slide_out`.
struct SlidingPanel {
    engine::SceneObject& panel;
    engine::Animator& animator;
};

inline SlidingPanel AddSlidingPanel(engine::SceneObject& parent, std::string name, const std::string& sprite, engine::Vec2 size,
    engine::Vec2 shown, engine::Vec2 hidden, const std::string& slide_in, const std::string& slide_out)
{
    auto& panel = parent.AddChild(std::move(name));
    panel.SetPivot({ 0, 0 });
    panel.SetSize(size);
    panel.SetLocalPosition(hidden);
    panel.SetActive(false);
    panel.AddComponent<widgets::Image>(sprite);
    auto& animator = panel.AddComponent<engine::Animator>();
    animator.AddClip(slide_in, PanelSlide(hidden, shown, true));
    animator.AddClip(slide_out, PanelSlide(shown, hidden, false));
    return { panel, animator };
}

}
