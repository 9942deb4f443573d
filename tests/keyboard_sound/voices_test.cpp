// The keyboard's voices heard through the loopback mix: which sample and pitch a key sounds, the
// release fade, eviction at the cap, instrument switches under sounding voices, and the bookkeeping
// the touch, tune and song players rely on.

#include "keyboard/midi_funcs.h"
#include "keyboard_rig.h"
#include "platform/backend/automation.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace sa = signal_analysis;
constexpr int kRate = KeyboardRig::kRate;

TEST(Voices, KeysSoundTheirWhiteKeySampleAtTheirPitch)
{
    // A black key has no sample of its own and plays the white key to its left a semitone higher,
    // at pitch 2^(1/12) = 1.0594631: 261.63 Hz x 1.0594631 = 277.18 Hz for BlackKey17.
    const struct {
        const char* key;
        const char* clip;
        float pitch;
        double hz; // 0: not measured
    } cases[] = {
        { "WhiteKey24", "Audio/Piano/piano_grand_white24", 1.0f, 261.63 },
        { "BlackKey17", "Audio/Piano/piano_grand_white24", 1.0594631f, 277.18 },
        { "BlackKey1", "Audio/Piano/piano_grand_white1", 1.0594631f, 0 },
        { "BlackKey36", "Audio/Piano/piano_grand_white50", 1.0594631f, 0 },
        { "WhiteKey52", "Audio/Piano/piano_grand_white52", 1.0f, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        KeyboardRig rig;
        rig.keys->PlayNote(c.key, 1.0f);
        rig.RunFor(0.4);
        auto voices = rig.Voices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0]["name"], c.key);
        EXPECT_EQ(voices[0]["clip"], c.clip);
        EXPECT_FLOAT_EQ(voices[0]["pitch"].get<float>(), c.pitch);
        EXPECT_FLOAT_EQ(voices[0]["volume"].get<float>(), 1.0f);
        if (c.hz > 0) {
            // Skips the first 0.1 s of the strike and measures the next 0.3 s. The tolerance of
            // 0.3 %, under 1 Hz, is far narrower than the semitone of about 15.5 Hz between the
            // two measured keys.
            EXPECT_NEAR(sa::StrongestFrequency(sa::Window(rig.device->captured(), kRate, 0.1, 0.3), kRate, 200, 350), c.hz, c.hz * 0.003);
        }
    }
}

// The mix of one struck key, released after `release_after` seconds (never when negative).
std::vector<float> StrikeC4(double release_after, double total, std::vector<double>* volumes = nullptr)
{
    KeyboardRig rig;
    rig.keys->PlayNote("WhiteKey24", 1.0f);
    bool released = false;
    while (rig.Now() < total) {
        // Now() comes from a count of rendered samples, and the 1e-6 keeps rounding from putting
        // the release off by a frame.
        if (!released && release_after >= 0 && rig.Now() >= release_after - 1e-6) {
            rig.keys->ReleaseNote("WhiteKey24", 0.3f);
            released = true;
        }
        rig.Frame();
        // One entry per frame, read after it ran; -1 marks a voice that is gone, which a volume of
        // 0 could not.
        if (volumes)
            volumes->push_back(rig.Voices().empty() ? -1.0 : rig.Voices()[0]["volume"].get<double>());
    }
    // Copies the mix, since the device that holds it is closed when the rig goes out of scope.
    return { rig.device->captured().begin(), rig.device->captured().end() };
}

