// The engine's contracts: lifecycle order, lookup, removal, tasks and the frame clock.

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One log shared by the recorders and the template builders. Tests compare the whole list, so a
// call that is missing, repeated or out of order fails them.
std::vector<std::string> g_calls;

// Writes each lifecycle call to the log with its tag, which tells several recorders in one scene
// apart.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string tag) : m_tag(std::move(tag)) { }
    void Awake() override { g_calls.push_back("awake " + m_tag); }
    void Start() override { g_calls.push_back("start " + m_tag); }
    void Update() override { g_calls.push_back("update " + m_tag); }

private:
    std::string m_tag;
};

class EngineTest : public ::testing::Test {
protected:
    // The log is global and outlives the fixture, so it is emptied before each test; the engine is
    // a member and is new for each one.
    void SetUp() override { g_calls.clear(); }
    engine::Engine engine;
};

// The expected order is that of creation, with a parent before its child: c hangs under b and
// follows it. Two frames give two rounds of updates but only one round of starts.
TEST_F(EngineTest, AllAwakesRunBeforeAnyStartAndFramesComeAfter)
{
    engine.CreateObject("a").AddComponent<Recorder>("a");
    auto& b = engine.CreateObject("b");
    b.AddComponent<Recorder>("b");
    b.AddChild("c").AddComponent<Recorder>("c");
    EXPECT_TRUE(g_calls.empty()) << "nothing runs before boot";

    engine.Boot();
    engine.Step(1 / 60.f);
    engine.Step(1 / 60.f);
    std::vector<std::string> expected { "awake a", "awake b", "awake c", "start a", "start b", "start c",
        "update a", "update b", "update c", "update a", "update b", "update c" };
    EXPECT_EQ(g_calls, expected);
}

TEST_F(EngineTest, ComponentCreatedWhileRunningAwakesAtOnceAndStartsNextFrame)
{
    engine.Boot();
    engine.Step(1 / 60.f);
    engine.CreateObject("late").AddComponent<Recorder>("late");
    // No Step lies between the creation and this check, so the Awake can only have come from
    // adding the component to a running engine.
    EXPECT_EQ(g_calls, std::vector<std::string> { "awake late" });
    engine.Step(1 / 60.f);
    // The extra parentheses keep the preprocessor from splitting the braced list into macro
    // arguments at its commas.
    EXPECT_EQ(g_calls, (std::vector<std::string> { "awake late", "start late", "update late" }));
}

TEST_F(EngineTest, TemplateAwakesAfterTheWholeTemplateExists)
{
    engine::Engine::RegisterTemplate("Test/Pair", [](engine::SceneObject& parent) -> engine::SceneObject& {
        auto& outer = parent.AddChild("outer");
        outer.AddComponent<Recorder>("outer");
        // Marks a moment when outer has its component but inner does not exist yet. If adding a
        // component awoke it at once here, as it does outside a template, "awake outer" would come
        // before this entry.
        g_calls.push_back("built outer");
        outer.AddChild("inner").AddComponent<Recorder>("inner");
        return outer;
    });
    engine.Boot();
    auto* made = engine.Instantiate("Test/Pair", engine.root());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "outer");
    EXPECT_EQ(g_calls, (std::vector<std::string> { "built outer", "awake outer", "awake inner" }));
    // An unregistered name gives null, so a caller has to check the result.
    EXPECT_EQ(engine.Instantiate("Test/Missing", engine.root()), nullptr);
}

// A nested Instantiate must awake only its own objects. The leaf comes right after its builder,
// and "last", still waiting when the nested call runs, must be neither awoken early nor awoken
// twice.
TEST_F(EngineTest, TemplateInstantiatedFromAnAwakeLeavesEveryAwakeAtOne)
{
    // A component whose Awake builds a template, as a panel that shows a dialog at start does; it runs
    // among the Awakes of the start scene and, again, among those of a template.
    class Builder : public engine::Component {
    public:
        void Awake() override
        {
            g_calls.push_back("awake builder");
            engine().Instantiate("Test/Leaf", object());
        }
    };
    engine::Engine::RegisterTemplate("Test/Leaf", [](engine::SceneObject& parent) -> engine::SceneObject& {
        auto& leaf = parent.AddChild("leaf");
        leaf.AddComponent<Recorder>("leaf");
        return leaf;
    });
    engine::Engine::RegisterTemplate("Test/Branch", [](engine::SceneObject& parent) -> engine::SceneObject& {
        auto& branch = parent.AddChild("branch");
        // The recorder is added before the builder, and components of one object awake in that
        // order, so "awake branch" comes first.
        branch.AddComponent<Recorder>("branch");
        branch.AddComponent<Builder>();
        return branch;
    });
    engine.CreateObject("first").AddComponent<Recorder>("first");
    engine.CreateObject("panel").AddComponent<Builder>();
    engine.CreateObject("last").AddComponent<Recorder>("last");
    engine.Boot();
    EXPECT_EQ(g_calls, (std::vector<std::string> { "awake first", "awake builder", "awake leaf", "awake last" }));

    g_calls.clear();
    engine.Instantiate("Test/Branch", engine.root());
    EXPECT_EQ(g_calls, (std::vector<std::string> { "awake branch", "awake builder", "awake leaf" }));
}

