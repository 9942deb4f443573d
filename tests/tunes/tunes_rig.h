#pragma once
// The whole start scene on a headless engine at 1920 x 1080 with a real settings file in a fresh temp
// folder, the real sample library and the loopback device, driven by touches through the pointer system.

#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "tunes/record_and_play_panel.h"
#include "tunes/save_load_tunes_panel.h"
#include "ui/ez_keyboard_funcs.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TunesRig {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr float kFrame = 1.0f / 60;

    // `store_dir` keeps the settings file across rigs (a restart); empty makes a fresh one.
    explicit TunesRig(std::filesystem::path store_dir = {});
    ~TunesRig();

    // Frames of 1/60 s, rendering the loopback mix up to each frame's clock.
    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    // Runs frames until the clock has reached `time`.
    void Until(float time);
    float Now() const { return engine.Time(); }

    // A finger lands on the object's centre, one frame passes, it lifts: a click.
    void Tap(std::string_view name);
    void TapAll(std::initializer_list<std::string_view> names);
    // A finger on a main key (low on a white key, clear of the black keys).
    void KeyDown(int finger, std::string_view key);
    void KeyUp(int finger);

    // Taps the top bar's record icon and waits for the panel to slide in.
    void OpenRecordPanel();
    // Record, hold middle C from 0.2 s to 0.5 s and D from 0.6 s to 0.9 s, stop at 1.2 s.
    void RecordShortTune();
    // Types on the text keyboard, one tap per character (letters, digits, punctuation of the unshifted keys, space; "_" with shift, capitals with caps lock).
    void Type(std::string_view text);

    RecordAndPlayPanel& recorder() const { return *m_recorder; }
    SaveLoadTunesPanel& slots() const { return *recorder().saveLoadTunes.get(); }
    EZKeyBoardFuncs& textKeyboard() const { return *EZKeyBoardFuncs::Existing(); }
    // The newest pop-up's title and message, or nothing.
    std::optional<std::pair<std::string, std::string>> Popup() const;
    void ClosePopups();
    std::string Text(std::string_view object) const;
    bool Interactable(std::string_view button) const;
    std::vector<std::string> Voices() const;
    float VoiceVolume(size_t index) const;
    std::span<const float> Heard() const { return device->captured(); }
    platform::SettingsStore& store() const { return *m_store; }
    const std::filesystem::path& dir() const { return m_dir; }

    std::unique_ptr<platform::audio::AudioDevice> device;
    engine::Engine engine;

private:
    engine::SceneObject& Object(std::string_view name) const;

    std::filesystem::path m_dir;
    bool m_own_dir { false };
    std::unique_ptr<platform::SettingsStore> m_store;
    RecordAndPlayPanel* m_recorder { nullptr };
};
