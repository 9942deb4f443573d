#include "note_renderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kBlockFrames = 512;
// A program whose zone for a key is missing or nearly mute stays below this peak; such a key is played
// shifted instead.
constexpr float kAudiblePeak = 0.01f;
// A tail has died away once a whole block stays 60 dB below the note's peak.
constexpr float kSilenceRatio = 0.001f;
// The end of a file fades out over this time, so that a tail cut at its longest allowed length does not
// end on a step.
constexpr float kEndFadeSeconds = 0.02f;

float Peak(const float* begin, const float* end)
{
    float peak = 0;
    for (auto* s = begin; s != end; ++s)
        peak = std::max(peak, std::fabs(*s));
    return peak;
}

}

platform::ErrorOr<std::unique_ptr<NoteRenderer>> NoteRenderer::Create(const std::filesystem::path& soundfont)
{
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    // Dry samples: the app's mix adds no effects, and the tails stay short and deterministic.
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // Only the samples of the programs used are read from the 140 MB SoundFont.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth) {
        delete_fluid_settings(settings);
        return platform::Error { "cannot create a synthesizer" };
    }
    int id = fluid_synth_sfload(synth, soundfont.c_str(), 0);
    if (id == FLUID_FAILED) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return platform::Error { "cannot load the SoundFont " + soundfont.string() };
    }
    return std::unique_ptr<NoteRenderer>(new NoteRenderer(settings, synth, id));
}

NoteRenderer::NoteRenderer(_fluid_hashtable_t* settings, _fluid_synth_t* synth, int soundfont_id)
    : m_settings(settings)
    , m_synth(synth)
    , m_soundfont_id(soundfont_id)
    , m_left(kBlockFrames)
    , m_right(kBlockFrames)
{
}

NoteRenderer::~NoteRenderer()
{
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}

void NoteRenderer::RenderBlock(std::size_t frames, std::vector<float>& mono)
{
    fluid_synth_write_float(m_synth, static_cast<int>(frames), m_left.data(), 0, 1, m_right.data(), 0, 1);
    for (std::size_t i = 0; i < frames; ++i)
        mono.push_back(0.5f * (m_left[i] + m_right[i]));
}

std::vector<float> NoteRenderer::Render(const ProgramRecipe& recipe, int key)
{
    // Some programs have no usable sample for the highest keys; those are played an octave or two lower and
    // bent up by the same interval (the wheel's top is 1/8192 of its range short: 0.15 cents at 12).
    bool percussion = recipe.bank == 128;
    for (int shift : { 0, 12, 24 }) {
        auto samples = RenderShifted(recipe, key, percussion ? 0 : shift);
        if (!samples.empty() || percussion)
            return samples;
    }
    return {};
}

std::vector<float> NoteRenderer::RenderShifted(const ProgramRecipe& recipe, int key, int shift)
{
    fluid_synth_system_reset(m_synth);
    int channel = recipe.bank == 128 ? 9 : 0;
    fluid_synth_program_select(m_synth, channel, m_soundfont_id, recipe.bank, recipe.program);
    if (shift > 0) {
        fluid_synth_pitch_wheel_sens(m_synth, channel, shift);
        fluid_synth_pitch_bend(m_synth, channel, 16383);
    }

    std::vector<float> mono;
    fluid_synth_noteon(m_synth, channel, key - shift, kVelocity);
    auto hold_frames = static_cast<std::size_t>(recipe.hold_seconds * kSampleRate);
    while (mono.size() < hold_frames)
        RenderBlock(std::min(kBlockFrames, hold_frames - mono.size()), mono);
    fluid_synth_noteoff(m_synth, channel, key - shift);

    float peak = Peak(mono.data(), mono.data() + mono.size());
    auto tail_end = mono.size() + static_cast<std::size_t>(recipe.tail_seconds * kSampleRate);
    while (mono.size() < tail_end) {
        auto start = mono.size();
        RenderBlock(std::min(kBlockFrames, tail_end - start), mono);
        float block_peak = Peak(mono.data() + start, mono.data() + mono.size());
        peak = std::max(peak, block_peak);
        if (block_peak < peak * kSilenceRatio)
            break;
    }

    if (peak < kAudiblePeak)
        return {};
    float threshold = peak * kSilenceRatio;
    auto audible = [threshold](float s) { return std::fabs(s) > threshold; };
    auto first = std::find_if(mono.begin(), mono.end(), audible);
    auto last = std::find_if(mono.rbegin(), mono.rend(), audible).base();
    if (first >= last)
        return {};
    std::vector<float> trimmed(first, last);

    auto fade = std::min(trimmed.size(), static_cast<std::size_t>(kEndFadeSeconds * kSampleRate));
    for (std::size_t i = 0; i < fade; ++i)
        trimmed[trimmed.size() - fade + i] *= float(fade - i) / float(fade);
    return trimmed;
}
