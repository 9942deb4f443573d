#pragma once
// The pointer event system. The mouse and every finger are pointers; each event goes to the topmost
// pointer target under it (a graphic with raycast_target, hit in reverse drawing order) and from there
// to the nearest object at or above it that has pointer receivers.
//
// A finger that lands produces enter and down; one that slides produces exit and enter as it crosses
// receivers, and drag on the receiver it pressed; one that lifts produces up (on the receiver where the
// press began), click (when it lifts over that same receiver), end-drag (after a drag) and exit. The
// mouse produces enter and exit as it crosses receivers, with or without a button, and down, up, click,
// drag and end-drag like a finger. The press belongs to the receiver where it began until release.

#include "platform/engine/component.h"
#include "platform/engine/geometry.h"
#include "platform/engine/weak_ref.h"

#include <cstdint>
#include <unordered_map>

namespace engine {

class Engine;
class SceneObject;

struct PointerEvent {
    std::int64_t pointer_id { 0 };
    bool is_touch { false };
    Vec2 position;
    Vec2 delta;
    Vec2 press_position;
};

class PointerReceiver : public Component {
public:
    virtual void OnPointerEnter(const PointerEvent&) { }
    virtual void OnPointerExit(const PointerEvent&) { }
    virtual void OnPointerDown(const PointerEvent&) { }
    virtual void OnPointerUp(const PointerEvent&) { }
    virtual void OnPointerClick(const PointerEvent&) { }
    virtual void OnDrag(const PointerEvent&) { }
    virtual void OnEndDrag(const PointerEvent&) { }
};

class PointerEventSystem {
public:
    static constexpr std::int64_t kMouseId = -1;

    explicit PointerEventSystem(Engine& engine) : m_engine(engine) { }

    void TouchDown(std::int64_t finger, Vec2 position);
    void TouchMove(std::int64_t finger, Vec2 position);
    void TouchUp(std::int64_t finger);
    void MouseMove(Vec2 position);
    void MouseDown(Vec2 position);
    void MouseUp(Vec2 position);

    // The topmost pointer target at a screen position, or null.
    SceneObject* Raycast(Vec2 position) const;
    // The object whose receivers get events at a screen position, or null.
    SceneObject* ReceiverAt(Vec2 position) const;

    // The object a pointer currently presses, if any (dumps and tests).
    SceneObject* PressedBy(std::int64_t pointer) const;
    // Whether that finger is on the screen (scripts check the fingers they name).
    bool IsTouching(std::int64_t finger) const { return finger != kMouseId && m_pointers.contains(finger); }

private:
    struct Pointer {
        WeakRef<SceneObject> hover;
        WeakRef<SceneObject> press;
        Vec2 position;
        Vec2 press_position;
        bool pressed { false };
        bool dragged { false };
    };

    enum class Kind { Enter, Exit, Down, Up, Click, Drag, EndDrag };
    void Send(SceneObject* target, Kind kind, const PointerEvent& event);
    PointerEvent MakeEvent(std::int64_t id, const Pointer& pointer, Vec2 delta) const;
    void MoveTo(std::int64_t id, Pointer& pointer, Vec2 position);
    void Release(std::int64_t id, Pointer& pointer);

    Engine& m_engine;
    std::unordered_map<std::int64_t, Pointer> m_pointers;
};

}
