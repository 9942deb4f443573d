// What the keys record into the recorder's state while it records: presses and releases with the
// recorder's clock under consecutive indexes, nothing while it is stopped or playing back.

#include "keyboard_rig.h"

#include "platform/engine/pointer_events.h"
#include "tunes/record_and_play_panel.h"

#include <gtest/gtest.h>

namespace {

// Plays keys with a finger or the mouse and compares the recorder's stored events with an exact
// list. Entering a key while pressed stores a press; leaving it, or releasing the mouse over it,
// stores a release. Each event takes the recorder's eventctr as its index and moves it on by one.
// The tests run no frames, so currenttime stays at 2.5 and is the time of every expected event.
class KeyRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = &rig.engine.CreateObject("RecordPanel").AddComponent<RecordAndPlayPanel>();
        recorder->recordStatus = RecordAndPlayPanel::RecordStatus::recording;
        // Values other than zero show that the index and the time are taken from the recorder and
        // do not start afresh with the first key.
        recorder->eventctr = 5;
        recorder->currenttime = 2.5f;
        rig.keyboard().recordAndPlay = recorder;
    }

    KeyboardRig rig { { 1920, 1080 }, true };
    // Bound to the rig's engine, so rig must be declared first: members are initialised in the
    // order of their declaration.
    engine::PointerEventSystem& pointers = rig.engine.pointers();
    RecordAndPlayPanel* recorder = nullptr;
};

// An entry is the index, then 1 for a press or 0 for a release, the note number and the time. The
// finger is never lifted, so note 62 has no release, and the counter ends at 8, the next free
// index.
TEST_F(KeyRecording, SlidingFingerStoresPressReleasePress)
{
    pointers.TouchDown(1, rig.PointOn("WhiteKey24"));
    pointers.TouchMove(1, rig.PointOn("WhiteKey25"));
    const Tune expected {
        { 5, { 1, 60, 2.5f } },
        { 6, { 0, 60, 2.5f } },
        { 7, { 1, 62, 2.5f } },
    };
    EXPECT_EQ(recorder->recordedNotes, expected);
    EXPECT_EQ(recorder->eventctr, 8);
}

TEST_F(KeyRecording, MousePressSlideReleaseStoresTheSameSequenceAsAFinger)
{
    pointers.MouseMove(rig.PointOn("WhiteKey20"));
    EXPECT_TRUE(recorder->recordedNotes.empty()) << "hovering records nothing";
    pointers.MouseDown(rig.PointOn("WhiteKey24"));
    pointers.MouseMove(rig.PointOn("BlackKey17"));
    // The up event goes to WhiteKey24, where the press began. Storing that key's note would
    // release 60 a second time and leave 61 held.
    pointers.MouseUp(rig.PointOn("BlackKey17"));
    const Tune expected {
        { 5, { 1, 60, 2.5f } },
        { 6, { 0, 60, 2.5f } },
        { 7, { 1, 61, 2.5f } },
        { 8, { 0, 61, 2.5f } }, // the key under the mouse, not the one where the press began
    };
    EXPECT_EQ(recorder->recordedNotes, expected);
}

TEST_F(KeyRecording, MouseReleasedOffTheKeyboardStoresNoSecondRelease)
{
    pointers.MouseDown(rig.PointOn("WhiteKey24"));
    pointers.MouseMove(rig.PointOn("BlackKey17"));
    // Onto the mini keyboard above the keys, where the button comes up.
    auto off_the_keys = rig.Object("miniKeysPanel").WorldRect().center();
    // Leaving BlackKey17 stores its release under index 8. The button then comes up with no key
    // under it, so the counter stays at 9.
    pointers.MouseMove(off_the_keys);
    pointers.MouseUp(off_the_keys);
    const Tune expected {
        { 5, { 1, 60, 2.5f } },
        { 6, { 0, 60, 2.5f } },
        { 7, { 1, 61, 2.5f } },
        { 8, { 0, 61, 2.5f } },
    };
    EXPECT_EQ(recorder->recordedNotes, expected) << "the way off the keyboard released the last key already";
    EXPECT_EQ(recorder->eventctr, 9);
}

TEST_F(KeyRecording, NothingIsStoredUnlessRecording)
{
    for (auto status : { RecordAndPlayPanel::RecordStatus::stopped, RecordAndPlayPanel::RecordStatus::playback }) {
        recorder->recordStatus = status;
        pointers.TouchDown(1, rig.PointOn("BlackKey17"));
        pointers.TouchUp(1);
    }
    EXPECT_TRUE(recorder->recordedNotes.empty());
    EXPECT_EQ(recorder->eventctr, 5);
    // No frame runs between the taps, so the first, released voice is still listed when the next
    // one starts.
    EXPECT_EQ(rig.Voices(), (std::vector<std::string> { "BlackKey17", "BlackKey17" })) << "the keys still sound";
}

}
