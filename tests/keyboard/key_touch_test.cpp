// Key presses through the real pointer event system, heard through the OpenAL loopback device: taps,
// sliding fingers, chords, the mouse, the slider guard, the drum kit, play-along, recording, and
// lighting by name for playback.

#include "keyboard_rig.h"

#include "core/globals.h"
#include "platform/backend/automation.h"
#include "platform/engine/pointer_events.h"
#include "signal_analysis.h"
#include "songs/songs_data.h"

#include <gtest/gtest.h>

namespace sa = signal_analysis;

namespace {

// Sends touches and mouse moves to points on the keyboard and checks the key sprites, the list of
// voices with their volumes and, in the tap test, the sound itself. A press takes effect within
// the pointer call, so it is checked at once, while fades advance only as frames or seconds are
// run. A released voice stays listed until its fade ends, so the tests tell a released key from a
// held one by its volume, not by its presence.
constexpr double kMiddleC = 261.626;

// GoogleTest builds a new fixture for each test, so every test has its own rig, with its own
// engine, clock and voices.
class KeyTouch : public ::testing::Test {
protected:
    KeyboardRig rig { { 1920, 1080 }, true };
    engine::PointerEventSystem& pointers = rig.engine.pointers();

    // The loudness of what was heard between two times, in seconds from the device's opening.
    float Level(double from, double length) const { return sa::Rms(sa::Window(rig.Heard(), KeyboardRig::kSampleRate, from, length)); }
};

TEST_F(KeyTouch, TapOnMiddleCSoundsItOnceAndFadesItOnLift)
{
    // Without the loopback device there would be no recording to measure below, so the test stops
    // here.
    ASSERT_TRUE(rig.device);
    pointers.TouchDown(1, rig.PointOn("WhiteKey24"));
    EXPECT_EQ(rig.Voices(), std::vector<std::string> { "WhiteKey24" }) << "the enter handler sounds it; the down handler does nothing";
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitepressed);
    EXPECT_EQ(rig.Sprite("miniwhitekey24"), rig.mini().sp_minikeywhitehilite);
    // Engine times serve as offsets into the recorded sound, so the engine's clock and the
    // device's have to run in step from the start.
    double pressed_at = rig.engine.Time();
    rig.Seconds(0.5f);

    double lifted_at = rig.engine.Time();
    pointers.TouchUp(1);
    EXPECT_EQ(rig.Voices().size(), 1u) << "the up handler does nothing on a touch screen";
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitenormal);
    EXPECT_EQ(rig.Sprite("miniwhitekey24"), rig.mini().sp_miniwhitekeynormal);
    rig.Seconds(0.15f);
    ASSERT_EQ(rig.Voices().size(), 1u);
    EXPECT_NEAR(rig.VoiceVolume(0), 0.5f, 0.06f) << "halfway through the 0.3 s fade";
    // 0.15 + 0.25 s is 0.1 s more than the fade lasts. It also renders the sound for the last
    // level check, which reads up to 0.37 s after the lift.
    rig.Seconds(0.25f);
    EXPECT_TRUE(rig.Voices().empty()) << "the voice is gone once faded";

    // The window skips the first 50 ms of the note and ends 50 ms before the lift. The
    // neighbouring semitones lie about 15 Hz away, so 2 Hz of tolerance still tells the right key
    // from the next, and the 200 to 330 Hz band shuts out the octave at 523 Hz.
    auto held = sa::Window(rig.Heard(), KeyboardRig::kSampleRate, pressed_at + 0.05, 0.4);
    EXPECT_NEAR(sa::StrongestFrequency(held, KeyboardRig::kSampleRate, 200, 330), kMiddleC, 2.0);
    // The later levels are measured against this one, so the test does not depend on how loud the
    // sample is. The floor of 0.01 keeps the ratios from being taken on near silence.
    float before_lift = Level(lifted_at - 0.03, 0.03);
    EXPECT_GT(before_lift, 0.01f);
    // These 30 ms run from 0.135 to 0.165 s after the lift, centred on the middle of the 0.3 s
    // fade, where about half the level is left.
    float mid_fade = Level(lifted_at + 0.135, 0.03);
    EXPECT_GT(mid_fade, before_lift * 0.3f);
    EXPECT_LT(mid_fade, before_lift * 0.7f);
    EXPECT_LT(Level(lifted_at + 0.32, 0.05), before_lift * 0.02f) << "silent after the fade";
}

