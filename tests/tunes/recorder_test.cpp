// The recorder and player over the whole scene: recordings made with real touches, closed and shifted;
// playback one event per frame, heard on the loopback device, with the instrument's release fade; the
// finish task; exit while recording and while playing.

#include "tunes_rig.h"

#include "keyboard/instruments_and_notes.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

namespace {

using Status = RecordAndPlayPanel::RecordStatus;
constexpr float kFrame = TunesRig::kFrame;

class Recorder : public ::testing::Test {
protected:
    void SetUp() override { rig.OpenRecordPanel(); }

    // Starts playback and runs frames until the given number of events has been fired.
    void PlayUntilFired(int events)
    {
        rig.Tap("PlayCurrentTuneBtn");
        while (rig.recorder().playBackEventCtr < events)
            rig.Frames(1);
    }

    TunesRig rig;
};

TEST_F(Recorder, WorkedExampleIsClosedAndShifted)
{
    rig.Tap("RecordAndPlayBtn");
    float start = rig.Now();
    EXPECT_EQ(rig.recorder().recordStatus, Status::recording);
    EXPECT_EQ(rig.Text("RecordAndPlayBtn"), "Tap to stop");
    EXPECT_FALSE(rig.Interactable("PlayCurrentTuneBtn"));
    EXPECT_FALSE(rig.Interactable("SaveLoadBtn"));

    rig.Until(start + 1.2f);
    rig.KeyDown(1, "WhiteKey24");
    rig.Until(start + 1.5f);
    rig.KeyUp(1);
    rig.Until(start + 2.0f);
    rig.Tap("RecordAndPlayBtn");

    auto& tune = rig.recorder().recordedNotes;
    ASSERT_EQ(tune.size(), 3u);
    EXPECT_EQ(tune.at(0).notevent, 1);
    EXPECT_EQ(tune.at(0).midinoteno, 60);
    EXPECT_FLOAT_EQ(tune.at(0).eventtime, 0.5f);
    EXPECT_EQ(tune.at(1).notevent, 0);
    EXPECT_NEAR(tune.at(1).eventtime, 0.8f, 2 * kFrame);
    EXPECT_EQ(tune.at(2).notevent, 0);
    EXPECT_EQ(tune.at(2).midinoteno, 60);
    EXPECT_NEAR(tune.at(2).eventtime, 1.3f, 2 * kFrame);
    EXPECT_EQ(rig.recorder().eventctr, 2) << "the closing release takes no counter";
    EXPECT_EQ(rig.recorder().recordStatus, Status::stopped);
    EXPECT_EQ(rig.Text("RecordAndPlayBtn"), "Tap to record");
    EXPECT_TRUE(rig.Interactable("PlayCurrentTuneBtn"));
    EXPECT_TRUE(rig.Interactable("SaveLoadBtn"));
    EXPECT_EQ(rig.slots().lastTuneAction, SaveLoadTunesPanel::LastTuneAction::Recorded);
    EXPECT_TRUE(rig.Voices().empty()) << "stopping silences every voice";
}

TEST_F(Recorder, AFirstKeyWithinHalfASecondStartsAtZero)
{
    rig.Tap("RecordAndPlayBtn");
    float start = rig.Now();
    rig.Until(start + 0.3f);
    rig.KeyDown(1, "BlackKey17");
    rig.Frames(6);
    rig.KeyUp(1);
    rig.Frames(6);
    rig.Tap("RecordAndPlayBtn");
    auto& tune = rig.recorder().recordedNotes;
    ASSERT_EQ(tune.size(), 3u);
    EXPECT_EQ(tune.at(0).midinoteno, 61);
    EXPECT_FLOAT_EQ(tune.at(0).eventtime, 0);
    EXPECT_NEAR(tune.at(1).eventtime, 0.1f, 2 * kFrame);
}

// The clock of a new recording starts at zero at once, so a key touched before the recording's first
// frame does not take the time left over from an earlier playback.
TEST_F(Recorder, AKeyBeforeTheRecordingsFirstFrameTakesTimeZero)
{
    rig.recorder().recordedNotes = { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 1.5f } } };
    rig.Tap("PlayCurrentTuneBtn");
    rig.Seconds(2.5f);
    ASSERT_EQ(rig.recorder().recordStatus, Status::stopped);
    ASSERT_GT(rig.recorder().currenttime, 1.5f);
    rig.Tap("RecordAndPlayBtn");
    rig.KeyDown(1, "WhiteKey25");
    rig.Seconds(0.8f);
    rig.KeyUp(1);
    rig.Frames(1);
    rig.Tap("RecordAndPlayBtn");
    auto& tune = rig.recorder().recordedNotes;
    ASSERT_EQ(tune.size(), 3u);
    EXPECT_FLOAT_EQ(tune.at(0).eventtime, 0);
    EXPECT_NEAR(tune.at(1).eventtime, 0.8f, 2 * kFrame);
}