TEST_F(EngineTest, InactiveObjectsAreNotUpdatedAndStartWhenActivated)
{
    auto& object = engine.CreateObject("sleeper");
    object.AddComponent<Recorder>("s");
    object.SetActive(false);
    engine.Boot();
    engine.Step(1 / 60.f);
    // Being inactive holds back Start and Update but not Awake, which has already run.
    EXPECT_EQ(g_calls, std::vector<std::string> { "awake s" });
    object.SetActive(true);
    engine.Step(1 / 60.f);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "awake s", "start s", "update s" }));
}

TEST_F(EngineTest, LookupFollowsRenamesAndRemovals)
{
    auto& key = engine.CreateObject("WhiteKey24");
    EXPECT_EQ(engine.Find("WhiteKey24"), &key);
    // The rename has to move the object in the name lookup: the old name must stop matching as the
    // new one begins to.
    key.SetName("WhiteKey25");
    EXPECT_EQ(engine.Find("WhiteKey24"), nullptr);
    EXPECT_EQ(engine.Find("WhiteKey25"), &key);

    // A later object of the same name (a voice named after its key) does not hide the first.
    auto& voice = engine.CreateObject("WhiteKey25");
    EXPECT_EQ(engine.Find("WhiteKey25"), &key);
    EXPECT_EQ(engine.FindAll("WhiteKey25").size(), 2u);

    // Once the first holder of the name is gone, the later one takes its place in the lookup. The
    // key reference is not used after this call.
    engine.RemoveNow(key);
    EXPECT_EQ(engine.Find("WhiteKey25"), &voice);
    voice.SetActive(false);
    EXPECT_EQ(engine.Find("WhiteKey25"), nullptr) << "lookup finds active objects only";
}

TEST_F(EngineTest, RemovalWaitsForTheRemovalPointAndTakesChildrenAlong)
{
    auto& parent = engine.CreateObject("parent");
    auto& child = parent.AddChild("child");
    engine::WeakRef<engine::SceneObject> weak_child(&child);

    // Removing every sibling while walking the list is safe: nothing leaves the list until the frame ends.
    auto& list = engine.CreateObject("list");
    for (int i = 0; i < 3; ++i)
        list.AddChild("item");
    for (auto& item : list.children())
        engine.Remove(*item);
    EXPECT_EQ(list.child_count(), 3u);

    engine.Remove(parent);
    // Remove only schedules: until the frame ends, the parent's child is still found by name.
    EXPECT_EQ(engine.Find("child"), &child);
    engine.Step(1 / 60.f);
    EXPECT_EQ(list.child_count(), 0u);
    EXPECT_EQ(engine.Find("parent"), nullptr);
    EXPECT_EQ(engine.Find("child"), nullptr);
    // The weak reference turns false when its object is removed, even though only the parent was
    // named in the call.
    EXPECT_FALSE(weak_child);
}

TEST_F(EngineTest, RemoveNowDetachesAtOnce)
{
    auto& container = engine.CreateObject("voices");
    auto& oldest = container.AddChild("WhiteKey1");
    container.AddChild("WhiteKey2");
    engine::WeakRef<engine::SceneObject> weak(&oldest);
    engine.RemoveNow(oldest);
    // Checked without a Step, unlike the test above. The remaining child moves down to index 0.
    EXPECT_EQ(container.child_count(), 1u);
    EXPECT_EQ(container.child(0)->name(), "WhiteKey2");
    EXPECT_FALSE(weak);
}

TEST_F(EngineTest, ObjectsMadeUnderARemovedParentAreGoneWithIt)
{
    // A handler that fills a list the player has just closed: the rows are created after the list left
    // the scene, and are freed with it at the removal point.
    auto& list = engine.CreateObject("list");
    engine.Boot();
    // The reference to the list stays usable after this, since the object is only freed at the
    // removal point.
    engine.RemoveNow(list);
    auto& row = list.AddChild("row");
    // The engine is running, so this would normally awake the recorder at once; the empty log at
    // the end shows that it did not.
    row.AddComponent<Recorder>("row");
    auto& cell = row.AddChild("cell");
    // The cell is checked too, because the removed state must reach objects more than one level
    // down. Both are read before the Step that frees them.
    for (auto* made : { &row, &cell }) {
        EXPECT_TRUE(made->removed()) << made->name();
        EXPECT_EQ(engine.Find(made->name()), nullptr) << made->name();
    }
    engine.Step(1 / 60.f);
    EXPECT_TRUE(engine.FindAll("row").empty()) << "the index would hold a freed object";
    EXPECT_TRUE(engine.FindAll("cell").empty());
    EXPECT_EQ(engine.Find("row"), nullptr);
    EXPECT_TRUE(g_calls.empty()) << "a removed object's components are never called";
}