TEST_F(KeyTouch, TwoFingersHoldAChord)
{
    pointers.TouchDown(1, rig.PointOn("WhiteKey24"));
    pointers.TouchDown(2, rig.PointOn("BlackKey18")); // D#4
    rig.Seconds(0.3f);
    EXPECT_EQ(rig.Voices(), (std::vector<std::string> { "WhiteKey24", "BlackKey18" }));
    EXPECT_EQ(rig.Sprite("BlackKey18"), rig.keyboard().sp_blackpressed);
    pointers.TouchUp(2);
    // The volume starts to fall only when a frame runs, so one frame is enough to tell the lifted
    // key from the held one.
    rig.Frames(1);
    EXPECT_EQ(rig.VoiceVolume(0), 1.0f) << "the other finger's key keeps sounding";
    EXPECT_LT(rig.VoiceVolume(1), 1.0f);
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitepressed);
}

TEST_F(KeyTouch, MouseHoverDoesNothingAndPressSlideReleasePlaysLikeAFinger)
{
    // Hovering crosses two keys with no button down: the enter event alone must not play a key.
    pointers.MouseMove(rig.PointOn("WhiteKey20"));
    pointers.MouseMove(rig.PointOn("WhiteKey24"));
    rig.Frames(1);
    EXPECT_TRUE(rig.Voices().empty());
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitenormal);

    pointers.MouseDown(rig.PointOn("WhiteKey24"));
    EXPECT_EQ(rig.Voices(), std::vector<std::string> { "WhiteKey24" });
    pointers.MouseMove(rig.PointOn("WhiteKey25"));
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitenormal);
    EXPECT_EQ(rig.Sprite("WhiteKey25"), rig.keyboard().sp_whitepressed);
    // Lights a key that no pointer has touched, so the checks after the release can show that it
    // resets the whole keyboard and not just the keys that were played.
    rig.keyboard().HiliteKeyForSongPlay("WhiteKey30");
    pointers.MouseUp(rig.PointOn("WhiteKey25"));
    EXPECT_EQ(rig.Voices(), (std::vector<std::string> { "WhiteKey24", "WhiteKey25" }));
    for (auto* key : { "WhiteKey24", "WhiteKey25", "WhiteKey30" })
        EXPECT_EQ(rig.Sprite(key), rig.keyboard().sp_whitenormal) << key << ": the release resets every key";
    EXPECT_EQ(rig.Sprite("miniwhitekey30"), rig.mini().sp_miniwhitekeynormal);
    rig.Frames(1);
    EXPECT_LT(rig.VoiceVolume(0), 1.0f) << "sliding off faded the first key";
    EXPECT_LT(rig.VoiceVolume(1), 1.0f) << "the release faded the key under the mouse";
    pointers.MouseMove(rig.PointOn("WhiteKey26"));
    EXPECT_EQ(rig.Voices().size(), 2u) << "hovering after the release sounds nothing";
}

// WhiteKey24 gets an enter event but no up event, since that one goes to the mini key where the
// press began. The keyboard has to release the key all the same, or it would stay lit and keep
// sounding.
TEST_F(KeyTouch, AMousePressBegunOffTheKeysReleasesTheKeyItSlidOnto)
{
    pointers.MouseDown(rig.PointOn("miniwhitekey10"));
    pointers.MouseMove(rig.PointOn("WhiteKey24"));
    EXPECT_EQ(rig.Voices(), std::vector<std::string> { "WhiteKey24" });
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitepressed);
    pointers.MouseUp(rig.PointOn("WhiteKey24"));
    // The sprites are read after two frames here, not straight after the up call as in the test
    // before.
    rig.Frames(2);
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitenormal) << "the up event went where the press began";
    EXPECT_EQ(rig.Sprite("miniwhitekey24"), rig.mini().sp_miniwhitekeynormal);
    ASSERT_EQ(rig.Voices().size(), 1u);
    EXPECT_LT(rig.VoiceVolume(0), 1.0f) << "the key fades as if released on itself";
    rig.Seconds(0.5f);
    EXPECT_TRUE(rig.Voices().empty());
}

