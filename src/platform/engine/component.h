#pragma once
// Components carry behaviour. The engine calls, in this order: Awake() when the component is created
// (for the start scene and for a template: after the whole scene or template exists), Start() before the
// component's first frame (for the start scene: after every Awake), then Update() once per frame while
// the component is enabled and its object active in the hierarchy.
//
// A component owns its tasks: work that resumes every frame, or once after a delay. Tasks end with
// their object.

#include "platform/engine/weak_ref.h"

#include <cstdint>
#include <functional>

namespace engine {

class Engine;
class SceneObject;

using TaskId = std::uint64_t;

class Component {
public:
    virtual ~Component() = default;

    virtual void Awake() { }
    virtual void Start() { }
    virtual void Update() { }

    SceneObject& object() const { return *m_object; }
    Engine& engine() const;
    const std::shared_ptr<Liveness>& liveness() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Runs `step` now and then once per frame (after the updates) for as long as it returns true.
    TaskId StartTask(std::function<bool()> step);
    // Runs `work` once, in the task phase of the first frame whose clock is at least `delay` seconds later.
    TaskId StartDelayed(float delay, std::function<void()> work);
    void StopTask(TaskId id);

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* m_object { nullptr };
    bool m_enabled { true };
    bool m_started { false };
};

}
