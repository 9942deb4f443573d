#pragma once
// What the frame code may ask about pointers and keys. Pointer events themselves are dispatched by the
// pointer event system as they arrive; this is the state they leave behind.

#include "platform/engine/geometry.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Input {
public:
    // Fingers on the screen. A finger that lifted is still counted until the end of the frame in which it
    // lifted (the next frame, when it lifted between frames), as touch handlers expect.
    int TouchCount() const { return static_cast<int>(m_touches.size() + m_lifted_pending.size() + m_lifted_this_frame.size()); }
    bool MouseButtonHeld() const { return m_mouse_held; }
    Vec2 MousePosition() const { return m_mouse_position; }
    // True during the frame after the back key (Escape) was pressed.
    bool BackPressed() const { return m_back_this_frame; }

private:
    friend class PointerEventSystem;
    friend class Engine;

    void BeginFrame()
    {
        m_lifted_this_frame = std::move(m_lifted_pending);
        m_lifted_pending.clear();
        m_back_this_frame = m_back_pending;
        m_back_pending = false;
    }

    void EndFrame()
    {
        m_lifted_this_frame.clear();
        m_back_this_frame = false;
    }

    std::unordered_map<std::int64_t, Vec2> m_touches;
    std::unordered_set<std::int64_t> m_lifted_pending;
    std::unordered_set<std::int64_t> m_lifted_this_frame;
    Vec2 m_mouse_position;
    bool m_mouse_held { false };
    bool m_back_pending { false };
    bool m_back_this_frame { false };
};

}
