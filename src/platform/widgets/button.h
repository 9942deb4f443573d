#pragma once
// A button: clicked when a pointer presses and releases on it. Its state (normal, highlighted under the
// pointer or selected by directional navigation, pressed, disabled) tints the image on its object.

#include "platform/engine/event.h"
#include "platform/engine/pointer_events.h"

namespace widgets {

struct ColorBlock {
    engine::Color normal { engine::Color::White() };
    engine::Color highlighted { engine::Color::Rgb(245, 245, 245) };
    engine::Color pressed { engine::Color::Rgb(200, 200, 200) };
    engine::Color selected { engine::Color::Rgb(245, 245, 245) };
    engine::Color disabled { engine::Color::Rgb(200, 200, 200, 0.5f) };
};

class Button : public engine::PointerReceiver {
public:
    engine::Event<> onClick;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    const ColorBlock& colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);
    bool selected() const { return m_selected; }
    void SetSelected(bool on);

    // Clicks as a pointer would (directional navigation's submit, automation).
    void Press();

    void Awake() override { ApplyTint(); }
    void OnPointerEnter(const engine::PointerEvent&) override;
    void OnPointerExit(const engine::PointerEvent&) override;
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
    void OnPointerClick(const engine::PointerEvent&) override;

private:
    void ApplyTint();

    ColorBlock m_colors;
    bool m_interactable { true };
    bool m_hovered { false };
    bool m_pressed { false };
    bool m_selected { false };
};

}
