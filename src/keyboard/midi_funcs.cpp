/*
 * Translates between key names and MIDI note numbers through two tables. Both are filled by the
 * same upward walk with the same black-or-white test, which keeps the two directions inverse to
 * each other. A name is split into prefix and index, the index is parsed and then range-checked,
 * and a failure at any step comes out as -1.
 */
#include "keyboard/midi_funcs.h"

#include <array>

namespace {

constexpr bool IsBlackNote(int note)
{
    // The remainder is the pitch class counted from C: 22 gives 10, a black key, and 21 gives 9, a
    // white one.
    switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10:
        return true;
    default:
        return false;
    }
}

// Notes of each family in rising order, counted over the keyboard's range.
struct Families {
    std::array<int, MidiFuncs::kWhiteKeys> white {};
    std::array<int, MidiFuncs::kBlackKeys> black {};
};

constexpr Families BuildFamilies()
{
    // Evaluated at compile time, so a note range with more keys of a family than its array holds
    // fails to compile.
    Families families;
    int whites = 0, blacks = 0;
    for (int note = MidiFuncs::kLowestNote; note <= MidiFuncs::kHighestNote; ++note) {
        if (IsBlackNote(note))
            families.black[blacks++] = note;
        else
            families.white[whites++] = note;
    }
    return families;
}

constexpr Families kFamilies = BuildFamilies();

// Index 1 to 99 written in decimal without leading zeros, or -1.
int ParseIndex(std::string_view digits)
{
    // Two digits at most means the value cannot overflow; 53 to 99 parse here and are rejected by
    // the range checks of the note lookups.
    if (digits.empty() || digits.size() > 2 || digits[0] < '1' || digits[0] > '9')
        return -1;
    int value = digits[0] - '0';
    if (digits.size() == 2) {
        if (digits[1] < '0' || digits[1] > '9')
            return -1;
        value = value * 10 + (digits[1] - '0');
    }
    return value;
}

const std::array<std::string, 88>& NamesInPitchOrder()
{
    static const std::array<std::string, 88> names = [] {
        std::array<std::string, 88> built;
        int whites = 0, blacks = 0;
        for (int note = MidiFuncs::kLowestNote; note <= MidiFuncs::kHighestNote; ++note)
            built[note - MidiFuncs::kLowestNote] = IsBlackNote(note) ? "BlackKey" + std::to_string(++blacks) : "WhiteKey" + std::to_string(++whites);
        return built;
    }();
    return names;
}

}

int MidiFuncs::WhiteKeyNote(int n) { return n >= 1 && n <= kWhiteKeys ? kFamilies.white[n - 1] : -1; }
int MidiFuncs::BlackKeyNote(int n) { return n >= 1 && n <= kBlackKeys ? kFamilies.black[n - 1] : -1; }

int MidiFuncs::ConvertPianoKeysToMidiNo(std::string_view keyname)
{
    constexpr std::string_view white = "WhiteKey", black = "BlackKey";
    if (keyname.starts_with(white))
        return WhiteKeyNote(ParseIndex(keyname.substr(white.size())));
    if (keyname.starts_with(black))
        return BlackKeyNote(ParseIndex(keyname.substr(black.size())));
    return -1;
}

int MidiFuncs::ConvertPianoKeysToMidiNo(const char* keyname)
{
    return keyname ? ConvertPianoKeysToMidiNo(std::string_view(keyname)) : -1;
}

const std::string& MidiFuncs::ConvertMidiNoteNoToPianoKey(int _mn)
{
    static const std::string none;
    // Unsigned subtraction lets one comparison check both ends: 108 gives 87, while 20 wraps to a
    // huge value and returns the empty name.
    auto index = static_cast<unsigned>(_mn) - static_cast<unsigned>(kLowestNote);
    return index < 88 ? NamesInPitchOrder()[index] : none;
}
