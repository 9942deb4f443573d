#pragma once
// The keyboard's sound as the app builds it: an engine with the sample table, the voice manager and
// its container, playing through a loopback device so that tests hear the mix. Each frame steps the
// engine and then renders the audio up to the engine's clock.

#include "keyboard/instruments_and_notes.h"
#include "keyboard/piano_key_note.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/engine/engine.h"
#include "platform/resources/resource_loader.h"

#include <nlohmann/json.hpp>

#include <memory>

struct KeyboardRig {
    static constexpr int kRate = 44100;
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit KeyboardRig(std::filesystem::path assets = TASTIVO_ASSETS_DIR)
    {
        platform::resources::SetRoot(std::move(assets));
        device = platform::audio::AudioDevice::OpenLoopback(kRate).release_value();
        engine = std::make_unique<engine::Engine>();
        PianoKeyNote::RegisterTemplate();
        auto& holder = engine->CreateObject("PianoKeysAudio");
        table = &holder.AddComponent<InstrumentsAndNotes>();
        keys = &holder.AddComponent<PianoKeysAudio>();
        container = &engine->CreateObject("PianoKeysPlaying");
        keys->pianoKeysPlaying = container;
        keys->instrumentNotes = table;
        engine->Boot();
        Frame(); // the table loads the grand piano before its first frame
        device->ClearCaptured();
        start_frame = device->rendered_frames();
    }
    ~KeyboardRig()
    {
        engine.reset();
        device.reset();
    }

    void Frame()
    {
        engine->Step(kFrame);
        device->RenderUntil(engine->Time());
    }
    void RunFor(double seconds)
    {
        double until = engine->Time() + seconds - 1e-6;
        while (engine->Time() < until)
            Frame();
    }
    // Seconds of captured audio since the rig was ready.
    double Now() const { return double(device->rendered_frames() - start_frame) / kRate; }
    nlohmann::json Voices() const { return keys->VoicesJson()["voices"]; }

    std::unique_ptr<platform::audio::AudioDevice> device;
    std::unique_ptr<engine::Engine> engine;
    InstrumentsAndNotes* table { nullptr };
    PianoKeysAudio* keys { nullptr };
    engine::SceneObject* container { nullptr };
    std::size_t start_frame { 0 };
};
