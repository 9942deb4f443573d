/*
 * Turns pointer events and setter calls into four flags, then derives one tint from all of them.
 * Each setter and each enter, exit, down or up handler changes its flags and ends in ApplyTint, so
 * no handler picks a colour itself. Clicks take a separate path through Press.
 */
#include "platform/widgets/button.h"

#include "platform/engine/graphic.h"
#include "platform/engine/scene_object.h"

namespace widgets {

void Button::SetInteractable(bool on)
{
    m_interactable = on;
    ApplyTint();
}

void Button::SetColors(const ColorBlock& colors)
{
    m_colors = colors;
    ApplyTint();
}

void Button::SetSelected(bool on)
{
    m_selected = on;
    ApplyTint();
}

void Button::Press()
{
    // Pointer clicks also arrive here, so this one test holds back onClick for every route.
    if (m_interactable && enabled())
        onClick.Invoke();
}

void Button::OnPointerEnter(const engine::PointerEvent&)
{
    m_hovered = true;
    ApplyTint();
}

void Button::OnPointerExit(const engine::PointerEvent&)
{
    m_hovered = false;
    // Leaving also ends the pressed look: coming back without a new press shows highlighted.
    m_pressed = false;
    ApplyTint();
}

void Button::OnPointerDown(const engine::PointerEvent&)
{
    m_pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const engine::PointerEvent&)
{
    m_pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const engine::PointerEvent&)
{
    Press();
}

void Button::ApplyTint()
{
    auto* graphic = object().GetComponent<engine::Graphic>();
    if (!graphic)
        return;
    // The first match wins: a selected button under the pointer shows highlighted, and a disabled
    // one ignores the other flags.
    if (!m_interactable)
        graphic->SetStateTint(m_colors.disabled);
    else if (m_pressed)
        graphic->SetStateTint(m_colors.pressed);
    else if (m_hovered)
        graphic->SetStateTint(m_colors.highlighted);
    else if (m_selected)
        graphic->SetStateTint(m_colors.selected);
    else
        graphic->SetStateTint(m_colors.normal);
}

}
