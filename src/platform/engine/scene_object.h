#pragma once
// Scene objects: a name, an active flag, a parent that owns its ordered children, components, and a
// rectangle in screen pixels placed by its pivot.
//
// Layout: an object's pivot point lies at its parent's pivot point plus local_position. Its rectangle
// extends pivot.x * size.x to the left of that point and pivot.y * size.y below it, so pivot (0, 0) is
// the bottom-left corner and (0.5, 0) the middle of the bottom edge. A root's local position is in screen
// pixels.

#include "platform/engine/geometry.h"
#include "platform/engine/weak_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Engine;
class Graphic;

using ObjectId = std::uint64_t;

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    ObjectId id() const { return m_id; }
    Engine& engine() const { return *m_engine; }

    const std::string& name() const { return m_name; }
    void SetName(std::string name);

    bool active_self() const { return m_active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { m_active = active; }

    // A removed object stays in memory until the frame's removal point but counts as gone at once.
    bool removed() const { return !m_liveness->alive; }

    SceneObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }
    size_t child_count() const { return m_children.size(); }
    SceneObject* child(size_t index) const { return m_children[index].get(); }
    // The first direct child of that name, or null.
    SceneObject* FindChild(std::string_view name) const;
    // The first descendant of that name (depth first, in child order), or null.
    SceneObject* FindDescendant(std::string_view name) const;
    bool IsDescendantOf(const SceneObject& ancestor) const;

    // Creates a child at the end of the child list.
    SceneObject& AddChild(std::string name);

    template<typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }

    template<typename T>
    T* GetComponent() const
    {
        for (auto& component : m_components)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                return typed;
        return nullptr;
    }

    template<typename T>
    T* GetComponentInParent() const
    {
        for (auto* object = this; object; object = object->m_parent)
            if (auto* found = object->GetComponent<T>())
                return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // The object's first Graphic, found once when it is attached: drawing and every pointer hit test ask
    // each object for it, and a search through the components costs a dynamic_cast each.
    Graphic* graphic() const { return m_graphic; }

    // Layout in screen pixels.
    Vec2 local_position() const { return m_local_position; }
    void SetLocalPosition(Vec2 position) { m_local_position = position; }
    Vec2 size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    Vec2 pivot() const { return m_pivot; }
    void SetPivot(Vec2 pivot) { m_pivot = pivot; }
    // Screen position of the pivot point.
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 position);
    Rect WorldRect() const;

    // Opacity of this object and everything below it (fade animations), multiplied down the tree.
    float group_alpha() const { return m_group_alpha; }
    void SetGroupAlpha(float alpha) { m_group_alpha = alpha; }
    float EffectiveAlpha() const;

    const std::shared_ptr<Liveness>& liveness() const { return m_liveness; }

private:
    friend class Engine;
    SceneObject(Engine& engine, ObjectId id, std::string name, SceneObject* parent);
    void AttachComponent(std::unique_ptr<Component> component);
    void MarkRemovedRecursively();

    Engine* m_engine;
    ObjectId m_id;
    std::string m_name;
    bool m_active { true };
    SceneObject* m_parent;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    Graphic* m_graphic { nullptr };
    Vec2 m_local_position;
    Vec2 m_size { 100, 100 };
    Vec2 m_pivot { 0.5f, 0.5f };
    float m_group_alpha { 1 };
    std::shared_ptr<Liveness> m_liveness { std::make_shared<Liveness>() };
};

}
