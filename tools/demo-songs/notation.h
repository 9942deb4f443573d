#pragma once
// A compact text notation for the demo melodies, one string per hand:
//
//   "E4 E4 F4 G4 | G4h F4e E4e D4. C4s"   notes: letter, optional # or b, octave (C4 = middle C, MIDI 60)
//   "C3+E3+G3w"                           a chord: notes joined by +, one duration for all
//   "Rq" "Rh."                            rests
//   "T132"                                a tempo change (beats per minute) at this point
//
// Durations: w whole, h half, q quarter (the default), e eighth, s sixteenth; a trailing "." adds half.
// Bar lines "|" are only for the reader.

#include "smf_writer.h"

#include <string>
#include <vector>

namespace demo_songs {

struct ParsedVoice {
    std::vector<NoteEvent> notes;
    std::vector<TempoChange> tempo;
};

// Throws std::invalid_argument naming the bad token; the melodies are ours, so that is a bug to fix.
ParsedVoice ParseVoice(const std::string& text, int division, int velocity);

}
