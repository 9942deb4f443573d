#pragma once
// A horizontal slider: the value follows the pointer from the press on, between min (left edge) and
// max (right edge). The child named "Handle", when present, is centred on the value's position.

#include "platform/engine/event.h"
#include "platform/engine/pointer_events.h"

namespace widgets {

class Slider : public engine::PointerReceiver {
public:
    engine::Event<float> onValueChanged;
    engine::Event<> onPointerDown;
    engine::Event<> onDrag;
    engine::Event<> onEndDrag;
    engine::Event<> onPointerUp;

    float min() const { return m_min; }
    float max() const { return m_max; }
    float value() const { return m_value; }
    bool whole_numbers() const { return m_whole_numbers; }
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);
    // Clamps (and rounds, with whole numbers) and raises onValueChanged when the value changes.
    void SetValue(float value);
    // The same without raising onValueChanged, for code that mirrors a value it set elsewhere.
    void SetValueWithoutNotify(float value);
    float normalized_value() const;

    void Awake() override { PlaceHandle(); }
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

private:
    float Constrain(float value) const;
    void FollowPointer(const engine::PointerEvent& event);
    void PlaceHandle();

    float m_min { 0 };
    float m_max { 1 };
    float m_value { 0 };
    bool m_whole_numbers { false };
};

}
