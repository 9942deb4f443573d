// The tune slots panel over the whole scene and a real settings file: the mode it opens in, the mode
// switch, names typed on the text keyboard and their validation, saving into a slot (the stored
// format), loading, and the slot whose name is stored without its tune.

#include "tunes_rig.h"

#include "core/globals.h"
#include "core/prefs.h"

#include <gtest/gtest.h>

namespace {

using Mode = SaveLoadTunesPanel::SlotMode;
using Action = SaveLoadTunesPanel::LastTuneAction;

// An entry is the event's index, then press (1) or release (0), note number and time in seconds:
// note 60 goes down at 0 and up at 0.75.
const Tune kMiddleC = { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 0.75f } } };
// The times cover a whole second as well as fractions, so the stored text shows that 1.0 is
// written as "1".
const Tune kTwoNotes = { { 0, { 1, 62, 0.5f } }, { 1, { 0, 62, 0.8f } }, { 2, { 1, 64, 1.0f } }, { 3, { 0, 64, 1.25f } } };

class Slots : public ::testing::Test {
protected:
    void SetUp() override { rig.OpenRecordPanel(); }

    void OpenSlots()
    {
        // Tests tap inside the panel next, so it gets half a second to arrive first.
        rig.Tap("SaveLoadBtn");
        rig.Seconds(0.5f);
    }

    // A fresh recording as the recorder leaves it: the tune, and the slots panel told it is new.
    void Recorded(const Tune& tune)
    {
        rig.recorder().recordedNotes = tune;
        // This mark, together with a tune being present, makes the next OpenSlots come up in save
        // mode.
        rig.slots().lastTuneAction = Action::Recorded;
    }

    // In save mode: tap the slot, type the name, enter.
    void SaveAs(const std::string& slot, const std::string& name)
    {
        rig.Tap(slot);
        rig.Frames(1);
        // A failed ASSERT here returns from SaveAs only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(rig.textKeyboard().isActive());
        EXPECT_EQ(rig.textKeyboard().dispmessage, "Enter name of tune to save");
        rig.Type(name);
        // ButtonRow3_13 is the enter key, which submits the typed name.
        rig.TapAll({ "ButtonRow3_13" });
    }

    std::vector<std::string> SlotButtonTexts()
    {
        // Texts are gathered in slot order, 1 to 10, so one comparison with ten equal strings
        // covers the whole column.
        std::vector<std::string> texts;
        for (int n = 1; n <= 10; ++n)
            texts.push_back(rig.Text("Slot" + std::to_string(n) + "Btn"));
        return texts;
    }

    TunesRig rig;
};

TEST_F(Slots, AFreshRecordingOpensTheSaveMode)
{
    rig.RecordShortTune();
    ASSERT_EQ(rig.recorder().recordedNotes.size(), 5u);
    OpenSlots();
    EXPECT_EQ(rig.slots().slotmode, Mode::SaveTunes);
    EXPECT_EQ(SlotButtonTexts(), std::vector<std::string>(10, "Save Tune"));
    EXPECT_EQ(rig.Text("SwitchModeBtn"), "Switch to Load a Tune");
    EXPECT_EQ(rig.Text("Slot7Txt"), "Empty");
    // The switch button names the mode it leads to, not the current one, so its text and the slot
    // buttons' texts change in opposite directions.
    rig.Tap("SwitchModeBtn");
    EXPECT_EQ(rig.slots().slotmode, Mode::LoadTunes);
    EXPECT_EQ(SlotButtonTexts(), std::vector<std::string>(10, "Load Tune"));
    EXPECT_EQ(rig.Text("SwitchModeBtn"), "Switch to Save Tune");
}

TEST_F(Slots, WithoutATuneOnlyTheLoadModeIsOffered)
{
    OpenSlots();
    EXPECT_EQ(rig.slots().slotmode, Mode::LoadTunes);
    EXPECT_EQ(rig.Text("SwitchModeBtn"), "Switch to Save Tune");
    rig.Tap("SwitchModeBtn");
    EXPECT_EQ(rig.Popup(), (std::pair<std::string, std::string> { "No tune", "There is currently no tune to save right now" }));
    EXPECT_EQ(rig.slots().slotmode, Mode::LoadTunes);
    EXPECT_EQ(rig.Text("SwitchModeBtn"), "Switch to Save Tune");
    // Both refusals are titled "No tune"; closing the first makes sure the next check reads the
    // popup raised by the slot.
    rig.ClosePopups();
    rig.Tap("Slot3Btn");
    EXPECT_EQ(rig.Popup(), (std::pair<std::string, std::string> { "No tune", "This slot is empty, no tune to load" }));
}

