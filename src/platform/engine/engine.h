#pragma once
// The engine: owns the scene, runs the frame, keeps the clock, the name index, the tasks and the
// removal queue, and holds the input state and the pointer event system.
//
// One frame, Step(dt):
//   1. the clock advances by dt (one value for the whole frame) and the per-frame input state turns over;
//   2. Start() of every component that has not had its first frame;
//   3. Update() of every enabled component on an active object, in creation order;
//   4. tasks (every-frame steps and due delayed work), then animations;
//   5. the removal point: objects removed during the frame are detached and freed.
// Drawing is the backend's, after Step. Pointer events are dispatched between frames, as they arrive.
//
// Sections: lifecycle, scene and lookup, removal, tasks, clock, templates, input and screen.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class PointerEventSystem;

class Engine {
public:
    Engine(Vec2 screen_size = { 1280, 720 });
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; components reach it through here or through Component::engine().
    static Engine& Current();

    // --- lifecycle
    // Runs Awake() for everything created so far. Until Boot, components created wait for it, so the
    // start scene's Awake calls all come first and see the complete scene.
    void Boot();
    bool booted() const { return m_booted; }
    void Step(float dt);
    std::uint64_t frame_count() const { return m_frame_count; }
    // Services that work once per frame hook in here: frameStarted runs after the clock advanced and
    // before any Start or Update (network completions, so their callbacks see this frame's clock);
    // frameEnded runs after the removal point (rendering the audio of this frame on a loopback device).
    Event<> frameStarted;
    Event<> frameEnded;

    // --- scene and lookup
    // The invisible root covering the screen; the scene's top-level objects are its children.
    SceneObject& root() { return *m_root; }
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // The first active object of that name, in creation order; O(1) on average.
    SceneObject* Find(std::string_view name) const;
    // Every object of that name, active or not, in creation order.
    const std::vector<SceneObject*>& FindAll(std::string_view name) const;

    // --- removal
    // Removes at the frame's removal point (after updates and tasks); with a delay, at the removal point
    // of the first frame whose clock is at least `delay` seconds later.
    void Remove(SceneObject& object, float delay = 0);
    // Takes the object out of the scene now: it leaves its parent's children and the name index, its
    // components are never called again and its tasks end. Its memory is freed at the removal point, so
    // code that still holds a plain pointer in this frame does not crash.
    void RemoveNow(SceneObject& object);

    // --- tasks
    TaskId StartTask(Component& owner, std::function<bool()> step);
    TaskId StartDelayed(Component& owner, float delay, std::function<void()> work);
    void StopTask(TaskId id);
    size_t task_count() const { return m_tasks.size(); }

    // --- clock
    // Seconds since start, the same value throughout a frame.
    float Time() const { return m_time; }
    // The duration of the last frame.
    float DeltaTime() const { return m_delta_time; }

    // --- templates
    using TemplateFactory = std::function<SceneObject&(SceneObject& parent)>;
    static void RegisterTemplate(std::string path, TemplateFactory factory);
    static bool HasTemplate(std::string_view path);
    // Builds the template under the parent and then runs the Awake() of everything it created. Null for
    // an unknown path (logged once).
    SceneObject* Instantiate(std::string_view path, SceneObject& parent);

    // --- input and screen
    Input& input() { return m_input; }
    const Input& input() const { return m_input; }
    PointerEventSystem& pointers() { return *m_pointers; }
    Vec2 screen_size() const { return m_screen_size; }
    int ScreenWidth() const { return static_cast<int>(m_screen_size.x); }
    int ScreenHeight() const { return static_cast<int>(m_screen_size.y); }
    void SetScreenSize(Vec2 size);
    // Delivers a press of the back key; the frame after it reads Input::BackPressed().
    void PressBack() { m_input.m_back_pending = true; }

    // Quitting is a request the backend honours after the current frame.
    void Quit() { m_quit_requested = true; }
    bool quit_requested() const { return m_quit_requested; }

    // Everything that draws or takes pointers, in drawing order (canvas layers by sort order, then tree
    // order), skipping inactive objects. The pointer system hits it in reverse.
    std::vector<SceneObject*> DrawList() const;

private:
    friend class SceneObject;
    friend class Component;

    struct Task {
        TaskId id;
        WeakRef<SceneObject> owner;
        std::function<bool()> step;
        std::function<void()> delayed_work;
        // Due times are kept in the clock's own double precision: rounded to float, a due time hours into a
        // run moves by up to a millisecond, enough to land the work a frame late.
        double due_time;
    };
    struct ComponentEntry {
        WeakRef<SceneObject> object;
        Component* component;
    };
    struct TimedRemoval {
        WeakRef<SceneObject> object;
        double due_time;
    };

    void OnComponentAttached(Component& component);
    void IndexAdd(SceneObject& object);
    void IndexRemove(SceneObject& object);
    void RunAwakes();
    void RunStarts();
    void RunUpdates();
    void RunTasks();
    void RunAnimations();
    void RunRemovals();

    Vec2 m_screen_size;
    std::unique_ptr<SceneObject> m_root;
    ObjectId m_next_id { 1 };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view> {}(name); }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>> m_index;

    bool m_booted { false };
    int m_creation_batch_depth { 0 };
    std::vector<ComponentEntry> m_components;
    std::vector<ComponentEntry> m_pending_awake;
    std::vector<ComponentEntry> m_pending_start;

    std::vector<Task> m_tasks;
    TaskId m_next_task_id { 1 };

    std::vector<WeakRef<SceneObject>> m_removal_queue;
    std::vector<TimedRemoval> m_timed_removals;
    std::vector<std::unique_ptr<SceneObject>> m_detached;

    // Each animator itself, not its object: an object may carry more than one.
    std::vector<ComponentEntry> m_animators;

    double m_time_exact { 0 };
    float m_time { 0 };
    float m_delta_time { 0 };
    std::uint64_t m_frame_count { 0 };

    Input m_input;
    std::unique_ptr<PointerEventSystem> m_pointers;
    bool m_quit_requested { false };
};

// Shorthands for component code: the current engine's clock and lookup.
inline float Time() { return Engine::Current().Time(); }
inline float DeltaTime() { return Engine::Current().DeltaTime(); }
inline SceneObject* Find(std::string_view name) { return Engine::Current().Find(name); }

}
