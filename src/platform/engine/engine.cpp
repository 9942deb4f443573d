#include "platform/engine/engine.h"

#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/pointer_events.h"
#include "platform/system/log.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace engine {

namespace {

Engine* g_current = nullptr;

// Clock comparisons allow for the rounding of summed frame times, so that "0.2 s later" at 60 frames
// per second lands on the 12th frame and not on the 13th.
constexpr double kClockEpsilon = 1e-5;

std::map<std::string, Engine::TemplateFactory, std::less<>>& Templates()
{
    static std::map<std::string, Engine::TemplateFactory, std::less<>> templates;
    return templates;
}

}

// ---------------------------------------------------------------- lifecycle

Engine::Engine(Vec2 screen_size)
    : m_screen_size(screen_size)
{
    m_root.reset(new SceneObject(*this, 0, "", nullptr));
    m_root->SetPivot({ 0, 0 });
    m_root->SetSize(screen_size);
    m_pointers = std::make_unique<PointerEventSystem>(*this);
    g_current = this;
}

Engine::~Engine()
{
    // Tasks and components may hold callbacks that capture scene objects; they go first.
    m_tasks.clear();
    m_root.reset();
    m_detached.clear();
    if (g_current == this)
        g_current = nullptr;
}

Engine& Engine::Current()
{
    assert(g_current && "no engine exists");
    return *g_current;
}

void Engine::Boot()
{
    m_booted = true;
    RunAwakes();
}

void Engine::Step(float dt)
{
    m_delta_time = dt;
    m_time_exact += dt;
    m_time = static_cast<float>(m_time_exact);
    ++m_frame_count;
    m_input.BeginFrame();
    frameStarted.Invoke();
    RunStarts();
    RunUpdates();
    RunTasks();
    RunAnimations();
    RunRemovals();
    frameEnded.Invoke();
    m_input.EndFrame();
}

void Engine::OnComponentAttached(Component& component)
{
    // A removed object's components are never called, not even the Awake of one attached after its removal.
    if (component.object().removed())
        return;
    ComponentEntry entry { &component.object(), &component };
    m_components.push_back(entry);
    m_pending_start.push_back(entry);
    if (dynamic_cast<Animator*>(&component))
        m_animators.push_back(entry);
    if (m_booted && m_creation_batch_depth == 0)
        component.Awake();
    else
        m_pending_awake.push_back(entry);
}

void Engine::RunAwakes()
{
    // The waiting entries are taken out before any of them runs: an Awake that instantiates a template
    // comes back in here, and that inner pass must wake only the template's components, not again the
    // ones of this pass (whose Awake would instantiate the template again, without end).
    while (!m_pending_awake.empty()) {
        auto batch = std::move(m_pending_awake);
        m_pending_awake.clear();
        for (auto& entry : batch)
            if (entry.object)
                entry.component->Awake();
    }
}

void Engine::RunStarts()
{
    // A component whose object is inactive waits for its first active frame. The waiting ones are
    // compacted in place (hidden panels wait for many frames, and this runs every frame); a Start may
    // attach components, which join the end of the list and start in this same pass.
    size_t kept = 0;
    for (size_t i = 0; i < m_pending_start.size(); ++i) {
        // Read through a reference, not a copy (a copy costs two atomic counts); it is not used once
        // Start has run, since Start may grow the list.
        auto& entry = m_pending_start[i];
        auto* object = entry.object.get();
        if (!object)
            continue;
        auto* component = entry.component;
        if (!object->ActiveInHierarchy() || !component->enabled()) {
            if (kept != i)
                m_pending_start[kept] = std::move(entry);
            ++kept;
            continue;
        }
        component->m_started = true;
        component->Start();
    }
    m_pending_start.resize(kept);
}

