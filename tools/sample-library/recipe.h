#pragma once
// How each instrument's 52 samples are made: the General MIDI program that plays them, how long a note
// is held before its release, and how long its release tail may ring. Changing anything here changes the
// library; the set-up script re-renders it when this folder changes.

#include "keyboard/instruments_and_notes.h"

#include <array>

struct ProgramRecipe {
    int bank;            // 128 is the percussion bank
    int program;         // General MIDI program number, from 0
    float hold_seconds;  // note-on to note-off
    float tail_seconds;  // the longest release tail kept after note-off
};

struct InstrumentRecipe {
    INSTRUMENT_SELECTED instrument;
    ProgramRecipe program;
    // The voice instrument sounds its outer keys from piano samples of its own folder.
    ProgramRecipe outer_keys;
};

constexpr ProgramRecipe kPiano { 0, 0, 2.4f, 1.0f };

constexpr std::array<InstrumentRecipe, InstrumentsAndNotes::kInstruments> kRecipes { {
    { INSTRUMENT_SELECTED::Cello, { 0, 42, 1.5f, 0.8f }, {} },
    { INSTRUMENT_SELECTED::Drumkit, { 128, 0, 0.25f, 2.2f }, {} },
    { INSTRUMENT_SELECTED::Clarinet, { 0, 71, 1.3f, 0.5f }, {} },
    { INSTRUMENT_SELECTED::GrandPiano, kPiano, {} },
    { INSTRUMENT_SELECTED::Violin, { 0, 40, 1.5f, 0.8f }, {} },
    { INSTRUMENT_SELECTED::JazzGuitar, { 0, 26, 1.8f, 0.7f }, {} },
    { INSTRUMENT_SELECTED::Harp, { 0, 46, 2.0f, 1.0f }, {} },
    { INSTRUMENT_SELECTED::Voice, { 0, 53, 1.5f, 0.8f }, kPiano },
    { INSTRUMENT_SELECTED::Marimba, { 0, 12, 1.0f, 0.5f }, {} },
    { INSTRUMENT_SELECTED::Aguiitar, { 0, 25, 2.0f, 0.8f }, {} },
    { INSTRUMENT_SELECTED::Accordian, { 0, 21, 1.3f, 0.4f }, {} },
    { INSTRUMENT_SELECTED::Eguitar, { 0, 27, 1.8f, 0.7f }, {} },
    { INSTRUMENT_SELECTED::Epiano, { 0, 4, 2.0f, 0.9f }, {} },
    { INSTRUMENT_SELECTED::RockOrgan, { 0, 18, 1.3f, 0.3f }, {} },
} };

// The drum kit lays the 52 white keys over the General MIDI percussion notes 35 (bass drum) to 81
// (open triangle) from left to right, starting again at the bass drum after the triangle.
constexpr int kFirstPercussionNote = 35;
constexpr int kPercussionNotes = 47;
constexpr int DrumNoteOfWhiteKey(int n) { return kFirstPercussionNote + (n - 1) % kPercussionNotes; }

constexpr int kVelocity = 100;
constexpr int kSampleRate = 44100;

// The table is indexed by enumeration value.
constexpr bool RecipesInEnumerationOrder()
{
    for (std::size_t i = 0; i < kRecipes.size(); ++i)
        if (static_cast<std::size_t>(kRecipes[i].instrument) != i)
            return false;
    return true;
}
static_assert(RecipesInEnumerationOrder());
