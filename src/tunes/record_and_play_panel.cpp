// Sections: the buttons' handlers; the per-frame step; button looks; the dump.

#include "tunes/record_and_play_panel.h"

#include "core/audio_effects.h"
#include "keyboard/instruments_and_notes.h"
#include "keyboard/keyboard.h"
#include "keyboard/midi_funcs.h"
#include "keyboard/mini_keys.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "tunes/save_load_tunes_panel.h"
#include "ui/ez_popup.h"

#include <nlohmann/json.hpp>

namespace {

// Looks only at the direct children, not at the button itself or deeper down, and returns the
// first text found, or null when no child has one.
widgets::Text* ChildText(engine::SceneObject& button)
{
    for (auto& child : button.children())
        if (auto* text = child->GetComponent<widgets::Text>())
            return text;
    return nullptr;
}

// Applies a sprite and a caption together. A button that is gone changes nothing, and a missing
// image or label skips just that half.
void SetLook(const engine::WeakRef<engine::SceneObject>& ref, const std::string& sprite, const char* text)
{
    auto* button = ref.get();
    if (!button)
        return;
    if (auto* image = button->GetComponent<widgets::Image>())
        image->SetSprite(sprite);
    if (auto* label = ChildText(*button))
        label->SetText(text);
}

const char* StatusName(RecordAndPlayPanel::RecordStatus status)
{
    switch (status) {
    case RecordAndPlayPanel::RecordStatus::recording:
        return "recording";
    case RecordAndPlayPanel::RecordStatus::stopped:
        return "stopped";
    case RecordAndPlayPanel::RecordStatus::playback:
        return "playback";
    }
    // Reached only by a value outside the three enumerators, which is reported as stopped.
    return "stopped";
}

}

// ---- the buttons' handlers ----

void RecordAndPlayPanel::Display()
{
    if (auto* anim = animator.get())
        anim->Play("RecordPanelSlideIn");
    // Exit resets the status without touching the looks, so both buttons are brought back in line
    // with it here.
    SetRecordButton();
    SetPlayButton();
}

// Starts a recording from the stopped state; in any other state it ends what is running and turns
// the recorded events into a playable tune.
void RecordAndPlayPanel::RecordTuneButton()
{
    AudioEffects::PlayRecordClick();
    if (recordStatus == RecordStatus::stopped) {
        recordStatus = RecordStatus::recording;
        // The touch handlers append at eventctr, so the tune and the counter must be reset
        // together for the indexes to run from 0 again.
        recordedNotes.clear();
        eventctr = 0;
        starttime = engine().Time();
        currenttime = 0;
        // Playback and the slots both work on recordedNotes, so they stay disabled until the
        // recording ends.
        SetInteractable(playCurrentTuneBtn, false);
        SetInteractable(saveLoadBtn, false);
    } else {
        recordStatus = RecordStatus::stopped;
        SetInteractable(playCurrentTuneBtn, true);
        SetInteractable(saveLoadBtn, true);
        if (!recordedNotes.empty()) {
            // With indexes running from 0, the size is also the next free index: events 0 to 4
            // give a count of 5, and the closing event goes in at 5. That event releases the last
            // note at the time of stopping, so a key still held then does not sound on in
            // playback.
            int count = static_cast<int>(recordedNotes.size());
            // The last event in recording order; std::prev(end) is the highest index, which is count - 1.
            int last_note = std::prev(recordedNotes.end())->second.midinoteno;
            recordedNotes[count] = { 0, last_note, currenttime };

            // Cuts the silence before the first event but leaves at most half a second of it. A
            // first event at 2.0 gives a shift of 1.5 and moves to 0.5; one at 0.3 is shifted by
            // 0.3 and moves to 0. The same shift for every event keeps the spacing.
            float first = recordedNotes.begin()->second.eventtime;
            float shift = first > 0.5f ? first - 0.5f : first;
            for (auto& [index, e] : recordedNotes)
                e.eventtime -= shift;

            ResetKeysAndVoices();
            // Marks the tune as freshly recorded, which makes the slots panel open in save mode
            // the next time it slides in.
            if (auto* slots = saveLoadTunes.get())
                slots->lastTuneAction = SaveLoadTunesPanel::LastTuneAction::Recorded;
        }
    }
    SetRecordButton();
}

