#pragma once
// Something drawn in an object's rectangle (an image or a text). A graphic with raycast_target set is
// what pointers hit; the pointer event then goes to the nearest pointer receiver at or above it.

#include "platform/engine/component.h"
#include "platform/engine/geometry.h"

namespace engine {

class Graphic : public Component {
public:
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    bool raycast_target() const { return m_raycast_target; }
    void SetRaycastTarget(bool on) { m_raycast_target = on; }
    // A second colour that a button's state (highlighted, pressed, disabled) multiplies in, kept apart
    // from the colour the code sets.
    Color state_tint() const { return m_state_tint; }
    void SetStateTint(Color tint) { m_state_tint = tint; }

private:
    Color m_color { Color::White() };
    Color m_state_tint { Color::White() };
    bool m_raycast_target { true };
};

// Marks an object whose children are clipped to its rectangle, for drawing and for pointers alike.
class RectMask : public Component { };

}
