// Key names and MIDI note numbers, both ways, and velocities as volumes.

#include "keyboard/midi_funcs.h"

#include <gtest/gtest.h>

namespace {

TEST(MidiFuncs, AnchorKeysConvertBothWays)
{
    // Covers both ends of the piano, 21 and 108, middle C at 60, and the first keys, where white
    // and black numbers drift apart: 23 is WhiteKey2 but 25 is BlackKey2.
    const struct {
        int midi;
        const char* name;
    } anchors[] = {
        { 21, "WhiteKey1" }, { 22, "BlackKey1" }, { 23, "WhiteKey2" }, { 24, "WhiteKey3" }, { 25, "BlackKey2" },
        { 60, "WhiteKey24" }, { 61, "BlackKey17" }, { 69, "WhiteKey29" }, { 106, "BlackKey36" },
        { 107, "WhiteKey51" }, { 108, "WhiteKey52" },
    };
    for (auto& anchor : anchors) {
        EXPECT_EQ(MidiFuncs::ConvertPianoKeysToMidiNo(anchor.name), anchor.midi) << anchor.name;
        EXPECT_EQ(MidiFuncs::ConvertMidiNoteNoToPianoKey(anchor.midi), anchor.name) << anchor.midi;
    }
}

TEST(MidiFuncs, EveryNoteAndEveryNameRoundTrips)
{
    int whites = 0, blacks = 0;
    for (int midi = 21; midi <= 108; ++midi) {
        const std::string& name = MidiFuncs::ConvertMidiNoteNoToPianoKey(midi);
        // Two notes sharing a name would fail here for one of them, as a name converts to a single
        // number.
        EXPECT_EQ(MidiFuncs::ConvertPianoKeysToMidiNo(name), midi) << name;
        (name.starts_with("WhiteKey") ? whites : blacks)++;
    }
    EXPECT_EQ(whites, 52);
    EXPECT_EQ(blacks, 36);
    for (int n = 1; n <= 52; ++n)
        EXPECT_EQ(MidiFuncs::ConvertMidiNoteNoToPianoKey(MidiFuncs::ConvertPianoKeysToMidiNo("WhiteKey" + std::to_string(n))), "WhiteKey" + std::to_string(n));
    for (int n = 1; n <= 36; ++n)
        EXPECT_EQ(MidiFuncs::ConvertMidiNoteNoToPianoKey(MidiFuncs::ConvertPianoKeysToMidiNo("BlackKey" + std::to_string(n))), "BlackKey" + std::to_string(n));
}

TEST(MidiFuncs, AnythingButTheEightyEightNamesIsMinusOne)
{
    // A name must match in full: letter case, spaces, leading zeros, signs and trailing characters
    // all count, and the numbers stop at 52 and 36.
    const char* not_names[] = { "WhiteKey53", "BlackKey37", "BlackKey0", "WhiteKey0", "whitekey1", "WHITEKEY1",
        " WhiteKey1", "WhiteKey1 ", "WhiteKey01", "WhiteKey", "WhiteKey+1", "WhiteKey-1", "WhiteKey1a",
        "WhiteKey100", "BlackKey1\n", "C4", "miniwhitekey1", "" };
    for (auto* name : not_names)
        EXPECT_EQ(MidiFuncs::ConvertPianoKeysToMidiNo(name), -1) << '"' << name << '"';
    EXPECT_EQ(MidiFuncs::ConvertPianoKeysToMidiNo(static_cast<const char*>(nullptr)), -1);
    // The view is 10 characters long, the nine of WhiteKey1 and a zero byte, so the length decides
    // and not the terminator.
    EXPECT_EQ(MidiFuncs::ConvertPianoKeysToMidiNo(std::string_view("WhiteKey1\0", 10)), -1);
}

TEST(MidiFuncs, NumbersOutsideTheKeyboardHaveTheEmptyName)
{
    // 20 and 109 are the nearest misses; the smallest int is written as a subtraction because
    // 2147483648 does not fit an int.
    for (int midi : { 20, 109, 0, 127, -1, -2147483647 - 1, 2147483647 })
        EXPECT_EQ(MidiFuncs::ConvertMidiNoteNoToPianoKey(midi), "") << midi;
}

TEST(MidiFuncs, VelocityBecomesVolumeUnclamped)
{
    EXPECT_EQ(MidiFuncs::ConvertMidiVolToCurrentInstrumentVol(127), 1.0f);
    EXPECT_EQ(MidiFuncs::ConvertMidiVolToCurrentInstrumentVol(0), 0.0f);
    // The volume is velocity / 127, so 64 gives 0.504 and 128 gives 1.008; values outside 0 to 127
    // pass through, and keeping them in range is left to the caller.
    EXPECT_NEAR(MidiFuncs::ConvertMidiVolToCurrentInstrumentVol(64), 0.504f, 0.001f);
    EXPECT_NEAR(MidiFuncs::ConvertMidiVolToCurrentInstrumentVol(128), 1.008f, 0.001f);
    EXPECT_LT(MidiFuncs::ConvertMidiVolToCurrentInstrumentVol(-10), 0.0f);
}

}