void RecordAndPlayPanel::PlayTuneButton()
{
    AudioEffects::PlayIconClick();
    if (recordedNotes.empty()) {
        EZPopUp::Show("No tune", "Record a tune or select one from saved tunes.");
        return;
    }
    // A second tap ends the playback by hand. The pending finish task goes first, since it would
    // otherwise still fire after the stop.
    if (recordStatus == RecordStatus::playback) {
        CancelFinishTask();
        SetInteractable(recordAndPlayBtn, true);
        SetInteractable(saveLoadBtn, true);
        recordStatus = RecordStatus::stopped;
        ResetKeysAndVoices();
    } else {
        recordStatus = RecordStatus::playback;
        SetInteractable(recordAndPlayBtn, false);
        SetInteractable(saveLoadBtn, false);
        // The clock, the counter and the last played index restart together; Update reads all
        // three to pick the next event and decide whether it is due.
        starttime = engine().Time();
        playBackEventCtr = 0;
        m_lastPlayed.reset();
        // The length is fixed here and Update counts against it, so the tune must not be replaced
        // before playback ends.
        playBackTuneLength = static_cast<int>(recordedNotes.size());
    }
    SetPlayButton();
}

void RecordAndPlayPanel::SaveLoadTunes()
{
    AudioEffects::PlayIconClick();
    if (auto* slots = saveLoadTunes.get())
        slots->SlideIn();
}

void RecordAndPlayPanel::Exit()
{
    AudioEffects::PlayIconClick();
    // An unfinished recording is discarded as it stands: no closing release, no shift.
    if (recordStatus == RecordStatus::recording)
        recordedNotes.clear();
    CancelFinishTask();
    recordStatus = RecordStatus::stopped;
    ResetKeysAndVoices();
    // Recording and playback disable different buttons, so all three are enabled whichever of them
    // was cut short.
    SetInteractable(recordAndPlayBtn, true);
    SetInteractable(playCurrentTuneBtn, true);
    SetInteractable(saveLoadBtn, true);
    if (auto* anim = animator.get())
        anim->Play("RecordPanelSlideOut");
}

// ---- the per-frame step ----

void RecordAndPlayPanel::Update()
{
    float now = engine().Time();
    if (recordStatus == RecordStatus::recording)
        currenttime = now - starttime;
    // After the last event the status remains playback until the finish task runs; the counter
    // check keeps this step idle meanwhile.
    if (recordStatus != RecordStatus::playback || playBackEventCtr >= playBackTuneLength)
        return;

    currenttime = now - starttime;
    // The next event is the first after the last one played: a recorded tune's indexes run 0, 1, 2, … so
    // this is its event playBackEventCtr, and a tune read back with a gap in its indexes still plays every event.
    auto next = m_lastPlayed ? recordedNotes.upper_bound(*m_lastPlayed) : recordedNotes.begin();
    if (next == recordedNotes.end())
        return;
    // At most one event is played per frame, so three events all timed at 1.0 go out over three
    // successive frames.
    if (currenttime < next->second.eventtime)
        return;
    FireEvent(next->second);
    m_lastPlayed = next->first;
    ++playBackEventCtr;
    // The last event has just gone out, so the delayed return to the stopped state begins now.
    if (playBackEventCtr >= playBackTuneLength)
        StartFinishTask();
}

float RecordAndPlayPanel::ReleaseFade()
{
    switch (InstrumentsAndNotes::instrumentselected) {
    case INSTRUMENT_SELECTED::Cello:
    case INSTRUMENT_SELECTED::Clarinet:
    case INSTRUMENT_SELECTED::Violin:
    case INSTRUMENT_SELECTED::Voice:
    case INSTRUMENT_SELECTED::Accordian:
    case INSTRUMENT_SELECTED::Eguitar:
    case INSTRUMENT_SELECTED::RockOrgan:
        return kShortFade;
    default:
        return kLongFade;
    }
}

// Plays one event on both the keyboard display and the voices: 1 presses, 0 releases, any other
// value does nothing. A note without a piano key gives an empty name, which is not passed to the
// voices.
void RecordAndPlayPanel::FireEvent(const RecordNotes& e)
{
    const std::string& key = MidiFuncs::ConvertMidiNoteNoToPianoKey(e.midinoteno);
    auto* keys = keyboard.get();
    auto* voices = pianoKeysAudio.get();
    if (e.notevent == 1) {
        if (keys)
            keys->HiliteKeyForSongPlay(key);
        if (voices && !key.empty())
            voices->PlayNote(key, 1.0f);
    } else if (e.notevent == 0) {
        if (keys)
            keys->ResetKeyForSongPlay(key);
        if (voices && !key.empty())
            voices->ReleaseNote(key, ReleaseFade());
    }
}