TEST_F(Recorder, AnEmptyRecordingLeavesNoTuneAndPlayRefuses)
{
    rig.Tap("RecordAndPlayBtn");
    rig.Seconds(0.5f);
    rig.Tap("RecordAndPlayBtn");
    EXPECT_TRUE(rig.recorder().recordedNotes.empty());
    rig.Frames(1);
    rig.Tap("PlayCurrentTuneBtn");
    auto popup = rig.Popup();
    ASSERT_TRUE(popup.has_value());
    EXPECT_EQ(popup->first, "No tune");
    EXPECT_EQ(popup->second, "Record a tune or select one from saved tunes.");
    EXPECT_EQ(rig.recorder().recordStatus, Status::stopped);
}

TEST_F(Recorder, AChordPlaysBackOverThreeFramesAndIsHeard)
{
    // Three fingers land between two frames: one chord, three presses with the same time.
    rig.Tap("RecordAndPlayBtn");
    rig.Seconds(0.7f);
    rig.KeyDown(1, "WhiteKey24");
    rig.KeyDown(2, "WhiteKey25");
    rig.KeyDown(3, "WhiteKey26");
    rig.Seconds(0.4f);
    rig.KeyUp(1);
    rig.KeyUp(2);
    rig.KeyUp(3);
    rig.Frames(1);
    rig.Tap("RecordAndPlayBtn");
    auto& tune = rig.recorder().recordedNotes;
    ASSERT_EQ(tune.size(), 7u);
    EXPECT_EQ(tune.at(0).eventtime, tune.at(2).eventtime);

    rig.Seconds(1.6f); // the recording's own voices die away
    rig.device->ClearCaptured();
    rig.Tap("PlayCurrentTuneBtn");
    EXPECT_EQ(rig.recorder().recordStatus, Status::playback);
    EXPECT_FALSE(rig.Interactable("RecordAndPlayBtn"));
    EXPECT_EQ(rig.Text("PlayCurrentTuneBtn"), "Tap to stop");
    rig.Until(rig.recorder().starttime + tune.at(0).eventtime);
    std::vector<size_t> voices;
    for (int frame = 0; frame < 4; ++frame) {
        voices.push_back(rig.Voices().size());
        rig.Frames(1);
    }
    // The first press goes out in the frame it falls due; one more voice each frame after.
    EXPECT_EQ(voices, (std::vector<size_t> { 1, 2, 3, 3 }));
    EXPECT_EQ(rig.Voices(), (std::vector<std::string> { "WhiteKey24", "WhiteKey25", "WhiteKey26" }));
    rig.Seconds(0.2f);
    auto heard = signal_analysis::Window(rig.Heard(), TunesRig::kSampleRate, 0, 1.0);
    EXPECT_GT(signal_analysis::Rms(heard), 0.01f);
    // C4 at about 261.6 Hz is among what sounds.
    EXPECT_NEAR(signal_analysis::StrongestFrequency(heard, TunesRig::kSampleRate, 240, 280), 261.6, 3);
}

TEST_F(Recorder, ReleaseFadesFollowTheInstrument)
{
    struct Case {
        INSTRUMENT_SELECTED instrument;
        float fade;
    };
    const Case cases[] = {
        { INSTRUMENT_SELECTED::Harp, 1.5f }, { INSTRUMENT_SELECTED::GrandPiano, 1.5f }, { INSTRUMENT_SELECTED::Drumkit, 1.5f },
        { INSTRUMENT_SELECTED::JazzGuitar, 1.5f }, { INSTRUMENT_SELECTED::Marimba, 1.5f }, { INSTRUMENT_SELECTED::Aguiitar, 1.5f },
        { INSTRUMENT_SELECTED::Epiano, 1.5f }, { INSTRUMENT_SELECTED::Violin, 0.5f }, { INSTRUMENT_SELECTED::Cello, 0.5f },
        { INSTRUMENT_SELECTED::Clarinet, 0.5f }, { INSTRUMENT_SELECTED::Voice, 0.5f }, { INSTRUMENT_SELECTED::Accordian, 0.5f },
        { INSTRUMENT_SELECTED::Eguitar, 0.5f }, { INSTRUMENT_SELECTED::RockOrgan, 0.5f },
    };
    for (auto c : cases) {
        InstrumentsAndNotes::instrumentselected = c.instrument;
        EXPECT_FLOAT_EQ(RecordAndPlayPanel::ReleaseFade(), c.fade) << InstrumentsAndNotes::Name(c.instrument);
    }

    // Heard in playback: a quarter second after the release the voice has lost 1/6 (harp) or 1/2 (violin).
    rig.recorder().recordedNotes = { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 0.2f } } };
    for (auto c : { Case { INSTRUMENT_SELECTED::Harp, 1.5f }, Case { INSTRUMENT_SELECTED::Violin, 0.5f } }) {
        InstrumentsAndNotes::instrumentselected = c.instrument;
        PlayUntilFired(2);
        rig.Seconds(0.25f);
        ASSERT_EQ(rig.Voices().size(), 1u);
        EXPECT_NEAR(rig.VoiceVolume(0), 1 - 0.25f / c.fade, 0.04f) << InstrumentsAndNotes::Name(c.instrument);
        rig.Tap("PlayCurrentTuneBtn"); // stop
        rig.Frames(1);
    }
}

