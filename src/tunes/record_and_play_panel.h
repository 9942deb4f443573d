#pragma once
// The record panel: records what is played on the keyboard as the current tune and plays tunes back.
// The keyboard's touch handlers append events to recordedNotes while recordStatus is recording, at
// index eventctr and time currenttime; this component owns that state, closes and shifts a finished
// recording, and plays the current tune back on the keyboard, one event per frame.
//
// The component sits on an object that stays active while its panel (canvasRecordAndPlay) slides in
// and out, so its per-frame step runs every frame.
//
// Sections: the buttons' handlers; the per-frame step; button looks; the dump.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"
#include "tunes/record_notes.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

class Keyboard;
class PianoKeysAudio;
class SaveLoadTunesPanel;

namespace engine {
class Animator;
class SceneObject;
}

class RecordAndPlayPanel : public engine::Component {
public:
    enum class RecordStatus { recording = 0, stopped = 1, playback = 2 };

    // Collaborators and scene objects, wired by the scene.
    engine::WeakRef<SaveLoadTunesPanel> saveLoadTunes;
    engine::WeakRef<Keyboard> keyboard;
    engine::WeakRef<PianoKeysAudio> pianoKeysAudio;
    // Each button has an image and a child text.
    engine::WeakRef<engine::SceneObject> recordAndPlayBtn;
    engine::WeakRef<engine::SceneObject> playCurrentTuneBtn;
    engine::WeakRef<engine::SceneObject> saveLoadBtn;
    std::string sp_record;
    std::string sp_stopped;
    std::string sp_play;
    engine::WeakRef<engine::Animator> animator;
    engine::WeakRef<engine::SceneObject> canvasRecordAndPlay;

    // The current tune and the recorder's clock.
    Tune recordedNotes;
    RecordStatus recordStatus { RecordStatus::stopped };
    float starttime { 0 };
    float currenttime { 0 };
    int eventctr { 0 };
    int playBackEventCtr { 0 };
    int playBackTuneLength { 0 };

    // Release fades of playback: short for bowed, blown, sung and sustained instruments, long otherwise.
    static constexpr float kShortFade = 0.5f;
    static constexpr float kLongFade = 1.5f;
    // How long the last played event is left to sound before playback ends.
    static constexpr float kFinishDelay = 0.5f;

    // --- the buttons' handlers
    // Slides the panel in; no click (the top bar's icon clicked already).
    void Display();
    void RecordTuneButton();
    void PlayTuneButton();
    void SaveLoadTunes();
    void Exit();

    // --- the per-frame step
    void Update() override;
    // The release fade for the selected instrument.
    static float ReleaseFade();

    // --- button looks
    void SetRecordButton();
    void SetPlayButton();

    // --- the dump: state, clock, counters and the current tune
    nlohmann::json StateJson() const;

private:
    void FireEvent(const RecordNotes& e);
    void StartFinishTask();
    void CancelFinishTask();
    void ResetKeysAndVoices();
    void SetInteractable(const engine::WeakRef<engine::SceneObject>& button, bool on);

    engine::TaskId m_finishTask { 0 };
    // The index of the event played last in this playback; none before the first.
    std::optional<int> m_lastPlayed;
};
