#pragma once
// Forwards an object's pointer events to handler lists that take the object itself, so a component
// elsewhere (the keyboard for its 88 keys) can handle events of objects it does not carry.

#include "platform/engine/event.h"
#include "platform/engine/pointer_events.h"

namespace widgets {

class EventTrigger : public engine::PointerReceiver {
public:
    engine::Event<engine::SceneObject&> pointerEnter;
    engine::Event<engine::SceneObject&> pointerExit;
    engine::Event<engine::SceneObject&> pointerDown;
    engine::Event<engine::SceneObject&> pointerUp;
    engine::Event<engine::SceneObject&> pointerClick;

    void OnPointerEnter(const engine::PointerEvent&) override { pointerEnter.Invoke(object()); }
    void OnPointerExit(const engine::PointerEvent&) override { pointerExit.Invoke(object()); }
    void OnPointerDown(const engine::PointerEvent&) override { pointerDown.Invoke(object()); }
    void OnPointerUp(const engine::PointerEvent&) override { pointerUp.Invoke(object()); }
    void OnPointerClick(const engine::PointerEvent&) override { pointerClick.Invoke(object()); }
};

}
