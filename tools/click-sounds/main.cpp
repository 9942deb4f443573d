// Synthesises the two interface clicks into DIR/Audio/ui/: "icon_click", a short dry wooden tick, and
// "record_click", a softer, lower and slightly longer click, so that the record button is told apart by
// ear. Each is a few damped partials (the modes of a struck wooden bar) over a brief noise transient,
// with a sub-millisecond fade-in so that the click has no step at its start. Deterministic output.

#include "platform/audio/wav_file.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;

struct Partial {
    double frequency;
    double amplitude;
    double decay_seconds; // time constant of the exponential decay
};

struct ClickRecipe {
    const char* name;
    double length_seconds;
    double attack_seconds;
    std::vector<Partial> partials;
    double noise_amplitude;
    double noise_decay_seconds;
    double peak; // normalised peak level, near the piano samples' (about 0.3): a click is heard, not startling
};

std::vector<float> Render(const ClickRecipe& recipe)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> noise(-1, 1);
    auto frames = static_cast<size_t>(recipe.length_seconds * kRate);
    std::vector<double> mix(frames);
    double lowpassed = 0;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / kRate;
        double value = 0;
        for (const auto& p : recipe.partials)
            value += p.amplitude * std::exp(-t / p.decay_seconds) * std::sin(2 * std::numbers::pi * p.frequency * t);
        // A one-pole low-pass takes the hiss off the transient, leaving a knock rather than a crackle.
        lowpassed += 0.35 * (noise(random) - lowpassed);
        value += recipe.noise_amplitude * std::exp(-t / recipe.noise_decay_seconds) * lowpassed;
        double attack = std::min(1.0, t / recipe.attack_seconds);
        double tail = std::min(1.0, (recipe.length_seconds - t) / 0.004); // the last 4 ms fade to zero
        mix[i] = value * attack * std::max(0.0, tail);
    }
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::abs(v));
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(mix[i] / peak * recipe.peak);
    return samples;
}

const std::vector<ClickRecipe>& Recipes()
{
    static const std::vector<ClickRecipe> recipes {
        { "icon_click", 0.045, 0.0004, { { 1850, 1.0, 0.007 }, { 3120, 0.45, 0.004 }, { 5400, 0.15, 0.002 } }, 0.35, 0.0015, 0.3 },
        { "record_click", 0.08, 0.0015, { { 720, 1.0, 0.016 }, { 1260, 0.5, 0.009 }, { 2350, 0.15, 0.004 } }, 0.2, 0.003, 0.25 },
    };
    return recipes;
}

}

int main(int argc, char** argv)
{
    CLI::App cli { "Writes the interface click samples" };
    std::filesystem::path out;
    cli.add_option("--out", out, "Assets folder; the clicks go to OUT/Audio/ui/")->required();
    CLI11_PARSE(cli, argc, argv);

    auto folder = out / "Audio" / "ui";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& recipe : Recipes()) {
        auto path = folder / (std::string(recipe.name) + ".wav");
        if (auto written = platform::audio::WriteWav(path, Render(recipe), kRate); written.is_error()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().message.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