TEST(Voices, ReleaseFadesLinearlyToSilenceAndTheVoiceGoesTheFrameAfterZero)
{
    const double release = 0.1;
    auto held = StrikeC4(-1, 0.8);
    std::vector<double> volumes;
    auto faded = StrikeC4(release, 0.8, &volumes);

    // Compares 20 ms around the same moment in both mixes, so the natural decay of the note
    // cancels out and the fade alone remains: over 0.3 s it stands at 0.5 after 0.15 s and at 0.75
    // after 0.075 s.
    auto level = [&](const std::vector<float>& mix, double at) { return sa::Rms(sa::Window(mix, kRate, at - 0.01, 0.02)); };
    EXPECT_NEAR(level(faded, release + 0.15) / level(held, release + 0.15), 0.5, 0.07) << "half way down at half time";
    EXPECT_NEAR(level(faded, release + 0.075) / level(held, release + 0.075), 0.75, 0.07);
    // Volumes move once per frame, so the silence is measured from one frame and 6 ms past the end
    // of the fade.
    EXPECT_LT(sa::Peak(sa::Window(faded, kRate, release + 0.3 + 1.0 / 60 + 0.006, 0.2)), 1e-4f) << "silent after the fade";

    // The per-frame volumes: first 0 at or past the fade length, removed on the next frame.
    auto zero = std::find(volumes.begin(), volumes.end(), 0.0);
    // Both ASSERTs must hold before the neighbours are read; stepping back is fine because the
    // frames before the release hold a volume of 1.
    ASSERT_NE(zero, volumes.end());
    ASSERT_NE(zero + 1, volumes.end());
    EXPECT_EQ(*(zero + 1), -1.0) << "the voice is gone the frame after its volume reached 0";
    EXPECT_GT(*(zero - 1), 0.0);
}

TEST(Voices, TheVoiceBeyondTheCapEvictsTheOldestWithoutAClick)
{
    // The cap is 16 voices. Room is made before the name is looked at, so even the empty name,
    // which starts no voice, evicts the oldest and leaves 15.
    const struct {
        const char* key;
        std::size_t voices_after;
        const char* newest;
    } cases[] = { { "WhiteKey40", 16, "WhiteKey40" }, { "", 15, "WhiteKey29" } };
    for (auto& c : cases) {
        // Evicted at four points of the loud voice's cycle, so that one of them is far from a zero.
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE(std::string("key \"") + c.key + "\", offset " + std::to_string(offset * 4) + " ms");
            KeyboardRig rig;
            // A loud low voice under fifteen quiet ones: cutting it off would step by its whole level.
            rig.keys->PlayNote("WhiteKey10", 1.0f);
            for (int n = 15; n < 30; ++n)
                rig.keys->PlayNote("WhiteKey" + std::to_string(n), 0.05f);
            rig.RunFor(0.2);
            // Moves the audio on by 0, 4, 8 or 12 ms without stepping the engine. WhiteKey10 is a
            // C of about 65 Hz with a cycle of some 15 ms, so the four points spread over it.
            rig.device->Render(std::size_t(offset * 0.004 * kRate));
            ASSERT_EQ(rig.Voices().size(), 16u);
            const double evicted_at = rig.Now();
            // The steady mix before the eviction sets the yardstick; a voice cut off at full level
            // would step well beyond it, past the 20 % allowed.
            auto steady = sa::LargestStep(sa::Window(rig.device->captured(), kRate, evicted_at - 0.1, 0.1));

            rig.keys->PlayNote(c.key, 0.05f);
            auto voices = rig.Voices();
            ASSERT_EQ(voices.size(), c.voices_after);
            EXPECT_EQ(voices[0]["name"], "WhiteKey15") << "the oldest went";
            EXPECT_EQ(voices.back()["name"], c.newest);
            rig.RunFor(0.1);
            auto around = sa::LargestStep(sa::Window(rig.device->captured(), kRate, evicted_at - 0.001, 0.02));
            EXPECT_LT(around, steady * 1.2f) << "the steady mix steps up to " << steady;
        }
    }
}

