/*
 * Turns finger and mouse reports into calls on receivers and keeps the matching touch and mouse
 * state in Input. Each report finds its receiver through ReceiverAt, compares it with the
 * pointer's stored hover and press, and passes the resulting events to Send. Hover and press are
 * weak references because a handler may remove the object between two events. A finger's record
 * lasts from landing to lifting, while the mouse record stays once created.
 */
#include "platform/engine/pointer_events.h"

#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"

namespace engine {

namespace {

// Starts at the parent, so a mask does not clip its own object. With nested masks, the position
// must lie inside every one of them.
bool ClippedByMask(const SceneObject& object, Vec2 position)
{
    for (auto* ancestor = object.parent(); ancestor; ancestor = ancestor->parent())
        if (ancestor->GetComponent<RectMask>() && !ancestor->WorldRect().Contains(position))
            return true;
    return false;
}

bool HasReceiver(const SceneObject& object)
{
    // Only enabled receivers count, the same test as in Send; an object whose receivers are all
    // disabled lets the event go on to its parent.
    for (auto& component : object.components())
        if (auto* receiver = dynamic_cast<PointerReceiver*>(component.get()); receiver && receiver->enabled())
            return true;
    return false;
}

}

SceneObject* PointerEventSystem::Raycast(Vec2 position) const
{
    auto list = m_engine.DrawList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto* object = *it;
        auto* graphic = object->graphic();
        if (!graphic || !graphic->raycast_target())
            continue;
        // The first hit ends the search even if nothing above it receives events, so a panel with
        // a raycast target blocks the buttons drawn beneath it.
        if (object->WorldRect().Contains(position) && !ClippedByMask(*object, position))
            return object;
    }
    return nullptr;
}

SceneObject* PointerEventSystem::ReceiverAt(Vec2 position) const
{
    for (auto* object = Raycast(position); object; object = object->parent())
        if (HasReceiver(*object))
            return object;
    return nullptr;
}

SceneObject* PointerEventSystem::PressedBy(std::int64_t pointer) const
{
    auto it = m_pointers.find(pointer);
    return it == m_pointers.end() ? nullptr : it->second.press.get();
}

void PointerEventSystem::Send(SceneObject* target, Kind kind, const PointerEvent& event)
{
    if (!target || target->removed())
        return;
    // Copy the receivers first: a handler may add components to its own object.
    std::vector<PointerReceiver*> receivers;
    for (auto& component : target->components())
        if (auto* receiver = dynamic_cast<PointerReceiver*>(component.get()); receiver && receiver->enabled())
            receivers.push_back(receiver);
    // A handler may remove the target; the remaining receivers in the copied list are then
    // skipped.
    WeakRef<SceneObject> alive(target);
    for (auto* receiver : receivers) {
        if (!alive)
            return;
        switch (kind) {
        case Kind::Enter: receiver->OnPointerEnter(event); break;
        case Kind::Exit: receiver->OnPointerExit(event); break;
        case Kind::Down: receiver->OnPointerDown(event); break;
        case Kind::Up: receiver->OnPointerUp(event); break;
        case Kind::Click: receiver->OnPointerClick(event); break;
        case Kind::Drag: receiver->OnDrag(event); break;
        case Kind::EndDrag: receiver->OnEndDrag(event); break;
        }
    }
}

PointerEvent PointerEventSystem::MakeEvent(std::int64_t id, const Pointer& pointer, Vec2 delta) const
{
    return { id, id != kMouseId, pointer.position, delta, pointer.press_position };
}

void PointerEventSystem::MoveTo(std::int64_t id, Pointer& pointer, Vec2 position)
{
    // Taken before the stored position is overwritten: a move from (10, 10) to (13, 10) gives (3,
    // 0).
    Vec2 delta = position - pointer.position;
    pointer.position = position;
    auto* hit = ReceiverAt(position);
    auto* hovered = pointer.hover.get();
    // Checked even when the delta is zero, so a repeated position still notices that the object
    // under the pointer has changed. Exit goes out before Enter.
    if (hit != hovered) {
        Send(hovered, Kind::Exit, MakeEvent(id, pointer, delta));
        pointer.hover = hit;
        Send(hit, Kind::Enter, MakeEvent(id, pointer, delta));
    }
    // Drag goes to the pressed receiver even when the pointer has left it. Any non-zero movement
    // counts; there is no threshold.
    if (pointer.pressed && (delta.x != 0 || delta.y != 0)) {
        pointer.dragged = true;
        Send(pointer.press.get(), Kind::Drag, MakeEvent(id, pointer, delta));
    }
}