// Twelve frames of 1/60 s make 0.2 s, so the deadline falls right on a frame and a small rounding
// error could cost one more.
TEST_F(EngineTest, TimedRemovalLandsOnTheFirstFrameAtOrPastItsTime)
{
    auto& dialog = engine.CreateObject("dialog");
    engine.Boot();
    engine.Remove(dialog, 0.2f);
    int frames = 0;
    while (engine.Find("dialog")) {
        engine.Step(1 / 60.f);
        ++frames;
        // Ends the loop if the dialog is never removed.
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 12);
}

// At 10000 s a float moves in steps of 1/1024 s, so adding 1/60 s would really add 17/1024 s.
// Twelve such frames make about 0.199 s, short of 0.2 s, and the work would slip to a 13th frame.
// Timing must therefore not rest on the float clock value.
TEST_F(EngineTest, TimedWorkKeepsItsFrameHoursIntoARun)
{
    auto& owner = engine.CreateObject("o").AddComponent<Recorder>("o");
    auto& dialog = engine.CreateObject("dialog");
    engine.Boot();
    engine.Step(10000); // close to three hours: the clock's float value has a resolution of about 1 ms here
    bool done = false;
    // The owner sits on another object than the dialog, because work ends with its object. Both
    // deadlines are set in the same frame so that they can be compared.
    owner.StartDelayed(0.2f, [&] { done = true; });
    engine.Remove(dialog, 0.2f);
    int frames = 0;
    while (!done) {
        engine.Step(1 / 60.f);
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(engine.Find("dialog"), nullptr) << "removed in the same frame as the work";
}

TEST_F(EngineTest, TasksRunEveryFrameAndEndWithTheirObject)
{
    auto& object = engine.CreateObject("voice");
    auto& owner = object.AddComponent<Recorder>("v");
    engine.Boot();
    int steps = 0;
    // Returning true keeps the task going. One step at once and one in each of two frames make the
    // three expected below.
    owner.StartTask([&] { ++steps; return true; });
    EXPECT_EQ(steps, 1) << "the first step runs at once";
    engine.Step(1 / 60.f);
    engine.Step(1 / 60.f);
    EXPECT_EQ(steps, 3);
    engine.Remove(object);
    engine.Step(1 / 60.f); // the task still runs in the frame of the removal, before the removal point
    // Taken after the frame of the removal, so the task's last permitted step is already counted.
    int after_removal = steps;
    engine.Step(1 / 60.f);
    EXPECT_EQ(steps, after_removal);
    EXPECT_EQ(engine.task_count(), 0u);
}

TEST_F(EngineTest, DelayedWorkAndTaskThatEnds)
{
    auto& owner = engine.CreateObject("o").AddComponent<Recorder>("o");
    engine.Boot();
    int countdown = 3;
    // The countdown goes from 3 to 2 at once, to 1 in the first frame and to 0 in the second,
    // where the task returns false and ends.
    owner.StartTask([&] { return --countdown > 0; });
    bool done = false;
    // Due on the third frame: two frames make only about 0.033 s, three make 0.05 s.
    owner.StartDelayed(0.05f, [&] { done = true; });
    engine.Step(1 / 60.f);
    engine.Step(1 / 60.f);
    EXPECT_FALSE(done);
    EXPECT_EQ(countdown, 0);
    engine.Step(1 / 60.f);
    EXPECT_TRUE(done);
    EXPECT_EQ(engine.task_count(), 0u);
}

// Two components read the clock in the same frames and must see equal values. The first reads 0.5,
// not 0, so the clock moves on before the updates run.
TEST_F(EngineTest, ClockIsOneValuePerFrame)
{
    class ClockReader : public engine::Component {
    public:
        void Update() override { seen.push_back(engine::Time()); }
        std::vector<float> seen;
    };
    auto& a = engine.CreateObject("a").AddComponent<ClockReader>();
    auto& b = engine.CreateObject("b").AddComponent<ClockReader>();
    engine.Boot();
    // Halves and quarters are exact in binary, so the float lists can be compared for equality.
    engine.Step(0.5f);
    engine.Step(0.25f);
    EXPECT_EQ(a.seen, (std::vector<float> { 0.5f, 0.75f }));
    EXPECT_EQ(a.seen, b.seen);
    EXPECT_FLOAT_EQ(engine.DeltaTime(), 0.25f);
}

}
