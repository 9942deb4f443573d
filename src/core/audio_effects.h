#pragma once
// The two interface sounds: a click for icons and buttons, and a distinct click for the record button.
// Each plays as a one-shot on one sound source, so a second click overlaps the first instead of cutting
// it off. The first AudioEffects created is the one every panel reaches through the static calls; a
// later one removes its own object.

#include "platform/audio/clip.h"
#include "platform/audio/sound_instance.h"
#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <memory>

class AudioEffects : public engine::Component {
public:
    // Scene content: the two sample clips.
    std::shared_ptr<const platform::audio::Clip> ac_click;
    std::shared_ptr<const platform::audio::Clip> ac_record;

    static AudioEffects* Instance() { return s_instance.get(); }

    static void PlayIconClick();
    static void PlayRecordClick();

    void Awake() override;

private:
    void _PlayIconClick() const;
    void _PlayRecordClick() const;

    static inline engine::WeakRef<AudioEffects> s_instance;
    platform::audio::SoundInstance m_source;
};