TEST(Voices, SwitchingInstrumentLeavesSoundingVoicesOnTheirSamples)
{
    // The reference is recorded first and copied out, so that its rig is gone before the second
    // one starts.
    std::vector<float> piano_only;
    {
        KeyboardRig rig;
        rig.keys->PlayNote("WhiteKey24", 1.0f);
        rig.RunFor(0.6);
        piano_only.assign(rig.device->captured().begin(), rig.device->captured().end());
    }
    KeyboardRig rig;
    rig.keys->PlayNote("WhiteKey24", 1.0f);
    rig.RunFor(0.1);
    rig.table->LoadCello();
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::Cello);
    rig.RunFor(0.5);
    auto switched = rig.device->captured();
    ASSERT_EQ(switched.size(), piano_only.size());
    float difference = 0;
    for (std::size_t i = 0; i < switched.size(); ++i)
        difference = std::max(difference, std::fabs(switched[i] - piano_only[i]));
    EXPECT_LT(difference, 1e-6f) << "the sounding voice finished on the piano sample";

    rig.keys->PlayNote("WhiteKey26", 1.0f);
    auto dump = rig.keys->VoicesJson();
    EXPECT_EQ(dump["instrumentselected"], "Cello");
    ASSERT_EQ(dump["voices"].size(), 2u);
    EXPECT_EQ(dump["voices"][0]["clip"], "Audio/Piano/piano_grand_white24");
    EXPECT_EQ(dump["voices"][1]["clip"], "Audio/Cello/cello_white26");
}

TEST(Voices, StrikingAKeyAgainAddsAVoiceAndReleaseFadesTheNewest)
{
    KeyboardRig rig;
    rig.keys->PlayNote("WhiteKey24", 1.0f);
    rig.keys->PlayNote("WhiteKey24", 1.0f);
    rig.keys->ReleaseNote("WhiteKey30", 0.3f); // no voice of that key: nothing happens
    // Of the two voices of this key the later one fades. After 0.1 of 0.3 s it stands near 0.67,
    // and 0.3 s more take it past the end of the fade.
    rig.keys->ReleaseNote("WhiteKey24", 0.3f);
    rig.RunFor(0.1);
    auto voices = rig.Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0]["volume"].get<float>(), 1.0f);
    EXPECT_LT(voices[1]["volume"].get<float>(), 0.8f);
    rig.RunFor(0.3);
    EXPECT_EQ(rig.Voices().size(), 1u);
}

TEST(Voices, DestroyAllNotesSilencesEveryVoiceAtOnceIncludingFadingOnes)
{
    KeyboardRig rig;
    for (auto* key : { "WhiteKey24", "BlackKey17", "WhiteKey30" })
        rig.keys->PlayNote(key, 1.0f);
    rig.keys->ReleaseNote("BlackKey17", 2.0f);
    rig.RunFor(0.2);
    rig.keys->DestroyAllNotes();
    EXPECT_EQ(rig.container->child_count(), 0u);
    const double at = rig.Now();
    rig.Frame();
    // The window, 6 to 16 ms after the call, lies inside the one frame rendered since, which is
    // 16.7 ms long.
    EXPECT_LT(sa::Peak(sa::Window(rig.device->captured(), kRate, at + 0.006, 0.01)), 1e-4f);
}

TEST(Voices, AVoiceGoesWhenItsSampleEnds)
{
    KeyboardRig rig;
    // MIDI note 108 is WhiteKey52, the key struck below; its clip length tells when the voice must
    // end.
    auto length = rig.table->midinote_no[108]->length_seconds();
    rig.keys->PlayNote("WhiteKey52", 1.0f);
    rig.RunFor(length - 0.05);
    EXPECT_EQ(rig.Voices().size(), 1u);
    // Covers the last 50 ms plus two frames, as a voice is removed on a frame and not at the
    // sample's exact end.
    rig.RunFor(0.05 + 2 * KeyboardRig::kFrame);
    EXPECT_EQ(rig.Voices().size(), 0u);
}

TEST(Voices, KeysWithoutASampleAndNamesWithoutAKeyAreSilent)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    auto empty = std::filesystem::temp_directory_path() / ("tastivo-no-samples-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    KeyboardRig rig(empty);
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::GrandPiano);
    rig.keys->PlayNote("WhiteKey24", 1.0f);
    // WhiteKey99 is no key on the piano but has the form of a key name, so it gets a voice; C4
    // does not.
    rig.keys->PlayNote("WhiteKey99", 1.0f);
    rig.keys->PlayNote("C4", 1.0f);
    EXPECT_EQ(rig.Voices().size(), 2u) << "a voice for each name with a key text, none for others";
    rig.Frame();
    EXPECT_EQ(rig.Voices().size(), 0u) << "voices without a sample go on the next frame";
    EXPECT_LT(sa::Peak(rig.device->captured()), 1e-6f);
    std::filesystem::remove_all(empty);
}

