/*
 * Turns one hand's melody string into notes and tempo changes with absolute tick times. ParseVoice
 * reads the tokens from left to right and keeps a running time, which notes, chords and rests move
 * forward but bar lines and tempo tokens do not. It cuts each note token into pitch and duration
 * and leaves those to NoteNumber and Ticks.
 */
#include "notation.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace demo_songs {

namespace {

// C4 gives (4 + 1) * 12 + 0 = 60, and Bb3 gives (3 + 1) * 12 + 11 - 1 = 58.
int NoteNumber(const std::string& name)
{
    static constexpr int semitones[] { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("bad note " + name);
    int note = semitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++note;
        ++at;
    } else if (name[at] == 'b') {
        --note;
        ++at;
    }
    int octave = std::stoi(name.substr(at));
    return (octave + 1) * 12 + note;
}

// At 480 ticks a quarter, an empty duration gives 480, a lone dot 720 and "e." 0.5 * 1.5 * 480 =
// 360.
std::uint32_t Ticks(const std::string& duration, int division)
{
    if (duration.empty())
        return static_cast<std::uint32_t>(division);
    double beats = 0;
    switch (duration[0]) {
    case 'w': beats = 4; break;
    case 'h': beats = 2; break;
    case 'q': beats = 1; break;
    case 'e': beats = 0.5; break;
    case 's': beats = 0.25; break;
    case '.': beats = 1.5; return static_cast<std::uint32_t>(beats * division);
    default: throw std::invalid_argument("bad duration " + duration);
    }
    if (duration.size() > 1 && duration[1] == '.')
        beats *= 1.5;
    return static_cast<std::uint32_t>(beats * division);
}

}

ParsedVoice ParseVoice(const std::string& text, int division, int velocity)
{
    ParsedVoice voice;
    std::istringstream tokens(text);
    std::string token;
    std::uint32_t now = 0;
    while (tokens >> token) {
        if (token == "|")
            continue;
        if (token[0] == 'T') {
            voice.tempo.push_back({ now, std::stod(token.substr(1)) });
            continue;
        }
        // The pitch part ends at its last digit; what follows is the duration.
        size_t split = token.size();
        // "C3+E3+G3w" splits at 8, before the w. "Rq" has no digit and splits at 0, so rests are
        // read from their second character instead.
        while (split > 0 && !std::isdigit(static_cast<unsigned char>(token[split - 1])))
            --split;
        if (token[0] == 'R') {
            now += Ticks(token.substr(1), division);
            continue;
        }
        std::uint32_t length = Ticks(token.substr(split), division);
        std::string pitches = token.substr(0, split);
        std::istringstream chord(pitches);
        std::string pitch;
        while (std::getline(chord, pitch, '+'))
            // Notes sound slightly shorter than their value so repeated notes are heard as two.
            voice.notes.push_back({ now, length * 15 / 16, NoteNumber(pitch), velocity });
        // Time moves on by the full length although the notes stop earlier: a quarter of 480 ticks
        // sounds for 450.
        now += length;
    }
    return voice;
}

}