// A tune read back from storage may skip an index or carry an event kind other than press and
// release: every event still plays in index order, the unknown one doing nothing, and the tune stays.
TEST_F(Recorder, GapsAndUnknownEventsArePassedOver)
{
    const Tune tune = { { 0, { 1, 60, 0.0f } }, { 2, { 7, 62, 0.1f } }, { 5, { 0, 60, 0.2f } } };
    rig.recorder().recordedNotes = tune;
    PlayUntilFired(3);
    rig.Seconds(0.1f);
    EXPECT_EQ(rig.Voices(), std::vector<std::string> { "WhiteKey24" });
    EXPECT_LT(rig.VoiceVolume(0), 1.0f) << "the release at index 5 was played";
    rig.Seconds(0.6f);
    EXPECT_EQ(rig.recorder().recordStatus, Status::stopped);
    EXPECT_EQ(rig.recorder().recordedNotes, tune);
}

TEST_F(Recorder, PlaybackEndsHalfASecondAfterTheLastEvent)
{
    rig.recorder().recordedNotes = { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 0.1f } } };
    PlayUntilFired(2);
    float last = rig.Now();
    rig.Until(last + 0.45f);
    EXPECT_EQ(rig.recorder().recordStatus, Status::playback);
    rig.Until(last + 0.5f + kFrame);
    EXPECT_EQ(rig.recorder().recordStatus, Status::stopped);
    EXPECT_TRUE(rig.Interactable("RecordAndPlayBtn"));
    EXPECT_TRUE(rig.Interactable("SaveLoadBtn"));
    EXPECT_EQ(rig.Text("PlayCurrentTuneBtn"), "Play current tune");
    EXPECT_TRUE(rig.Voices().empty());
    EXPECT_EQ(rig.recorder().recordedNotes.size(), 2u) << "the tune stays";
}

// Stopping playback by hand inside the last half second and recording at once must not let the
// abandoned finish step end the new recording.
TEST_F(Recorder, AStoppedPlaybackLeavesNoFinishBehind)
{
    rig.recorder().recordedNotes = { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 0.05f } } };
    PlayUntilFired(2);
    rig.Tap("PlayCurrentTuneBtn");
    rig.Frames(1);
    rig.Tap("RecordAndPlayBtn");
    rig.Seconds(1.0f);
    EXPECT_EQ(rig.recorder().recordStatus, Status::recording);
}

TEST_F(Recorder, ExitDiscardsARecordingButKeepsAPlayedTune)
{
    rig.Tap("RecordAndPlayBtn");
    rig.Seconds(0.6f);
    rig.KeyDown(1, "WhiteKey24");
    rig.Seconds(0.2f);
    rig.Tap("RecordPanelExitBtn");
    EXPECT_TRUE(rig.recorder().recordedNotes.empty());
    EXPECT_EQ(rig.recorder().recordStatus, Status::stopped);
    EXPECT_TRUE(rig.Voices().empty());
    rig.KeyUp(1);
    rig.Seconds(0.5f);
    EXPECT_EQ(rig.engine.Find("RecordPanel"), nullptr) << "the panel slid out";

    rig.OpenRecordPanel();
    rig.recorder().recordedNotes = { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 1.0f } } };
    PlayUntilFired(1);
    rig.Tap("RecordPanelExitBtn");
    EXPECT_EQ(rig.recorder().recordStatus, Status::stopped);
    EXPECT_EQ(rig.recorder().recordedNotes.size(), 2u);
    EXPECT_TRUE(rig.Voices().empty());
    for (auto name : { "RecordAndPlayBtn", "PlayCurrentTuneBtn", "SaveLoadBtn" })
        EXPECT_TRUE(rig.Interactable(name)) << name;
    rig.Seconds(1.5f);
    EXPECT_TRUE(rig.Voices().empty()) << "nothing plays on after the exit";
}

}
