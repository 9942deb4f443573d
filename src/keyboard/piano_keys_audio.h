#pragma once
// The voice manager: sounds key names as voices under one container object, at most MaxVoices at a
// time (the oldest goes first), fades a released key's newest voice, and silences everything at once.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"
#include "keyboard/piano_key_note.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

class InstrumentsAndNotes;

namespace engine {
class SceneObject;
}

class PianoKeysAudio : public engine::Component {
public:
    static constexpr float kBlackKeyPitch = 1.0594631f; // one equal-tempered semitone

    // Wired by the scene.
    std::string pianoKeyNote { std::string(PianoKeyNote::kTemplatePath) };
    engine::WeakRef<engine::SceneObject> pianoKeysPlaying;
    engine::WeakRef<InstrumentsAndNotes> instrumentNotes;
    int MaxVoices { 16 };

    // Registers the automation verbs `play KEYNAME VOLUME`, `release KEYNAME SECONDS` and `instrument NAME`
    // and the dump section "pianoKeysAudio" (VoicesJson).
    void Awake() override;

    void PlayNote(std::string_view key, float vol);
    void ReleaseNote(std::string_view key, float fadeoutitme);
    void DestroyAllNotes();

    // The voices that exist, oldest first: name, clip path ("" without a sample), volume and pitch, plus
    // the selected instrument, for the automation's dump.
    nlohmann::json VoicesJson() const;

private:
    void StartVoice(std::string_view key, int note, float pitch, float vol);
};
