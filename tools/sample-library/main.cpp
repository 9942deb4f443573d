// tastivo-sample-library: renders instruments' samples (one per white key) into the asset folder as
// mono 16-bit WAV files at 44.1 kHz, the format that decodes fastest when an instrument is switched.
//
//   tastivo-sample-library --out assets [--soundfont FILE] [--instrument NAME]...
//   tastivo-sample-library --list
//
// Sections: loudness matching, rendering one instrument, command line.

#include "keyboard/instruments_and_notes.h"
#include "keyboard/midi_funcs.h"
#include "note_renderer.h"
#include "platform/audio/wav_file.h"
#include "recipe.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// ---- loudness matching

// Every instrument is brought to this loudness, measured over the first part of each note where the
// ear judges it; the quietest and loudest notes of one program keep their natural balance.
constexpr float kTargetRms = 0.1f;
constexpr float kMeasureSeconds = 0.3f;
constexpr float kPeakCeiling = 0.89f; // -1 dBFS

float OnsetRms(const std::vector<float>& samples)
{
    auto frames = std::min(samples.size(), static_cast<std::size_t>(kMeasureSeconds * kSampleRate));
    if (frames == 0)
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i)
        sum += double(samples[i]) * samples[i];
    return float(std::sqrt(sum / double(frames)));
}

// One gain for a group of notes of the same program: its median onset loudness meets the target,
// unless that would push its loudest peak past the ceiling.
float GroupGain(const std::vector<const std::vector<float>*>& group)
{
    std::vector<float> levels;
    float peak = 0;
    for (auto* samples : group) {
        if (samples->empty())
            continue;
        levels.push_back(OnsetRms(*samples));
        for (float s : *samples)
            peak = std::max(peak, std::fabs(s));
    }
    if (levels.empty() || peak == 0)
        return 1;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    float median = levels[levels.size() / 2];
    float gain = median > 0 ? kTargetRms / median : 1;
    return std::min(gain, kPeakCeiling / peak);
}

// ---- rendering one instrument

bool UsesOuterKeyProgram(INSTRUMENT_SELECTED instrument, int n)
{
    return instrument == INSTRUMENT_SELECTED::Voice
        && InstrumentsAndNotes::SampleName(instrument, n).find("/piano_grand_white") != std::string::npos;
}

bool RenderInstrument(NoteRenderer& renderer, const InstrumentRecipe& recipe, const std::filesystem::path& out)
{
    constexpr int kNotes = InstrumentsAndNotes::kSamplesPerInstrument;
    std::vector<std::vector<float>> notes(kNotes);
    std::vector<const std::vector<float>*> main_group, outer_group;
    for (int n = 1; n <= kNotes; ++n) {
        bool outer = UsesOuterKeyProgram(recipe.instrument, n);
        int key = recipe.instrument == INSTRUMENT_SELECTED::Drumkit ? DrumNoteOfWhiteKey(n) : MidiFuncs::WhiteKeyNote(n);
        notes[n - 1] = renderer.Render(outer ? recipe.outer_keys : recipe.program, key);
        (outer ? outer_group : main_group).push_back(&notes[n - 1]);
    }
    float main_gain = GroupGain(main_group), outer_gain = GroupGain(outer_group);

    bool ok = true;
    for (int n = 1; n <= kNotes; ++n) {
        auto& samples = notes[n - 1];
        auto name = InstrumentsAndNotes::SampleName(recipe.instrument, n);
        if (samples.empty()) {
            std::fprintf(stderr, "silent note: %s\n", name.c_str());
            ok = false;
            continue;
        }
        float gain = UsesOuterKeyProgram(recipe.instrument, n) ? outer_gain : main_gain;
        for (float& s : samples)
            s *= gain;
        auto path = out / (name + ".wav");
        auto partial = path;
        partial += ".part";
        std::filesystem::create_directories(path.parent_path());
        // Written aside and renamed, so an interrupted run never leaves a truncated sample behind.
        auto written = platform::audio::WriteWav(partial, samples, kSampleRate);
        if (written.is_error()) {
            std::fprintf(stderr, "%s\n", written.error().message.c_str());
            ok = false;
            continue;
        }
        std::filesystem::rename(partial, path);
    }
    return ok;
}

}

// ---- command line

int main(int argc, char** argv)
{
    CLI::App app { "Renders the instruments' sample library from a General MIDI SoundFont" };
    std::filesystem::path soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    std::filesystem::path out;
    std::vector<std::string> names;
    bool list = false;
    app.add_option("--soundfont", soundfont, "General MIDI SoundFont")->check(CLI::ExistingFile);
    app.add_option("--out", out, "asset folder the sample names are relative to");
    app.add_flag("--list", list, "print the instruments' names, one a line, and render nothing");
    app.add_option("--instrument", names, "instrument to render (default: all fourteen)");
    CLI11_PARSE(app, argc, argv);
    if (list) {
        for (auto& recipe : kRecipes)
            std::printf("%s\n", std::string(InstrumentsAndNotes::Name(recipe.instrument)).c_str());
        return 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }

    std::vector<const InstrumentRecipe*> chosen;
    for (auto& name : names) {
        auto instrument = InstrumentsAndNotes::FromName(name);
        if (!instrument) {
            std::fprintf(stderr, "unknown instrument: %s\n", name.c_str());
            return 2;
        }
        chosen.push_back(&kRecipes[static_cast<int>(*instrument)]);
    }
    if (chosen.empty())
        for (auto& recipe : kRecipes)
            chosen.push_back(&recipe);

    // A fresh synthesizer per instrument: an instrument's samples do not depend on which instruments
    // the same process rendered before it.
    bool ok = true;
    for (auto* recipe : chosen) {
        auto renderer = NoteRenderer::Create(soundfont);
        if (renderer.is_error()) {
            std::fprintf(stderr, "%s\n", renderer.error().message.c_str());
            return 1;
        }
        ok = RenderInstrument(*renderer.value(), *recipe, out) && ok;
    }
    return ok ? 0 : 1;
}