void Engine::RunUpdates()
{
    // Components attached during an Update wait for the next frame (they have not started yet anyway).
    auto count = m_components.size();
    for (size_t i = 0; i < count; ++i) {
        // As in RunStarts: a reference, not used once Update has run.
        const auto& entry = m_components[i];
        auto* object = entry.object.get();
        auto* component = entry.component;
        if (!object || !component->m_started || !component->enabled() || !object->ActiveInHierarchy())
            continue;
        component->Update();
    }
}

// ---------------------------------------------------------------- scene and lookup

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent)
{
    if (!parent)
        parent = m_root.get();
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, m_next_id++, std::move(name), parent));
    auto& ref = *object;
    parent->m_children.push_back(std::move(object));
    // Under a parent that already left the scene the object is gone from the start: indexed, it would stay
    // in the index after the parent frees it at the removal point.
    if (parent->removed())
        ref.MarkRemovedRecursively();
    else
        IndexAdd(ref);
    return ref;
}

void Engine::IndexAdd(SceneObject& object)
{
    auto& list = m_index[object.name()];
    // Lists stay in creation order, so the oldest object of a name is found first.
    auto position = std::upper_bound(list.begin(), list.end(), object.id(), [](ObjectId id, SceneObject* o) { return id < o->id(); });
    list.insert(position, &object);
}

void Engine::IndexRemove(SceneObject& object)
{
    auto it = m_index.find(object.name());
    if (it == m_index.end())
        return;
    std::erase(it->second, &object);
    if (it->second.empty())
        m_index.erase(it);
}

SceneObject* Engine::Find(std::string_view name) const
{
    auto it = m_index.find(name);
    if (it == m_index.end())
        return nullptr;
    for (auto* object : it->second)
        if (object->ActiveInHierarchy())
            return object;
    return nullptr;
}

const std::vector<SceneObject*>& Engine::FindAll(std::string_view name) const
{
    static const std::vector<SceneObject*> none;
    auto it = m_index.find(name);
    return it == m_index.end() ? none : it->second;
}

// ---------------------------------------------------------------- removal

void Engine::Remove(SceneObject& object, float delay)
{
    if (delay <= 0)
        m_removal_queue.emplace_back(&object);
    else
        m_timed_removals.push_back({ &object, m_time_exact + delay });
}

void Engine::RemoveNow(SceneObject& object)
{
    if (object.removed() || &object == m_root.get())
        return;
    auto unindex = [this](auto& self, SceneObject& o) -> void {
        IndexRemove(o);
        for (auto& child : o.m_children)
            self(self, *child);
    };
    unindex(unindex, object);
    object.MarkRemovedRecursively();
    auto& siblings = object.m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& child) { return child.get() == &object; });
    m_detached.push_back(std::move(*it));
    siblings.erase(it);
}

void Engine::RunRemovals()
{
    for (auto& ref : m_removal_queue)
        if (auto* object = ref.get())
            RemoveNow(*object);
    m_removal_queue.clear();

    std::erase_if(m_timed_removals, [this](TimedRemoval& removal) {
        auto* object = removal.object.get();
        if (!object)
            return true;
        if (m_time_exact + kClockEpsilon < removal.due_time)
            return false;
        RemoveNow(*object);
        return true;
    });

    if (m_detached.empty())
        return;
    m_detached.clear();
    std::erase_if(m_components, [](ComponentEntry& e) { return !e.object; });
    std::erase_if(m_pending_start, [](ComponentEntry& e) { return !e.object; });
    std::erase_if(m_tasks, [](Task& t) { return !t.owner; });
    std::erase_if(m_animators, [](ComponentEntry& e) { return !e.object; });
}

// ---------------------------------------------------------------- tasks

TaskId Engine::StartTask(Component& owner, std::function<bool()> step)
{
    // Like a coroutine, the first step runs at once; it resumes in each frame's task phase.
    if (!step())
        return 0;
    auto id = m_next_task_id++;
    m_tasks.push_back({ id, &owner.object(), std::move(step), nullptr, 0 });
    return id;
}

