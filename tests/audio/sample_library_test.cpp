// The rendered sample library: every one of the 14 x 52 samples is there after set-up, decodes, is not
// silent, and sounds the pitch of its key (the drum kit only has to be there and sound).

#include "keyboard/instruments_and_notes.h"
#include "keyboard/midi_funcs.h"
#include "platform/audio/decoder.h"
#include "platform/resources/resource_loader.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

namespace sa = signal_analysis;

constexpr std::array<std::string_view, 3> kAudioExtensions { ".wav", ".flac", ".ogg" };

std::vector<float> ToFloat(const platform::audio::DecodedAudio& audio)
{
    std::vector<float> mono(audio.frames());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < audio.channels; ++c)
            sum += audio.samples[i * audio.channels + c] / 32768.0f;
        mono[i] = sum / float(audio.channels);
    }
    return mono;
}

double KeyHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The window where a note's pitch is clearest: past the attack, several periods long.
std::span<const float> PitchWindow(const std::vector<float>& samples, int rate, double hz)
{
    double length = std::max(0.1, 8.0 / hz);
    return sa::Window(samples, rate, 0.05, length);
}

class SampleLibraryTest : public ::testing::TestWithParam<INSTRUMENT_SELECTED> {
protected:
    void SetUp() override { platform::resources::SetRoot(TASTIVO_ASSETS_DIR); }
};

TEST_P(SampleLibraryTest, EverySampleExistsDecodesSoundsAndMatchesItsKey)
{
    auto instrument = GetParam();
    for (int n = 1; n <= InstrumentsAndNotes::kSamplesPerInstrument; ++n) {
        auto name = InstrumentsAndNotes::SampleName(instrument, n);
        SCOPED_TRACE(name);
        auto path = platform::resources::Resolve(name, kAudioExtensions);
        ASSERT_TRUE(path) << "missing; the set-up renders the library (scripts/assets.d/20-samples.sh)";
        auto decoded = platform::audio::DecodeFile(*path);
        ASSERT_FALSE(decoded.is_error()) << decoded.error().message;
        EXPECT_EQ(decoded.value().sample_rate, 44100);
        EXPECT_EQ(decoded.value().channels, 1);
        auto samples = ToFloat(decoded.value());
        EXPECT_GT(sa::Peak(samples), 0.05f) << "silent";
        EXPECT_LT(decoded.value().frames(), std::size_t(6 * 44100)) << "longer than any recipe allows";
        if (instrument == INSTRUMENT_SELECTED::Drumkit)
            continue;

        // The key's period repeats better than the periods a semitone either side, and better than half
        // of it (which an octave too high would repeat just as well). The rock organ's registration has
        // a stop an octave below the key, so its waveform repeats over two of the key's periods.
        double hz = KeyHz(MidiFuncs::WhiteKeyNote(n));
        double period = (instrument == INSTRUMENT_SELECTED::RockOrgan ? 2 : 1) * 44100 / hz;
        auto window = PitchWindow(samples, 44100, hz);
        float at_key = sa::PeriodicityAt(window, period);
        EXPECT_GT(at_key, 0.5f);
        EXPECT_GT(at_key, sa::PeriodicityAt(window, period * 1.0594631));
        EXPECT_GT(at_key, sa::PeriodicityAt(window, period / 1.0594631));
        EXPECT_GT(at_key, sa::PeriodicityAt(window, period / 2));
    }
}

std::vector<INSTRUMENT_SELECTED> AllInstruments()
{
    std::vector<INSTRUMENT_SELECTED> all;
    for (int i = 0; i < InstrumentsAndNotes::kInstruments; ++i)
        all.push_back(static_cast<INSTRUMENT_SELECTED>(i));
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllInstruments, SampleLibraryTest, ::testing::ValuesIn(AllInstruments()),
    [](const auto& info) { return std::string(InstrumentsAndNotes::Name(info.param)); });

}
