/*
 * Forwards a component's requests through its scene object to the engine, naming itself as the
 * tasks' owner; m_object starts null, so constructors cannot use these calls.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace engine {

Engine& Component::engine() const { return m_object->engine(); }
const std::shared_ptr<Liveness>& Component::liveness() const { return m_object->liveness(); }

TaskId Component::StartTask(std::function<bool()> step) { return engine().StartTask(*this, std::move(step)); }
TaskId Component::StartDelayed(float delay, std::function<void()> work) { return engine().StartDelayed(*this, delay, std::move(work)); }
void Component::StopTask(TaskId id) { engine().StopTask(id); }

}