// Ends playback after kFinishDelay rather than at once, because the reset destroys all notes and
// would cut off the last one. Cancelling first leaves at most one finish task pending.
void RecordAndPlayPanel::StartFinishTask()
{
    CancelFinishTask();
    m_finishTask = StartDelayed(kFinishDelay, [this] {
        // The task is already running, so its id is cleared to keep a later cancel from stopping a
        // finished task.
        m_finishTask = 0;
        ResetKeysAndVoices();
        // The status must change before SetPlayButton, which chooses the look from it. The play
        // button needs no enabling, as playback leaves it usable for stopping.
        recordStatus = RecordStatus::stopped;
        SetInteractable(recordAndPlayBtn, true);
        SetInteractable(saveLoadBtn, true);
        SetPlayButton();
    });
}

// A finish task left over from a playback that was stopped by hand would otherwise end whatever runs
// half a second later: a new playback, or a recording started meanwhile.
void RecordAndPlayPanel::CancelFinishTask()
{
    // An id of 0 means that no task is pending, so cancelling twice is harmless.
    if (m_finishTask != 0)
        StopTask(m_finishTask);
    m_finishTask = 0;
}

// Returns the main keys and the mini keys to their normal look and destroys the sounding notes.
// The keyboard and the voices are checked separately, so either is reset without the other.
void RecordAndPlayPanel::ResetKeysAndVoices()
{
    if (auto* keys = keyboard.get()) {
        keys->ResetMainKeysToNormal();
        if (auto* mini = keys->miniKeys.get())
            mini->ResetMiniKeysToNormal();
    }
    if (auto* voices = pianoKeysAudio.get())
        voices->DestroyAllNotes();
}

// ---- button looks ----

void RecordAndPlayPanel::SetRecordButton()
{
    if (recordStatus == RecordStatus::stopped)
        SetLook(recordAndPlayBtn, sp_record, "Tap to record");
    else
        SetLook(recordAndPlayBtn, sp_stopped, "Tap to stop");
}

void RecordAndPlayPanel::SetPlayButton()
{
    if (recordStatus == RecordStatus::stopped)
        SetLook(playCurrentTuneBtn, sp_play, "Play current tune");
    else
        SetLook(playCurrentTuneBtn, sp_stopped, "Tap to stop");
}

void RecordAndPlayPanel::SetInteractable(const engine::WeakRef<engine::SceneObject>& ref, bool on)
{
    if (auto* object = ref.get())
        if (auto* button = object->GetComponent<widgets::Button>())
            button->SetInteractable(on);
}

// ---- the dump ----

nlohmann::json RecordAndPlayPanel::StateJson() const
{
    auto tune = nlohmann::json::array();
    // The map is walked in index order, so the dump lists the events as they are played.
    for (auto& [index, e] : recordedNotes)
        tune.push_back({ { "index", index }, { "notevent", e.notevent }, { "midinoteno", e.midinoteno }, { "eventtime", e.eventtime } });
    // A button that is gone is dumped as null, while one lacking a component still yields an
    // object, with false or an empty text for the missing part.
    auto button = [](const engine::WeakRef<engine::SceneObject>& ref) -> nlohmann::json {
        auto* object = ref.get();
        if (!object)
            return nullptr;
        auto* click = object->GetComponent<widgets::Button>();
        auto* image = object->GetComponent<widgets::Image>();
        auto* label = ChildText(*object);
        return { { "interactable", click && click->interactable() }, { "sprite", image ? image->sprite() : "" }, { "text", label ? label->text() : "" } };
    };
    return {
        { "recordStatus", StatusName(recordStatus) },
        { "starttime", starttime },
        { "currenttime", currenttime },
        { "eventctr", eventctr },
        { "playBackEventCtr", playBackEventCtr },
        { "playBackTuneLength", playBackTuneLength },
        { "recordedNotes", std::move(tune) },
        { "recordAndPlayBtn", button(recordAndPlayBtn) },
        { "playCurrentTuneBtn", button(playCurrentTuneBtn) },
        { "saveLoadBtn", button(saveLoadBtn) },
    };
}
