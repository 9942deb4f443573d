/*
 * Maps pointer positions to a constrained value and the value back to a handle position. Presses
 * and drags go through FollowPointer to SetValue, which notifies listeners; range and rounding
 * changes reapply the constraint silently.
 */
#include "platform/widgets/slider.h"

#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

namespace widgets {

void Slider::SetRange(float min, float max)
{
    m_min = min;
    m_max = max;
    SetValueWithoutNotify(m_value);
}

void Slider::SetWholeNumbers(bool on)
{
    m_whole_numbers = on;
    SetValueWithoutNotify(m_value);
}

float Slider::Constrain(float value) const
{
    // The bounds are sorted because clamp needs them in order, so min may exceed max for a
    // reversed slider.
    value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    return m_whole_numbers ? std::round(value) : value;
}

void Slider::SetValue(float value)
{
    float constrained = Constrain(value);
    // With whole numbers, a drag that stays within one step raises no event.
    if (constrained == m_value)
        return;
    m_value = constrained;
    // The handle moves first, so listeners see it in place.
    PlaceHandle();
    onValueChanged.Invoke(m_value);
}

void Slider::SetValueWithoutNotify(float value)
{
    m_value = Constrain(value);
    PlaceHandle();
}

float Slider::normalized_value() const
{
    // An empty range would divide by zero.
    return m_max == m_min ? 0 : (m_value - m_min) / (m_max - m_min);
}

void Slider::FollowPointer(const engine::PointerEvent& event)
{
    auto rect = object().WorldRect();
    if (rect.w <= 0)
        return;
    // For a slider starting at 100 and 200 wide, a pointer at 150 gives 0.25, which is 2 in a
    // range of 0 to 8.
    float t = std::clamp((event.position.x - rect.x) / rect.w, 0.f, 1.f);
    SetValue(m_min + (m_max - m_min) * t);
}

void Slider::OnPointerDown(const engine::PointerEvent& event)
{
    // Listeners hear of the press before the value changes, but of a drag after it.
    onPointerDown.Invoke();
    FollowPointer(event);
}

void Slider::OnDrag(const engine::PointerEvent& event)
{
    FollowPointer(event);
    onDrag.Invoke();
}

void Slider::OnEndDrag(const engine::PointerEvent&)
{
    onEndDrag.Invoke();
}

void Slider::OnPointerUp(const engine::PointerEvent&)
{
    onPointerUp.Invoke();
}

void Slider::PlaceHandle()
{
    auto* handle = object().FindChild("Handle");
    if (!handle)
        return;
    // The handle's pivot lies at the value's position along the slider, measured from the slider's pivot.
    auto size = object().size();
    // With pivot 0.5 and width 200, left is -100, so a quarter of the way lies at -50.
    float left = -object().pivot().x * size.x;
    handle->SetLocalPosition({ left + normalized_value() * size.x, handle->local_position().y });
}

}
