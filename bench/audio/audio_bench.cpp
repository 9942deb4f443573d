// The keyboard's sound path: key-name conversions, a touch's PlayNote and ReleaseNote, instrument
// switches with and without cached clips, and the OpenAL Soft mix of 16 voices on the loopback device.
// Needs the rendered sample library (scripts/assets.d/20-samples.sh).

#include "keyboard/instruments_and_notes.h"
#include "keyboard/midi_funcs.h"
#include "keyboard/piano_key_note.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/sound_instance.h"
#include "platform/engine/engine.h"
#include "platform/resources/resource_loader.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

std::array<std::string, 88> AllKeyNames()
{
    std::array<std::string, 88> names;
    for (int i = 0; i < 88; ++i)
        names[i] = MidiFuncs::ConvertMidiNoteNoToPianoKey(21 + i);
    return names;
}

void BM_ConvertPianoKeysToMidiNo(benchmark::State& state)
{
    auto names = AllKeyNames();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MidiFuncs::ConvertPianoKeysToMidiNo(names[i]));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_ConvertPianoKeysToMidiNo);

void BM_ConvertMidiNoteNoToPianoKey(benchmark::State& state)
{
    int note = 21;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&MidiFuncs::ConvertMidiNoteNoToPianoKey(note));
        note = note == 108 ? 21 : note + 1;
    }
}
BENCHMARK(BM_ConvertMidiNoteNoToPianoKey);

// The sound part of the scene on a loopback device.
struct Rig {
    Rig()
    {
        platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
        device = platform::audio::AudioDevice::OpenLoopback(44100, false).release_value();
        engine = std::make_unique<engine::Engine>();
        PianoKeyNote::RegisterTemplate();
        auto& holder = engine->CreateObject("PianoKeysAudio");
        table = &holder.AddComponent<InstrumentsAndNotes>();
        keys = &holder.AddComponent<PianoKeysAudio>();
        keys->pianoKeysPlaying = &engine->CreateObject("PianoKeysPlaying");
        keys->instrumentNotes = table;
        engine->Boot();
        engine->Step(1 / 60.f);
    }
    ~Rig()
    {
        engine.reset();
        device.reset();
    }
    std::unique_ptr<platform::audio::AudioDevice> device;
    std::unique_ptr<engine::Engine> engine;
    InstrumentsAndNotes* table;
    PianoKeysAudio* keys;
};

// A touch and its release: voice from the template, clip, alSourcePlay; then the fade's first step. At
// the cap every PlayNote also evicts the oldest voice, as under a fast run of notes.
void BM_PlayNoteAndReleaseNote(benchmark::State& state)
{
    Rig rig;
    auto names = AllKeyNames();
    std::size_t i = 0;
    for (auto _ : state) {
        rig.keys->PlayNote(names[i], 1.0f);
        rig.keys->ReleaseNote(names[i], 0.3f);
        i = (i + 1) % names.size();
        if (i % 16 == 0) {
            state.PauseTiming();
            rig.engine->Step(1 / 60.f); // frees removed voices, as the frame loop does
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayNoteAndReleaseNote);

// An instrument switch whose 52 clips are not cached: decode and upload (the files are in the page
// cache, as after any earlier run).
void BM_InstrumentSwitchCold(benchmark::State& state)
{
    Rig rig;
    int instrument = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::audio::ClearClipCache();
        state.ResumeTiming();
        rig.table->Load(static_cast<INSTRUMENT_SELECTED>(instrument));
        instrument = (instrument + 1) % InstrumentsAndNotes::kInstruments;
    }
}
BENCHMARK(BM_InstrumentSwitchCold)->Unit(benchmark::kMillisecond);

void BM_InstrumentSwitchWarm(benchmark::State& state)
{
    Rig rig;
    for (int i = 0; i < InstrumentsAndNotes::kInstruments; ++i)
        rig.table->Load(static_cast<INSTRUMENT_SELECTED>(i));
    int instrument = 0;
    for (auto _ : state) {
        rig.table->Load(static_cast<INSTRUMENT_SELECTED>(instrument));
        instrument = (instrument + 1) % InstrumentsAndNotes::kInstruments;
    }
}
BENCHMARK(BM_InstrumentSwitchWarm)->Unit(benchmark::kMicrosecond);

// OpenAL Soft mixing 16 piano voices (half of them pitched like black keys) on the loopback device, in
// the 1024-frame blocks a device period of that size would mix. audio_s_per_s is seconds of audio mixed
// per second of one core; its inverse is the share of a core that real-time playback takes.
void BM_Mix16Voices(benchmark::State& state)
{
    Rig rig;
    std::array<platform::audio::SoundInstance, 16> voices;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        voices[v].SetClip(rig.table->midinote_no[MidiFuncs::WhiteKeyNote(int(10 + 2 * v))]);
        voices[v].SetPitch(v % 2 ? 1.0594631f : 1.0f);
        voices[v].SetVolume(0.5f);
        voices[v].Play();
    }
    constexpr std::size_t kBlock = 1024;
    std::size_t frames = 0;
    for (auto _ : state) {
        rig.device->Render(kBlock);
        frames += kBlock;
        state.PauseTiming();
        for (auto& voice : voices)
            if (!voice.IsPlaying())
                voice.Play();
        state.ResumeTiming();
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(double(frames) / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix16Voices)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
