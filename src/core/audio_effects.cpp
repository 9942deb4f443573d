/*
 * The static click calls look up the shared instance and forward to it; without one they do
 * nothing.
 */
#include "core/audio_effects.h"

#include "platform/engine/engine.h"

void AudioEffects::Awake()
{
    // Returning before the assignment keeps the first instance in place for the static calls.
    if (s_instance) {
        engine().Remove(object());
        return;
    }
    s_instance = this;
}

void AudioEffects::PlayIconClick()
{
    if (auto* instance = Instance())
        instance->_PlayIconClick();
}

void AudioEffects::PlayRecordClick()
{
    if (auto* instance = Instance())
        instance->_PlayRecordClick();
}

void AudioEffects::_PlayIconClick() const { m_source.PlayOneShot(ac_click, 1.0f); }

void AudioEffects::_PlayRecordClick() const { m_source.PlayOneShot(ac_record, 1.0f); }