void PointerEventSystem::Release(std::int64_t id, Pointer& pointer)
{
    auto event = MakeEvent(id, pointer, {});
    auto* pressed = pointer.press.get();
    pointer.pressed = false;
    Send(pressed, Kind::Up, event);
    // A drag does not cancel the click: a pointer that slides off and returns before lifting sends
    // Up, Click and EndDrag, in that order.
    if (pressed && pressed == ReceiverAt(pointer.position))
        Send(pressed, Kind::Click, event);
    if (pointer.dragged)
        Send(pressed, Kind::EndDrag, event);
    pointer.press = {};
    pointer.dragged = false;
}

void PointerEventSystem::TouchDown(std::int64_t finger, Vec2 position)
{
    // A finger that lands while it is still down lost its up event; it lifts where it was last seen
    // first, or the receiver it pressed would stay pressed (a key sounding) with nothing left to release it.
    if (m_pointers.contains(finger))
        TouchUp(finger);
    m_engine.input().m_touches[finger] = position;
    auto& pointer = m_pointers[finger];
    pointer = {};
    pointer.position = position;
    pointer.press_position = position;
    auto* hit = ReceiverAt(position);
    pointer.hover = hit;
    pointer.press = hit;
    pointer.pressed = true;
    Send(hit, Kind::Enter, MakeEvent(finger, pointer, {}));
    // Read again through the weak reference, since the Enter handler may have removed the object.
    Send(pointer.press.get(), Kind::Down, MakeEvent(finger, pointer, {}));
}

void PointerEventSystem::TouchMove(std::int64_t finger, Vec2 position)
{
    auto it = m_pointers.find(finger);
    // Tested before m_touches is written: a move for an unknown finger would add a touch that
    // TouchUp, which needs the same record, would not erase.
    if (it == m_pointers.end())
        return;
    m_engine.input().m_touches[finger] = position;
    MoveTo(finger, it->second, position);
}

void PointerEventSystem::TouchUp(std::int64_t finger)
{
    auto it = m_pointers.find(finger);
    if (it == m_pointers.end())
        return;
    auto& input = m_engine.input();
    // The lifting finger still counts as a touch while its events run and until its frame ends.
    input.m_touches.erase(finger);
    input.m_lifted_pending.insert(finger);
    // The record is copied and erased before any handler runs, so during Up, Click, EndDrag and
    // Exit the finger already reads as not touching. The last known position serves as the lift
    // position.
    Pointer pointer = it->second;
    m_pointers.erase(it);
    Release(finger, pointer);
    Send(pointer.hover.get(), Kind::Exit, MakeEvent(finger, pointer, {}));
}

void PointerEventSystem::MouseMove(Vec2 position)
{
    m_engine.input().m_mouse_position = position;
    auto& pointer = m_pointers[kMouseId];
    MoveTo(kMouseId, pointer, position);
}

void PointerEventSystem::MouseDown(Vec2 position)
{
    // The same for a button pressed again without a release in between.
    if (auto it = m_pointers.find(kMouseId); it != m_pointers.end() && it->second.pressed)
        MouseUp(m_engine.input().MousePosition());
    // Moving first brings hover up to date and sends Enter before Down. The button is not yet
    // marked pressed, so this move is no drag.
    MouseMove(position);
    auto& input = m_engine.input();
    input.m_mouse_held = true;
    auto& pointer = m_pointers[kMouseId];
    pointer.press = pointer.hover;
    pointer.pressed = true;
    pointer.dragged = false;
    pointer.press_position = position;
    Send(pointer.press.get(), Kind::Down, MakeEvent(kMouseId, pointer, {}));
}

void PointerEventSystem::MouseUp(Vec2 position)
{
    // The move runs while the press still holds, so a release away from the last position sends a
    // final Drag before Up.
    MouseMove(position);
    m_engine.input().m_mouse_held = false;
    auto& pointer = m_pointers[kMouseId];
    if (pointer.pressed)
        Release(kMouseId, pointer);
}

}
