#pragma once
// The keyboard's scene on a headless engine of a given screen size, booted and run to its first frame,
// optionally with the OpenAL loopback device so that what the keys sound can be heard.

#include "keyboard/instruments_and_notes.h"
#include "keyboard/keyboard.h"
#include "keyboard/mini_keys.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "scene/keyboard_scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct KeyboardRig {
    static constexpr int kSampleRate = 44100;
    static constexpr float kFrame = 1.0f / 60;

    explicit KeyboardRig(engine::Vec2 screen = { 1920, 1080 }, bool with_audio = false);
    ~KeyboardRig();

    // Runs frames of 1/60 s, rendering the loopback mix up to each frame's clock.
    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    engine::SceneObject& Object(std::string_view name) const;
    const std::string& Sprite(std::string_view name) const;
    engine::Color Tint(std::string_view name) const;
    // A point that hits the key: low on a white key (below the black keys), the middle of a black key.
    engine::Vec2 PointOn(std::string_view key) const;
    // The names of the voices that exist, oldest first.
    std::vector<std::string> Voices() const;
    float VoiceVolume(size_t index) const;
    // White mini keys (by number) drawn bright.
    std::vector<int> BrightWhiteMiniKeys() const;

    Keyboard& keyboard() const { return *parts.keyboard; }
    MiniKeys& mini() const { return *parts.miniKeys; }
    std::span<const float> Heard() const { return device->captured(); }

    // The device is opened first and closed last, so that the scene's sounds never outlive it.
    std::unique_ptr<platform::audio::AudioDevice> device;
    engine::Engine engine;
    scene::KeyboardParts parts {};
};
