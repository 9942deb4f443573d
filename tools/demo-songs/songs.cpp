/*
 * Holds the demo melodies as notation strings and joins them with their titles and figures into
 * the catalogue. Two pieces are put together by PreludeHand and MountainKing instead of being
 * written out. Hands pairs the strings of a song, and DemoCatalogue builds the table once. A
 * note's start is the sum of the durations before it in its own hand, so a wrong duration in one
 * hand shifts the rest of that hand against the other.
 */
#include "songs.h"

namespace demo_songs {

namespace {

// Sixteen bars of four beats. A dotted quarter is followed by an eighth to fill two beats, as in
// D4. C4e C4h: 1.5 + 0.5 + 2 = 4.
const std::string kOdeToJoy =
    "E4 E4 F4 G4 | G4 F4 E4 D4 | C4 C4 D4 E4 | E4. D4e D4h | E4 E4 F4 G4 | G4 F4 E4 D4 | C4 C4 D4 E4 | D4. C4e C4h | "
    "D4 D4 E4 C4 | D4 E4e F4e E4 C4 | D4 E4e F4e E4 D4 | C4 D4 G3h | E4 E4 F4 G4 | G4 F4 E4 D4 | C4 C4 D4 E4 | D4. C4e C4h";
const std::string kOdeToJoyBass =
    "C3w | G2w | C3w | G2w | C3w | G2w | C3w | G2h C3h | G2h C3h | G2h C3h | G2h C3h | G2h G2h | C3w | G2w | C3w | G2h C3h";

// Twelve bars of four beats; the last four repeat the first four.
const std::string kTwinkle =
    "C4 C4 G4 G4 | A4 A4 G4h | F4 F4 E4 E4 | D4 D4 C4h | G4 G4 F4 F4 | E4 E4 D4h | G4 G4 F4 F4 | E4 E4 D4h | "
    "C4 C4 G4 G4 | A4 A4 G4h | F4 F4 E4 E4 | D4 D4 C4h";
const std::string kTwinkleBass =
    "C3h E3h | F3h E3h | D3h C3h | G2h C3h | E3h D3h | C3h G2h | E3h D3h | C3h G2h | C3h E3h | F3h E3h | D3h C3h | G2h C3h";

const std::string kFrereJacques =
    "C4 D4 E4 C4 | C4 D4 E4 C4 | E4 F4 G4h | E4 F4 G4h | G4e A4e G4e F4e E4 C4 | G4e A4e G4e F4e E4 C4 | C4 G3 C4h | C4 G3 C4h";
// The two whole rests hold this voice back by two bars, 3840 ticks at 480 a quarter. It then plays
// the melody an octave lower and ends two bars after the first voice.
const std::string kFrereJacquesRound =
    "Rw Rw | C3 D3 E3 C3 | C3 D3 E3 C3 | E3 F3 G3h | E3 F3 G3h | G3e A3e G3e F3e E3 C3 | G3e A3e G3e F3e E3 C3 | C3 G2 C3h | C3 G2 C3h";

// The tune starts on a one-beat pickup, and the last bar has only two beats to make up for it: 1 +
// 15 * 3 + 2 = 48.
const std::string kGreensleeves =
    "A4 | C5h D5 | E5. F5e E5 | D5h B4 | G4. A4e B4 | C5h A4 | A4. G#4e A4 | B4h G#4 | E4h A4 | "
    "C5h D5 | E5. F5e E5 | D5h B4 | G4. A4e B4 | C5. B4e A4 | G#4. F#4e G#4 | A4h. | A4h";
// Rq covers the melody's pickup, so that the first bass note falls on the first full bar. Without
// it the whole bass would sound a beat early.
const std::string kGreensleevesBass =
    "Rq | A2h. | A2h. | G2h. | G2h. | A2h. | A2h. | E2h. | E2h. | A2h. | A2h. | G2h. | G2h. | A2h. | E2h. | A2h. | A2h";

const std::string kMinuetInG =
    "D5 G4e A4e B4e C5e | D5 G4 G4 | E5 C5e D5e E5e F#5e | G5 G4 G4 | C5 D5e C5e B4e A4e | B4 C5e B4e A4e G4e | "
    "F#4 G4e A4e B4e G4e | A4h. | D5 G4e A4e B4e C5e | D5 G4 G4 | E5 C5e D5e E5e F#5e | G5 G4 G4 | "
    "C5 D5e C5e B4e A4e | B4 C5e B4e A4e G4e | A4 B4e A4e G4e F#4e | G4h.";
const std::string kMinuetInGBass =
    "G3h A3 | B3h. | C4h. | B3h. | A3h. | G3h. | D4 B3 G3 | D4 D3 C3 | B2h A2 | B2h G2 | C3h. | B2h. | A2h. | G2h. | "
    "C3 D3 D2 | G2h.";

// In 3/8 a bar is 1.5 quarters, or 720 ticks: six sixteenths, or an eighth and four sixteenths.
// The two sixteenths in front are the pickup.
const std::string kFurElise =
    "E5s D#5s | E5s D#5s E5s B4s D5s C5s | A4e Rs C4s E4s A4s | B4e Rs E4s G#4s B4s | C5e Rs E4s E5s D#5s | "
    "E5s D#5s E5s B4s D5s C5s | A4e Rs C4s E4s A4s | B4e Rs E4s C5s B4s | A4.";
// Re matches the pickup, and R., a dotted quarter rest, fills a whole bar. In the other bars three
// sixteenths and Re. make 0.75 + 0.75 beats.
const std::string kFurEliseBass =
    "Re | R. | A2s E3s A3s Re. | E2s E3s G#3s Re. | A2s E3s A3s Re. | R. | A2s E3s A3s Re. | E2s E3s G#3s Re. | A2s E3s A3s Re.";

const std::string kAmazingGrace =
    "D4 | G4h B4e G4e | B4h A4 | G4h E4 | D4h D4 | G4h B4e G4e | B4h A4 | D5h. | D5h B4 | D5h B4e G4e | B4h A4 | "
    "G4h E4 | D4h D4 | G4h B4e G4e | B4h A4 | G4h.";
// The duration at the end of a chord holds for all its notes, so G2+D3h. is two notes of three
// beats. Rq waits out the melody's pickup.
const std::string kAmazingGraceBass =
    "Rq | G2+D3h. | G2+D3h. | C3+E3h. | G2+D3h. | G2+D3h. | E2+B2h. | D3+A3h. | D3+F#3h. | G2+D3h. | G2+D3h. | "
    "C3+E3h. | G2+D3h. | G2+D3h. | D3+A3h. | G2+D3h.";

const std::string kScarborough =
    "D4h D4 | A4h A4 | E4. F4e E4 | D4h. | Rq A4 C5 | D5h C5 | A4 B4 G4 | A4h. | Rq Rq D5 | D5h D5 | C5h A4 | "
    "A4 G4 F4 | E4 C4h | D4h A4 | G4h F4 | E4 D4 C4 | D4h.";

// The upbeat is written as a full bar with a rest in front, so the bass can start at tick 0
// without a rest of its own.
const std::string kSaints =
    "Rq C4 E4 F4 | G4w | Rq C4 E4 F4 | G4w | Rq C4 E4 F4 | G4h E4h | C4h E4h | D4w | Rq E4 E4 D4 | C4h. C4 | "
    "E4h G4 G4 | F4w | Rq E4 F4 G4 | E4h C4h | D4h. D4 | C4w";
const std::string kSaintsBass =
    "C3w | C3w | C3w | C3w | C3w | C3w | C3w | G2w | G2w | C3w | C3w | F2w | C3w | C3h A2h | G2w | C3w";

const std::string kLullaby =
    "E4e E4e | G4h. E4e E4e | G4h. E4e G4e | C5 B4h | A4h G4 | D4e E4e F4 D4 | D4e E4e F4h | D4e F4e B4 A4e G4e | "
    "B4h C5 | C4e C4e | C5h A4e F4e | G4h E4e C4e | F4 G4 A4 | G4h C4e C4e | C5h A4e F4e | G4h E4e C4e | F4 E4 D4 | C4h.";

const std::string kCanonMelody =
    "F#5h E5h | D5h C#5h | B4h A4h | B4h C#5h | D5h C#5h | B4h A4h | G4h F#4h | G4h E4h | "
    "D4 F#4 A4 G4 | F#4 D4 F#4 E4 | D4 B3 D4 A4 | G4 B4 A4 G4 | F#4 D4 E4 C#5 | D5 F#5 A5 A4 | B4 G4 A4 F#4 | D4 D5 D5h | "
    "F#5h E5h | D5h C#5h | B4h A4h | B4h C#5h | D5w";
// Eight half notes, or four bars, make up the ground; it is played five times, and a last whole
// chord brings it to the melody's 21 bars.
const std::string kCanonBass =
    "D3h A2h | B2h F#2h | G2h D2h | G2h A2h | D3h A2h | B2h F#2h | G2h D2h | G2h A2h | "
    "D3h A2h | B2h F#2h | G2h D2h | G2h A2h | D3h A2h | B2h F#2h | G2h D2h | G2h A2h | "
    "D3h A2h | B2h F#2h | G2h D2h | G2h A2h | D2+D3w";

const std::string kJingleBells =
    "E4 E4 E4h | E4 E4 E4h | E4 G4 C4. D4e | E4w | F4 F4 F4. F4e | F4 E4 E4 E4e E4e | E4 D4 D4 E4 | D4h G4h | "
    "E4 E4 E4h | E4 E4 E4h | E4 G4 C4. D4e | E4w | F4 F4 F4 F4 | F4 E4 E4 E4e E4e | G4 G4 F4 D4 | C4w";
const std::string kJingleBellsBass =
    "C3w | C3w | C3w | C3w | F2w | C3w | D3w | G2w | C3w | C3w | C3w | C3w | F2w | C3w | G2w | C2+C3w";

const std::string kOhSusanna =
    "C4e D4e | E4 G4 G4. A4e | G4 E4 C4. D4e | E4 E4 D4 C4 | D4h. C4e D4e | E4 G4 G4. A4e | G4 E4 C4. D4e | "
    "E4 E4 D4 D4 | C4h. Rq | F4h A4h | A4 G4 G4 E4 | C4 D4h. | C4e D4e E4 G4 G4. | A4e G4 E4 C4. | D4e E4 E4 D4 D4 | C4w";

const std::string kYankeeDoodle =
    "C4 C4 D4 E4 | C4 E4 D4 G3 | C4 C4 D4 E4 | C4h B3h | C4 C4 D4 E4 | F4 E4 D4 C4 | B3 G3 A3 B3 | C4h C4h";
const std::string kYankeeDoodleBass =
    "C3h G2h | C3h G2h | C3h G2h | C3h G2h | C3h G2h | F2h C3h | G2h G2h | C3h C2h";

const std::string kMaryLamb =
    "E4 D4 C4 D4 | E4 E4 E4h | D4 D4 D4h | E4 G4 G4h | E4 D4 C4 D4 | E4 E4 E4 E4 | D4 D4 E4 D4 | C4w";

// In 6/8 a bar is six eighths, or three quarters: C4 D4e E4. is 1 + 0.5 + 1.5.
const std::string kRowYourBoat =
    "C4. C4. | C4 D4e E4. | E4 D4e E4 F4e | G4h. | C5e C5e C5e G4e G4e G4e | E4e E4e E4e C4e C4e C4e | G4 F4e E4 D4e | C4h.";
// Enters two bars late, 6 beats or 2880 ticks, and an octave lower, so it ends two bars after the
// melody.
const std::string kRowYourBoatRound =
    "Rh. | Rh. | C3. C3. | C3 D3e E3. | E3 D3e E3 F3e | G3h. | C4e C4e C4e G3e G3e G3e | E3e E3e E3e C3e C3e C3e | G3 F3e E3 D3e | C3h.";

const std::string kLondonBridge =
    "G4. A4e G4 F4 | E4 F4 G4h | D4 E4 F4h | E4 F4 G4h | G4. A4e G4 F4 | E4 F4 G4h | D4h G4 E4 | C4w";

// One beat of pickup, seven bars of four and a last bar of three: 32 beats, as in the bass.
const std::string kAuldLangSyne =
    "G3 | C4. C4e C4 E4 | D4. C4e D4 E4e D4e | C4. C4e E4 G4 | A4h. A4 | G4. E4e E4 C4 | D4. C4e D4 E4e D4e | "
    "C4. A3e A3 G3 | C4h.";
const std::string kAuldLangSyneBass =
    "Rq | C3w | G2w | C3w | F2w | C3w | G2w | F2h G2h | C2+C3h.";

// The first bars of the prelude: each bar's five-note chord, broken as the right hand plays it over the
// left hand's two held notes.
std::string PreludeHand(bool right)
{
    // Each row runs from low to high: the left hand takes the first two notes, the right hand the
    // other three.
    static const char* chords[][5] {
        { "C3", "E3", "G3", "C4", "E4" }, { "C3", "D3", "A3", "D4", "F4" }, { "B2", "D3", "G3", "D4", "F4" },
        { "C3", "E3", "G3", "C4", "E4" }, { "C3", "E3", "A3", "E4", "A4" }, { "C3", "D3", "F#3", "A3", "D4" },
        { "B2", "D3", "G3", "D4", "G4" }, { "B2", "C3", "E3", "G3", "C4" }, { "A2", "C3", "E3", "G3", "C4" },
        { "D2", "A2", "D3", "F#3", "C4" }, { "G2", "B2", "D3", "G3", "B3" },
    };
    std::string text;
    for (const auto& chord : chords) {
        for (int half = 0; half < 2; ++half) {
            if (right) {
                // The eighth rest lets the left hand's notes start alone. With the six sixteenths
                // after it, it fills two beats, the same as the left hand's half note.
                text += "Re ";
                for (int repeat = 0; repeat < 2; ++repeat)
                    text += std::string(chord[2]) + "s " + chord[3] + "s " + chord[4] + "s ";
            } else {
                // The std::string is needed to begin the joining, as two character pointers cannot
                // be added. The first chord gives C3+E3h twice.
                text += std::string(chord[0]) + "+" + chord[1] + "h ";
            }
        }
        text += "| ";
    }
    // Both hands end on a whole note after eleven bars, so the piece has twelve.
    text += right ? "E3+G3+C4w" : "C2+C3w";
    return text;
}

// The theme four times over, faster each time.
std::string MountainKing(bool right)
{
    // Each pass of the theme is four bars, 16 beats or 7680 ticks, so the tempo changes fall at
    // ticks 0, 7680, 15360 and 23040.
    static const char* tempi[] { "T100", "T124", "T150", "T184" };
    const std::string theme = right
        ? "A3e B3e C4e D4e E4e C4e E4 | D#4e B3e D#4 D4e Bb3e D4 | A3e B3e C4e D4e E4e C4e E4e A4e | G4e E4e C4e E4e G4h | "
        : "A2 Rq A2 Rq | B2 Rq B2 Rq | A2 Rq A2 Rq | E2 Rq E2 Rq | ";
    std::string text;
    // Only the right hand carries the tempo tokens, since ToSmf merges the changes of both hands
    // and would otherwise get each one twice.
    for (const char* tempo : tempi)
        text += (right ? std::string(tempo) + " " : std::string()) + theme;
    return text + (right ? "A3+E4+A4w" : "A1+A2w");
}

// An empty left string gives a single hand, and so no second note track. The right hand goes
// first, as ToSmf gives the first one the higher velocity.
std::vector<Hand> Hands(const std::string& right, const std::string& left = {})
{
    std::vector<Hand> hands { { "Right hand", right } };
    if (!left.empty())
        hands.push_back({ "Left hand", left });
    return hands;
}

}

const std::vector<DemoSong>& DemoCatalogue()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Rows are filled by position, so their order has to follow DemoSong's fields. Dates
    // come in three forms: ISO with a time, ISO without one, and month/day/year with AM or PM.
    static const std::vector<DemoSong> songs {
        { "1", "ode_to_joy.mid", "Ode to Joy", "Beethoven's Ninth Symphony, the choral theme", "Classical", "2019-03-07T14:05:09", 412, 38, 171, 2, true, 104, 4, 4, Hands(kOdeToJoy, kOdeToJoyBass) },
        { "2", "twinkle_twinkle.mid", "Twinkle, Twinkle, Little Star", "The French air Mozart wrote variations on", "Children", "6/2/2018 9:15:00 AM", 988, 71, 298, 1, true, 96, 4, 4, Hands(kTwinkle, kTwinkleBass) },
        { "3", "frere_jacques.mid", "Frere Jacques", "A round in two voices", "Children", "2020-01-19", 305, 12, 55, 1, true, 120, 4, 4, Hands(kFrereJacques, kFrereJacquesRound) },
        { "4", "greensleeves.mid", "Greensleeves", "English folk song of the sixteenth century", "Folk", "11/23/2021 6:40:12 PM", 156, 9, 44, 3, true, 88, 3, 4, Hands(kGreensleeves, kGreensleevesBass) },
        { "5", "minuet_in_g.mid", "Minuet in G", "From the Notebook for Anna Magdalena Bach", "Classical", "2018-09-30T20:00:00", 777, 54, 247, 3, true, 116, 3, 4, Hands(kMinuetInG, kMinuetInGBass) },
        { "6", "fur_elise.mid", "Fur Elise", "Beethoven's bagatelle in A minor, the opening", "Classical", "2022-07-04T11:11:11", 1203, 120, 587, 4, true, 66, 3, 8, Hands(kFurElise, kFurEliseBass) },
        { "7", "amazing_grace.mid", "Amazing Grace", "Hymn to the tune New Britain", "Hymn", "4/15/2019 7:30:00 AM", 64, 5, 25, 2, true, 80, 3, 4, Hands(kAmazingGrace, kAmazingGraceBass) },
        { "8", "scarborough_fair.mid", "Scarborough Fair", "Traditional English ballad in the Dorian mode", "Folk", "2023-02-14T16:45:00", 233, 17, 61, 2, true, 92, 3, 4, Hands(kScarborough) },
        { "9", "when_the_saints.mid", "When the Saints Go Marching In", "Spiritual, played as a march", "Hymn", "8/8/2020 8:08:08 PM", 541, 33, 118, 2, true, 140, 4, 4, Hands(kSaints, kSaintsBass) },
        { "10", "brahms_lullaby.mid", "Brahms' Lullaby", "Wiegenlied, Op. 49 No. 4", "Classical", "2021-05-01T06:00:00", 98, 40, 198, 3, true, 72, 3, 4, Hands(kLullaby) },
        { "11", "canon_in_d.mid", "Canon in D", "Pachelbel's canon over its ground bass", "Classical", "2024-03-21T10:30:00", 866, 96, 451, 5, true, 76, 4, 4, Hands(kCanonMelody, kCanonBass) },
        { "12", "jingle_bells.mid", "Jingle Bells", "The chorus of the 1857 sleigh song", "Holiday", "12/1/2019 12:00:00 PM", 1450, 88, 301, 1, true, 132, 4, 4, Hands(kJingleBells, kJingleBellsBass) },
        { "13", "oh_susanna.mid", "Oh! Susanna", "Stephen Foster, 1848", "Folk", "2018-04-02T09:00:00", 187, 0, 0, 2, true, 120, 4, 4, Hands(kOhSusanna) },
        { "14", "yankee_doodle.mid", "Yankee Doodle", "Traditional, in two hands", "Folk", "3/3/2023 3:03:03 PM", 45, 3, 8, 1, true, 126, 4, 4, Hands(kYankeeDoodle, kYankeeDoodleBass) },
        { "15", "mary_had_a_little_lamb.mid", "Mary Had a Little Lamb", "Nursery rhyme, the first song many learn", "Children", "2022-10-10T10:10:10", 620, 25, 95, 1, true, 108, 4, 4, Hands(kMaryLamb) },
        { "16", "row_your_boat.mid", "Row, Row, Row Your Boat", "A round in two voices, in six-eight", "Children", "1/20/2021 4:20:00 PM", 352, 21, 77, 1, true, 100, 6, 8, Hands(kRowYourBoat, kRowYourBoatRound) },
        { "17", "london_bridge.mid", "London Bridge", "Nursery rhyme and singing game", "Children", "2019-11-11T11:00:00", 129, 8, 27, 1, false, 112, 4, 4, Hands(kLondonBridge) },
        { "18", "auld_lang_syne.mid", "Auld Lang Syne", "Scottish song for the turn of the year", "Holiday", "12/31/2022 11:59:59 PM", 274, 30, 140, 2, true, 84, 4, 4, Hands(kAuldLangSyne, kAuldLangSyneBass) },
        { "19", "prelude_in_c.mid", "Prelude in C", "Bach, The Well-Tempered Clavier, Book I: the first bars", "Classical", "2020-06-21T21:21:00", 509, 47, 226, 5, true, 70, 4, 4, Hands(PreludeHand(true), PreludeHand(false)) },
        { "20", "hall_of_the_mountain_king.mid", "In the Hall of the Mountain King", "Grieg, from Peer Gynt: faster every time round", "Classical", "2023-10-31T23:00:00", 690, 64, 260, 4, true, 100, 4, 4, Hands(MountainKing(true), MountainKing(false)) },
    };
    return songs;
}

}
