#pragma once
// Key names and MIDI note numbers. "WhiteKey1" (A0, MIDI 21) to "WhiteKey52" (C8, MIDI 108) and
// "BlackKey1" (A#0, MIDI 22) to "BlackKey36" (A#7, MIDI 106), numbered in rising pitch within each family.
// These lookups run for every touch and every note event, so they are table lookups that build no
// strings.

#include <string>
#include <string_view>

class MidiFuncs {
public:
    // The MIDI number of one of the 88 key names, or -1 for any other string (another letter case, an
    // index out of range or with a leading zero, extra characters, "", a missing string).
    static int ConvertPianoKeysToMidiNo(std::string_view keyname);
    static int ConvertPianoKeysToMidiNo(const char* keyname);
    static int ConvertPianoKeysToMidiNo(const std::string& keyname) { return ConvertPianoKeysToMidiNo(std::string_view(keyname)); }

    // The key name of a MIDI number from 21 to 108, or "" for any other number.
    static const std::string& ConvertMidiNoteNoToPianoKey(int _mn);

    // The playing volume of a MIDI velocity: velocity / 127 in single precision, not clamped.
    static float ConvertMidiVolToCurrentInstrumentVol(int _vol) { return static_cast<float>(_vol) * 0.007874016f; }

    static constexpr int kLowestNote = 21;
    static constexpr int kHighestNote = 108;
    static constexpr int kWhiteKeys = 52;
    static constexpr int kBlackKeys = 36;

    // The MIDI number of white key n (1 to 52) or black key n (1 to 36); -1 outside the range.
    static int WhiteKeyNote(int n);
    static int BlackKeyNote(int n);
};