TaskId Engine::StartDelayed(Component& owner, float delay, std::function<void()> work)
{
    auto id = m_next_task_id++;
    m_tasks.push_back({ id, &owner.object(), nullptr, std::move(work), m_time_exact + delay });
    return id;
}

void Engine::StopTask(TaskId id)
{
    for (auto& task : m_tasks)
        if (task.id == id)
            task.id = 0;
}

void Engine::RunTasks()
{
    auto count = m_tasks.size();
    for (size_t i = 0; i < count; ++i) {
        // A step may start tasks and so reallocate the list: the function runs moved out of it (a move, not
        // a copy that may allocate every frame), and the task is found again by index afterwards.
        auto& task = m_tasks[i];
        if (task.id == 0 || !task.owner)
            continue;
        if (task.step) {
            auto step = std::move(task.step);
            bool again = step();
            if (again)
                m_tasks[i].step = std::move(step);
            else
                m_tasks[i].id = 0;
        } else if (m_time_exact + kClockEpsilon >= task.due_time) {
            auto work = std::move(task.delayed_work);
            task.id = 0;
            work();
        }
    }
    std::erase_if(m_tasks, [](Task& t) { return t.id == 0 || !t.owner; });
}

// ---------------------------------------------------------------- animations

void Engine::RunAnimations()
{
    // By index over the count at the start: a finished handler may add animators.
    auto count = m_animators.size();
    for (size_t i = 0; i < count; ++i) {
        auto entry = m_animators[i];
        if (entry.object)
            static_cast<Animator*>(entry.component)->Advance(m_time);
    }
}

// ---------------------------------------------------------------- templates

void Engine::RegisterTemplate(std::string path, TemplateFactory factory)
{
    Templates()[std::move(path)] = std::move(factory);
}

bool Engine::HasTemplate(std::string_view path)
{
    return Templates().find(path) != Templates().end();
}

SceneObject* Engine::Instantiate(std::string_view path, SceneObject& parent)
{
    auto it = Templates().find(path);
    if (it == Templates().end()) {
        platform::log::Once(platform::log::Level::Error, std::string("template:").append(path),
            std::string("no template registered at ").append(path));
        return nullptr;
    }
    ++m_creation_batch_depth;
    auto& object = it->second(parent);
    --m_creation_batch_depth;
    if (m_booted && m_creation_batch_depth == 0)
        RunAwakes();
    return &object;
}

// ---------------------------------------------------------------- input and screen

void Engine::SetScreenSize(Vec2 size)
{
    m_screen_size = size;
    m_root->SetSize(size);
}

std::vector<SceneObject*> Engine::DrawList() const
{
    struct Layer {
        int order;
        std::vector<SceneObject*> objects;
    };
    std::vector<Layer> layers { { 0, {} } };
    // Returns the layer that the objects after this one in the tree continue. What follows a canvas goes
    // into a new layer of the enclosing order, so that among equal orders the stable sort keeps tree order
    // and what comes later in the tree lies above the canvas.
    auto collect = [&](auto& self, SceneObject& object, size_t layer) -> size_t {
        if (!object.active_self())
            return layer;
        size_t inner = layer;
        bool is_canvas = false;
        if (&object != m_root.get()) {
            if (auto* canvas = object.GetComponent<Canvas>()) {
                layers.push_back({ canvas->sort_order(), {} });
                inner = layers.size() - 1;
                is_canvas = true;
            }
            layers[inner].objects.push_back(&object);
        }
        for (auto& child : object.children())
            inner = self(self, *child, inner);
        if (!is_canvas)
            return inner;
        layers.push_back({ layers[layer].order, {} });
        return layers.size() - 1;
    };
    collect(collect, *m_root, 0);
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<SceneObject*> list;
    for (auto& layer : layers)
        list.insert(list.end(), layer.objects.begin(), layer.objects.end());
    return list;
}

}
