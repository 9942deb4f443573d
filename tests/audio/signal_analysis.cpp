/*
 * Measures sampled audio for the audio tests: its level, its largest jump, how well it repeats and
 * its pitch. Window cuts out the stretch to examine, and the result goes to the other functions.
 * Fundamental finds a pitch by trying many periods with PeriodicityAt, while StrongestFrequency
 * looks for the frequency with the most power, which may be an overtone. Nothing is kept between
 * calls, and Window returns a view, so the samples behind it must outlive it.
 */
#include "signal_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace signal_analysis {

float Rms(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return float(std::sqrt(sum / double(samples.size())));
}

float Peak(std::span<const float> samples)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

float LargestStep(std::span<const float> samples)
{
    float step = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::fabs(samples[i] - samples[i - 1]));
    return step;
}

float PeriodicityAt(std::span<const float> samples, double period)
{
    auto whole = static_cast<std::size_t>(period);
    double fraction = period - double(whole);
    // Each comparison reads up to whole + 1 samples ahead; a signal too short for even one counts
    // as not periodic.
    if (samples.size() <= whole + 1)
        return 0;
    std::size_t count = samples.size() - whole - 1;
    double cross = 0, energy_a = 0, energy_b = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double a = samples[i];
        // Reads between samples: a period of 94.4 takes 60 percent of the sample 94 ahead and 40
        // percent of the one 95 ahead.
        double b = samples[i + whole] * (1 - fraction) + samples[i + whole + 1] * fraction;
        cross += a * b;
        energy_a += a * a;
        energy_b += b * b;
    }
    // Dividing by both energies makes the result independent of loudness, from -1 to 1, and
    // silence gives 0 instead of a division by zero.
    return energy_a > 0 && energy_b > 0 ? float(cross / std::sqrt(energy_a * energy_b)) : 0.0f;
}

double Fundamental(std::span<const float> samples, int sample_rate, double min_hz, double max_hz)
{
    // A coarse scan in steps of a tenth of a percent. Every multiple of the true period repeats as well
    // as the period itself, so the shortest period that comes close to the best one wins.
    std::vector<std::pair<double, float>> scan;
    // Below the lowest possible correlation of -1, so the first period scanned replaces it.
    float best = -2;
    for (double period = sample_rate / max_hz; period <= sample_rate / min_hz; period *= 1.001) {
        scan.emplace_back(period, PeriodicityAt(samples, period));
        best = std::max(best, scan.back().second);
    }
    double chosen = scan.empty() ? sample_rate / max_hz : scan.front().first;
    for (std::size_t i = 0; i < scan.size(); ++i) {
        bool peak = (i == 0 || scan[i].second >= scan[i - 1].second) && (i + 1 == scan.size() || scan[i].second >= scan[i + 1].second);
        // For a 441 Hz tone at 44100 Hz, periods of 100 and 200 samples both score near 1; the
        // margin lets 100 win even if 200 scores slightly higher.
        if (peak && scan[i].second >= best - 0.05f) {
            chosen = scan[i].first;
            break;
        }
    }
    double best_period = chosen;
    float best_near = PeriodicityAt(samples, chosen);
    // Searches one coarse step either side again, in steps fifty times finer.
    for (double period = chosen * 0.999; period <= chosen * 1.001; period *= 1.00002) {
        float r = PeriodicityAt(samples, period);
        if (r > best_near) {
            best_near = r;
            best_period = period;
        }
    }
    return sample_rate / best_period;
}

double StrongestFrequency(std::span<const float> samples, int sample_rate, double min_hz, double max_hz)
{
    // Goertzel's single-frequency transform over a Hann-windowed signal, one cent apart.
    std::vector<double> windowed(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        windowed[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(samples.size())));
    double best_hz = min_hz, best_power = -1;
    for (double hz = min_hz; hz <= max_hz; hz *= 1.000577789) {
        double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / sample_rate);
        double s1 = 0, s2 = 0;
        for (double value : windowed) {
            double s0 = value + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The power follows from the last two states alone, so no complex arithmetic is needed.
        double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        if (power > best_power) {
            best_power = power;
            best_hz = hz;
        }
    }
    return best_hz;
}

std::span<const float> Window(std::span<const float> samples, int sample_rate, double seconds, double length)
{
    // A start past the end becomes an empty span, and a negative one becomes 0, so subspan stays
    // within bounds.
    auto begin = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, seconds) * sample_rate));
    auto count = std::min(samples.size() - begin, static_cast<std::size_t>(length * sample_rate));
    return samples.subspan(begin, count);
}

}