TEST_F(Slots, NamesAreCheckedBeforeSaving)
{
    struct Case {
        std::string typed;
        bool accepted;
        std::string stored;
    };
    // The shortest accepted name has four characters. Four spaces are long enough and fail only
    // because of the spaces. The last case types 17 letters, a to q, and 16 are stored, a to p.
    // Refused names come first on purpose of the key check below: once a name is accepted,
    // SlotSong_2 exists for the rest of the loop.
    const Case cases[] = {
        { "abc", false, "" },
        { "", false, "" },
        { "ab cd", false, "" },
        { "    ", false, "" },
        { "abcd", true, "abcd" },
        { "tune_42", true, "tune_42" },
        { "a.b,c;d", true, "a.b,c;d" },
        { "abcdefghijklmnopq", true, "abcdefghijklmnop" }, // the seventeenth letter is not taken
    };
    for (auto& c : cases) {
        // An accepted save turns the mark to Loaded, so without setting it again the next case
        // would open in load mode.
        Recorded(kMiddleC);
        OpenSlots();
        ASSERT_EQ(rig.slots().slotmode, Mode::SaveTunes) << c.typed;
        SaveAs("Slot2Btn", c.typed);
        auto popup = rig.Popup();
        ASSERT_TRUE(popup.has_value()) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(*popup, (std::pair<std::string, std::string> { "Success", "Your tune has been saved" })) << c.typed;
            // Slots are numbered from 1 in the store and on the buttons but from 0 in the array:
            // slot 2 is tuneSlot[1] and "Slot_2".
            EXPECT_EQ(Globals::tuneSlot[1], c.stored);
            EXPECT_EQ(rig.store().GetString("Slot_2"), c.stored);
            EXPECT_EQ(rig.slots().lastTuneAction, Action::Loaded);
            rig.Seconds(0.5f);
            EXPECT_EQ(rig.engine.Find("SlotsPanel"), nullptr) << "the panel slid out";
        } else {
            EXPECT_EQ(*popup, (std::pair<std::string, std::string> { "Invalid", "Must be > 3 chrs and contain no spaces" })) << c.typed;
            EXPECT_FALSE(rig.store().HasKey("SlotSong_2")) << c.typed;
            EXPECT_EQ(rig.slots().lastTuneAction, Action::Recorded);
            EXPECT_NE(rig.engine.Find("SlotsPanel"), nullptr) << "the panel stays";
            // A refused name leaves the panel open, so it is closed by hand to give the next case
            // the same starting point.
            rig.Tap("SlotsPanelExitBtn");
            rig.Seconds(0.5f);
        }
        EXPECT_FALSE(rig.textKeyboard().isActive());
        rig.ClosePopups();
    }
}

TEST_F(Slots, SavingIntoSlotFourReplacesItInTheStoredFormat)
{
    Recorded(kTwoNotes);
    OpenSlots();
    SaveAs("Slot4Btn", "first");
    rig.ClosePopups();
    // The four fields repeat per event in index order, with a comma after the last one too.
    EXPECT_EQ(rig.store().GetString("SlotSong_4"), "Key:0,n_e:1,mn:62,et:0.5,Key:1,n_e:0,mn:62,et:0.8,Key:2,n_e:1,mn:64,et:1,Key:3,n_e:0,mn:64,et:1.25,");

    Recorded(kMiddleC);
    OpenSlots();
    EXPECT_EQ(rig.Text("Slot4Txt"), "first");
    SaveAs("Slot4Btn", "second");
    // The title is read straight after the save, because half a second later the panel is gone and
    // its texts with it.
    EXPECT_EQ(rig.Text("Slot4Txt"), "second") << "the title changes at once, without a question";
    EXPECT_EQ(Globals::tuneSlot[3], "second");
    EXPECT_EQ(rig.store().GetString("Slot_4"), "second");
    EXPECT_EQ(rig.store().GetString("SlotSong_4"), "Key:0,n_e:1,mn:60,et:0,Key:1,n_e:0,mn:60,et:0.75,");
}

TEST_F(Slots, LoadingReplacesTheTuneButNotTheRecordedMark)
{
    Recorded(kTwoNotes);
    OpenSlots();
    SaveAs("Slot1Btn", "older");
    rig.ClosePopups();
    rig.Seconds(0.5f);

    // The current tune now differs from the one in slot 1, so the load has something visible to
    // replace.
    Recorded(kMiddleC);
    OpenSlots();
    EXPECT_EQ(rig.slots().slotmode, Mode::SaveTunes);
    rig.Tap("SwitchModeBtn");
    rig.Tap("Slot1Btn");
    EXPECT_EQ(rig.recorder().recordedNotes, kTwoNotes);
    EXPECT_EQ(rig.slots().lastTuneAction, Action::Recorded);
    EXPECT_EQ(rig.recorder().recordStatus, RecordAndPlayPanel::RecordStatus::stopped);
    rig.Seconds(0.5f);
    EXPECT_EQ(rig.engine.Find("SlotsPanel"), nullptr);
    OpenSlots();
    // The opening mode follows the mark, not the tune's origin: the recorder holds kTwoNotes from
    // slot 1 here, yet the mark is still Recorded.
    EXPECT_EQ(rig.slots().slotmode, Mode::SaveTunes) << "the unsaved recording still asks to be saved";
}

