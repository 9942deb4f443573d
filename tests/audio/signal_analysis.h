#pragma once
// Measurements on rendered audio for the tests: loudness, the largest sample-to-sample step (a click
// shows up as a step far above what the signal's own frequencies produce), and pitch.

#include <cstddef>
#include <span>

namespace signal_analysis {

float Rms(std::span<const float> samples);
float Peak(std::span<const float> samples);
float LargestStep(std::span<const float> samples);

// How well the signal repeats after `period` samples (fractional periods are interpolated): 1 for a
// perfectly periodic signal, about 0 for none.
float PeriodicityAt(std::span<const float> samples, double period);

// The fundamental frequency between min_hz and max_hz with the best periodicity.
double Fundamental(std::span<const float> samples, int sample_rate, double min_hz, double max_hz);

// The frequency between min_hz and max_hz where the spectrum is strongest (to about a cent): the
// fundamental partial itself, which the stretched overtones of a piano do not pull sharp.
double StrongestFrequency(std::span<const float> samples, int sample_rate, double min_hz, double max_hz);

// The samples from `seconds` on, `length` seconds long (clamped to what there is).
std::span<const float> Window(std::span<const float> samples, int sample_rate, double seconds, double length);

}