TEST(Voices, TheTableHoldsExactlyTheWhiteKeysOfTheSelectedInstrument)
{
    KeyboardRig rig;
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::GrandPiano) << "the piano loads at start";
    ASSERT_EQ(rig.table->midinote_no.size(), 128u);
    rig.table->LoadVoice();
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::Voice);
    int filled = 0;
    for (int midi = 0; midi < 128; ++midi) {
        auto& clip = rig.table->midinote_no[midi];
        const std::string& key = MidiFuncs::ConvertMidiNoteNoToPianoKey(midi);
        // Numbers outside the keyboard give an empty name and land here along with the black keys:
        // both must have an empty slot.
        if (!key.starts_with("WhiteKey")) {
            EXPECT_FALSE(clip) << midi;
            continue;
        }
        ASSERT_TRUE(clip) << key;
        ++filled;
        int n = std::stoi(key.substr(8));
        // The number after the eight letters of WhiteKey picks the clip: keys 23 to 41 have voice
        // samples, and the other 33 use piano ones from the same folder.
        auto expected = (n >= 23 && n <= 41 ? "Audio/voice/voice_white" : "Audio/voice/piano_grand_white") + std::to_string(n);
        EXPECT_EQ(clip->name(), expected);
    }
    EXPECT_EQ(filled, 52);
}

TEST(Voices, ScriptsPlayReleaseAndSwitchThroughTheAutomationVerbs)
{
    KeyboardRig rig;
    auto run = [&](std::string verb, automation::Args args) {
        auto* action = automation::FindAction(verb);
        EXPECT_TRUE(action) << verb;
        // An unknown verb becomes an error result, so a missing action fails the test instead of
        // calling through a null pointer.
        return action ? (*action)(*rig.engine, args) : platform::ErrorOr<void>(platform::Error { "no action" });
    };
    EXPECT_FALSE(run("play", { "BlackKey17", "0.5" }).is_error());
    EXPECT_FALSE(run("instrument", { "Cello" }).is_error());
    EXPECT_FALSE(run("play", { "WhiteKey26", "1" }).is_error());
    EXPECT_FALSE(run("release", { "WhiteKey26", "0.3" }).is_error());
    // The release needs a frame to bring the volume below 1.
    rig.Frame();

    auto dump = automation::Dump(*rig.engine)["pianoKeysAudio"];
    EXPECT_EQ(dump["instrumentselected"], "Cello");
    ASSERT_EQ(dump["voices"].size(), 2u);
    EXPECT_EQ(dump["voices"][0]["name"], "BlackKey17");
    EXPECT_EQ(dump["voices"][0]["clip"], "Audio/Piano/piano_grand_white24");
    EXPECT_FLOAT_EQ(dump["voices"][0]["volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(dump["voices"][0]["pitch"].get<float>(), 1.0594631f);
    EXPECT_EQ(dump["voices"][1]["clip"], "Audio/Cello/cello_white26");
    EXPECT_LT(dump["voices"][1]["volume"].get<float>(), 1.0f) << "fading";

    const struct {
        const char* verb;
        automation::Args args;
        const char* error;
    } bad[] = {
        { "play", { "WhiteKey1" }, "usage: play KEYNAME VOLUME" },
        { "play", { "WhiteKey1", "loud" }, "not a number: 'loud'" },
        { "play", { "C4", "1" }, "unknown key name 'C4'" },
        { "play", { "WhiteKey53", "1" }, "unknown key name 'WhiteKey53'" },
        { "release", { "BlackKey37", "0.3" }, "unknown key name 'BlackKey37'" },
        { "release", { "WhiteKey1", "1", "2" }, "usage: release KEYNAME SECONDS" },
        { "instrument", { "Piano" }, "unknown instrument 'Piano'" },
    };
    for (auto& c : bad) {
        auto result = run(c.verb, c.args);
        ASSERT_TRUE(result.is_error()) << c.verb;
        EXPECT_TRUE(result.error().message.starts_with(c.error)) << result.error().message;
    }
    // The failed instrument command must not have changed the selection.
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::Cello);
}

}