TEST_F(Slots, ATuneNamedEmptyCannotBeLoaded)
{
    Recorded(kMiddleC);
    OpenSlots();
    // "Empty" passes the name check with five letters, but it is also the title of an unused slot,
    // and loading goes by that title.
    SaveAs("Slot5Btn", "Empty");
    rig.ClosePopups();
    rig.Seconds(0.5f);
    OpenSlots();
    // Load mode shows that the save went through; a refused name would have left the mark at
    // Recorded and opened save mode.
    EXPECT_EQ(rig.slots().slotmode, Mode::LoadTunes);
    rig.Tap("Slot5Btn");
    EXPECT_EQ(rig.Popup(), (std::pair<std::string, std::string> { "No tune", "This slot is empty, no tune to load" }));
}

TEST_F(Slots, AStoredNameWithoutItsTuneLoadsAsNoTune)
{
    // Only the name is written, with no SlotSong_6 beside it. LoadRecordedSlots then brings the
    // name into the running app, so the panel shows it.
    rig.store().SetString("Slot_6", "ghost");
    ASSERT_FALSE(rig.store().Flush().is_error());
    Prefs::LoadRecordedSlots();
    // Starting with a tune in the recorder proves that the load emptied it; the Loaded mark keeps
    // the panel in load mode.
    rig.recorder().recordedNotes = kMiddleC;
    rig.slots().lastTuneAction = Action::Loaded;
    OpenSlots();
    EXPECT_EQ(rig.Text("Slot6Txt"), "ghost");
    rig.Tap("Slot6Btn");
    EXPECT_FALSE(rig.Popup().has_value());
    EXPECT_TRUE(rig.recorder().recordedNotes.empty());
}

// The record panel's buttons stay in reach above the open slots panel. A slot tapped while a recording or
// a playback runs must neither store the unfinished tune nor swap the tune out from under the recorder.
TEST_F(Slots, SlotsWaitWhileTheRecorderRecordsOrPlays)
{
    // The start button is also the stop button, so the loop taps it a second time to end the run.
    struct Case {
        const char* start;
        Mode mode;
    };
    const Case cases[] = {
        { "RecordAndPlayBtn", Mode::LoadTunes },
        { "RecordAndPlayBtn", Mode::SaveTunes },
        { "PlayCurrentTuneBtn", Mode::LoadTunes },
        { "PlayCurrentTuneBtn", Mode::SaveTunes },
    };
    // Slot 3 holds a tune different from the recorder's, so either a wrong save or a wrong load
    // would show up.
    Prefs::SaveTuneInSlot(3, "stored", kMiddleC);
    const std::string stored = rig.store().GetString("SlotSong_3");
    for (auto& c : cases) {
        // The tune is set again on each pass, since a recording does not keep the tune that was
        // there before.
        rig.recorder().recordedNotes = kTwoNotes;
        rig.slots().lastTuneAction = c.mode == Mode::SaveTunes ? Action::Recorded : Action::Loaded;
        OpenSlots();
        ASSERT_EQ(rig.slots().slotmode, c.mode) << c.start;
        rig.Tap(c.start);
        ASSERT_NE(rig.recorder().recordStatus, RecordAndPlayPanel::RecordStatus::stopped) << c.start;
        // Copied after the start, because a recording begins without kTwoNotes; the comparison is
        // with what the recorder holds while running.
        Tune running = rig.recorder().recordedNotes;
        rig.Tap("Slot3Btn");
        rig.Frames(1);
        EXPECT_FALSE(rig.textKeyboard().isActive()) << c.start;
        EXPECT_EQ(rig.recorder().recordedNotes, running) << c.start;
        EXPECT_EQ(rig.store().GetString("SlotSong_3"), stored) << c.start;
        EXPECT_EQ(Globals::tuneSlot[2], "stored") << c.start;
        rig.Tap(c.start);
        rig.Tap("SlotsPanelExitBtn");
        // The next pass needs a stopped recorder and a closed panel, so the exit gets time to
        // finish.
        rig.Seconds(1.0f);
        ASSERT_EQ(rig.recorder().recordStatus, RecordAndPlayPanel::RecordStatus::stopped) << c.start;
    }
}

}