TEST_F(KeyTouch, KeysNeitherSoundNorLightWhileTheSliderIsDragged)
{
    auto slider = rig.Object("KeyboardSlider").WorldRect();
    pointers.TouchDown(7, slider.center());
    // The touch has to move: a touch down alone does not count as a drag.
    pointers.TouchMove(7, { slider.center().x + 20, slider.center().y });
    ASSERT_TRUE(MiniKeys::sliderDraging);
    auto key = rig.PointOn("WhiteKey20");
    // A second finger taps a key while finger 7 still holds the slider, so the guard must cover
    // other fingers too.
    pointers.TouchDown(1, key);
    pointers.TouchUp(1);
    rig.Frames(1);
    EXPECT_TRUE(rig.Voices().empty());
    EXPECT_EQ(rig.Sprite("WhiteKey20"), rig.keyboard().sp_whitenormal);
    EXPECT_EQ(rig.Sprite("miniwhitekey20"), rig.mini().sp_miniwhitekeynormal);

    pointers.TouchUp(7);
    ASSERT_FALSE(MiniKeys::sliderDraging);
    rig.Frames(1);
    pointers.TouchDown(1, rig.PointOn("WhiteKey20"));
    EXPECT_EQ(rig.Voices(), std::vector<std::string> { "WhiteKey20" }) << "keys work again after the drag";
}

TEST_F(KeyTouch, DrumKitReleaseLeavesTheSampleSounding)
{
    rig.parts.instrumentsAndNotes->LoadDrumkit();
    pointers.TouchDown(1, rig.PointOn("WhiteKey24"));
    rig.Frames(2);
    pointers.TouchUp(1);
    // 0.4 s is longer than the 0.3 s fade, so a voice that had been faded would be gone by now.
    rig.Seconds(0.4f);
    ASSERT_EQ(rig.Voices(), std::vector<std::string> { "WhiteKey24" });
    EXPECT_EQ(rig.VoiceVolume(0), 1.0f) << "no fade with the drum kit";
}

TEST_F(KeyTouch, PlayAlongPressStepsTheSongInsteadOfSounding)
{
    SongsData::songPlayMode = SongsData::SongPlayMode::playalong;
    // The lit key and the open info panel are set up first, so that there is something for the
    // press to clear.
    rig.keyboard().HiliteKeyForSongPlay("WhiteKey30");
    rig.keyboard().DisplayKeyboardInfoPanel("Play along");
    // The finger lands on WhiteKey24 although WhiteKey30 is the lit one: the song steps on without
    // the lit key being hit.
    pointers.TouchDown(1, rig.PointOn("WhiteKey24"));
    EXPECT_TRUE(rig.Voices().empty());
    EXPECT_TRUE(Globals::songPlayAlongStepThru);
    EXPECT_EQ(rig.Sprite("WhiteKey24"), rig.keyboard().sp_whitenormal) << "all highlights cleared";
    EXPECT_EQ(rig.Sprite("WhiteKey30"), rig.keyboard().sp_whitenormal);
    EXPECT_EQ(rig.Sprite("miniwhitekey30"), rig.mini().sp_miniwhitekeynormal);
    EXPECT_FALSE(rig.keyboard().keyboardInfoPanel->active_self());
}

TEST_F(KeyTouch, LightingByNameForPlayback)
{
    auto& keyboard = rig.keyboard();
    keyboard.HiliteKeyForSongPlay("WhiteKey24");
    keyboard.HiliteKeyForSongPlay("BlackKey36");
    // Lighting by name uses the highlight sprites, while a key played by a pointer shows the
    // pressed ones.
    EXPECT_EQ(rig.Sprite("WhiteKey24"), keyboard.sp_whitehilite);
    EXPECT_EQ(rig.Sprite("BlackKey36"), keyboard.sp_blackkeyhilite);
    EXPECT_EQ(rig.Sprite("miniblackkey36"), rig.mini().sp_minikeyblackhilite);
    EXPECT_TRUE(rig.Voices().empty()) << "lighting sounds nothing";

    // The dump is taken while two keys are lit, so a call that lit another key or cleared these
    // would make the two dumps differ.
    auto before = automation::Dump(rig.engine);
    keyboard.HiliteKeyForSongPlay("");
    keyboard.ResetKeyForSongPlay("");
    EXPECT_EQ(automation::Dump(rig.engine), before) << "the empty name changes nothing";

    keyboard.ResetKeyForSongPlay("WhiteKey24");
    keyboard.ResetKeyForSongPlay("BlackKey36");
    EXPECT_EQ(rig.Sprite("WhiteKey24"), keyboard.sp_whitenormal);
    EXPECT_EQ(rig.Sprite("BlackKey36"), keyboard.sp_blacknormal);
    EXPECT_EQ(rig.Sprite("miniblackkey36"), rig.mini().sp_minikeyblacknormal);
}

}
