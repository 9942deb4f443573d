/*
 * One node of the scene tree, with its name, children, components and rectangle. Activity,
 * position and alpha are worked out by walking up the parents on each call, so a change to an
 * ancestor needs no refresh below it. Renames and new components are passed on to the engine,
 * which keeps the name index and the start-up lists.
 */
#include "platform/engine/scene_object.h"

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, ObjectId id, std::string name, SceneObject* parent)
    : m_engine(&engine)
    , m_id(id)
    , m_name(std::move(name))
    , m_parent(parent)
{
}

SceneObject::~SceneObject()
{
    // Covers objects destroyed without being marked as removed first.
    m_liveness->alive = false;
}

void SceneObject::SetName(std::string name)
{
    if (name == m_name)
        return;
    // An object without a parent, such as the root, or already removed is not in the index. The
    // index is keyed by name, so the entry must go while m_name is still the old one.
    bool indexed = !removed() && m_parent;
    if (indexed)
        m_engine->IndexRemove(*this);
    m_name = std::move(name);
    if (indexed)
        m_engine->IndexAdd(*this);
}

bool SceneObject::ActiveInHierarchy() const
{
    for (auto* object = this; object; object = object->m_parent)
        if (!object->m_active)
            return false;
    return !removed();
}

SceneObject* SceneObject::FindChild(std::string_view name) const
{
    for (auto& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const
{
    // Depth first: a match inside the first child wins over a later direct child.
    for (auto& child : m_children) {
        if (child->m_name == name)
            return child.get();
        if (auto* found = child->FindDescendant(name))
            return found;
    }
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const
{
    for (auto* object = m_parent; object; object = object->m_parent)
        if (object == &ancestor)
            return true;
    return false;
}

SceneObject& SceneObject::AddChild(std::string name)
{
    return m_engine->CreateObject(std::move(name), this);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component)
{
    component->m_object = this;
    // The first graphic attached stays the object's graphic.
    if (!m_graphic)
        m_graphic = dynamic_cast<Graphic*>(component.get());
    // Taken before the move empties the pointer; the engine is told last, when the component is
    // linked and stored.
    Component& ref = *component;
    m_components.push_back(std::move(component));
    m_engine->OnComponentAttached(ref);
}

void SceneObject::MarkRemovedRecursively()
{
    m_liveness->alive = false;
    for (auto& child : m_children)
        child->MarkRemovedRecursively();
}

Vec2 SceneObject::WorldPosition() const
{
    if (!m_parent)
        return m_local_position;
    return m_parent->WorldPosition() + m_local_position;
}

void SceneObject::SetWorldPosition(Vec2 position)
{
    // With the parent at (100, 50), a world position of (130, 60) is stored as (30, 10).
    m_local_position = m_parent ? position - m_parent->WorldPosition() : position;
}

Rect SceneObject::WorldRect() const
{
    auto position = WorldPosition();
    // The pivot is a fraction of the size: position (100, 100), pivot (0.5, 0.5) and size (40, 20)
    // give { 80, 90, 40, 20 }.
    return { position.x - m_pivot.x * m_size.x, position.y - m_pivot.y * m_size.y, m_size.x, m_size.y };
}

float SceneObject::EffectiveAlpha() const
{
    float alpha = 1;
    for (auto* object = this; object; object = object->m_parent)
        alpha *= object->m_group_alpha;
    return alpha;
}

}
