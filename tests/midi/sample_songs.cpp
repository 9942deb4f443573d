/*
 * Builds each sample song by chaining Track calls, putting the tracks in a File and serialising it
 * to bytes. The fixed tracks each exercise one part of the format, such as meta events, running
 * status or long deltas. GeneratedSong draws its music from one seeded generator shared by all its
 * tracks, so adding or removing a draw changes what comes after it.
 */
#include "sample_songs.h"

namespace smf {

namespace {

// Deltas count from the previous event, so the last tempo change falls at tick 480 + 240 + 240 +
// 960 = 1920. Tempos are microseconds per quarter note: 500000 is 120 beats per minute, 400000 is
// 150.
Track EveryMetaTrack()
{
    Track track;
    track.Meta(0, 0x00, { 0x00, 0x01 })
        .Text(0, 0x01, "a text")
        .Text(0, 0x02, "(c) nobody")
        .Text(0, 0x03, "Conductor")
        .Text(0, 0x04, "Piano")
        .Meta(0, 0x20, { 0x02 })
        .Meta(0, 0x54, { 0x60, 0x00, 0x03, 0x00, 0x00 })
        .Meta(0, 0x58, { 0x04, 0x02, 0x18, 0x08 })
        .Meta(0, 0x59, { 0xFD, 0x00 })
        .Tempo(0, 500000)
        .Text(480, 0x05, "la")
        .Text(0, 0x06, "verse")
        .Text(240, 0x07, "cue")
        .Meta(240, 0x7F, { 0x00, 0x00, 0x41, 0x10 })
        .Tempo(960, 400000)
        .EndOfTrack(0);
    return track;
}

// Loop notes end with a note-on of velocity 0, which MIDI treats as a note-off, so the status
// stays the same and the loop's 32 messages write it once. The highest note is base + 11, which
// must not pass 127.
Track RunningStatusTrack(std::uint8_t channel, std::uint8_t program, std::uint8_t base)
{
    Track track(true);
    track.Program(0, channel, program).Controller(0, channel, 7, 100).Controller(0, channel, 10, 64);
    for (std::uint8_t i = 0; i < 8; ++i) {
        std::uint8_t note = base + i;
        track.NoteOn(i == 0 ? 0 : 120, channel, note, 90).NoteOn(0, channel, note + 4, 80);
        track.NoteOn(240, channel, note, 0).NoteOn(0, channel, note + 4, 0);
    }
    track.PitchBend(0, channel, 0x00, 0x40).PitchBend(60, channel, 0x7F, 0x7F).PitchBend(60, channel, 0x00, 0x00);
    track.SysEx(0, { 0x7E, 0x7F, 0x09, 0x01 });
    // SysEx cleared the remembered status, so this note-on writes its status byte again.
    track.NoteOn(0, channel, base, 100).NoteOff(480, channel, base, 0x40);
    return track.EndOfTrack(0);
}

Track DrumTrack()
{
    Track track;
    track.Program(0, 9, 0).Program(0, 9, 25).Program(0, 0, 5);
    for (std::uint8_t i = 0; i < 16; ++i) {
        track.NoteOn(i == 0 ? 0 : 60, 9, i % 2 ? 38 : 36, 110).NoteOn(0, 0, 60 + i, 70);
        track.NoteOff(60, 9, i % 2 ? 38 : 36).NoteOff(0, 0, 60 + i);
    }
    return track.EndOfTrack(0);
}

// Deltas sit on both sides of each size step: 0x7F takes one byte and 0x80 two, 0x3FFF two and
// 0x4000 three, 0x1FFFFF three and 0x200000 four. 0x0FFFFFFF is the largest a MIDI file allows.
Track LongDeltaTrack()
{
    Track track;
    track.NoteOn(0x7F, 0, 60, 64).NoteOff(0x80, 0, 60).NoteOn(0x3FFF, 0, 62, 64).NoteOff(0x4000, 0, 62);
    track.NoteOn(0x1FFFFF, 0, 64, 64).NoteOff(0x200000, 0, 64).Controller(0x0FFFFFFF, 0, 123, 0);
    return track.EndOfTrack(0);
}

// A small deterministic generator, so every run writes the same songs.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 1) { }
    std::uint32_t Next(std::uint32_t below)
    {
        m_state = m_state * 1664525u + 1013904223u;
        // The lowest bits of this kind of generator repeat soonest, so they are dropped. `below`
        // must not be zero.
        return (m_state >> 8) % below;
    }

private:
    std::uint32_t m_state;
};

}

std::vector<NamedSong> SampleSongs()
{
    std::vector<NamedSong> songs;
    songs.push_back({ "every_meta", File { 1, 480, { EveryMetaTrack(), RunningStatusTrack(0, 1, 60) } }.Write() });
    songs.push_back({ "multitrack_running",
        File { 1, 96, { EveryMetaTrack(), RunningStatusTrack(0, 1, 48), RunningStatusTrack(1, 33, 36), RunningStatusTrack(2, 41, 72) } }.Write() });
    songs.push_back({ "format0_drums", File { 0, 240, { DrumTrack() } }.Write() });
    songs.push_back({ "long_deltas", File { 1, 480, { LongDeltaTrack(), DrumTrack() } }.Write() });
    songs.push_back({ "generated", GeneratedSong(3000, 5, 12, 7) });
    return songs;
}

// `tracks` must be positive and `tempoChanges` not negative, as both feed divisors. With 3000
// events, 5 tracks and 12 changes, a track gets 600 events, the song 24000 ticks and the tempo
// step is 24000 / 13 = 1846.
Bytes GeneratedSong(std::size_t events, int tracks, int tempoChanges, std::uint32_t seed)
{
    Random random(seed);
    const std::size_t perTrack = events / static_cast<std::size_t>(tracks);
    // About three events per chord note (on, off) plus a controller or bend now and then: the song's
    // length in ticks follows from the number of events.
    const std::uint32_t songTicks = static_cast<std::uint32_t>(perTrack / 3 * 120);

    Track conductor;
    conductor.Text(0, 0x03, "Conductor").Meta(0, 0x58, { 4, 2, 24, 8 });
    std::uint32_t tempoStep = songTicks / static_cast<std::uint32_t>(tempoChanges + 1);
    for (int i = 0; i < tempoChanges; ++i)
        conductor.Tempo(i == 0 ? 0 : tempoStep, 400000 + random.Next(300000));
    conductor.EndOfTrack(0);

    File file { 1, 480, { conductor } };
    for (int t = 0; t < tracks; ++t) {
        // Channel 9 is General MIDI percussion, so track 9 moves to channel 10 and shares it with
        // track 10.
        auto channel = static_cast<std::uint8_t>(t % 16 == 9 ? 10 : t % 16);
        Track track(true);
        track.Text(0, 0x03, "Part " + std::to_string(t)).Program(0, channel, static_cast<std::uint8_t>(random.Next(128)));
        // Starts at 2 for the name and the program. A round adds up to eight events, so a track
        // can end slightly past perTrack.
        std::size_t written = 2;
        while (written + 4 < perTrack) {
            std::uint32_t pause = 30 * random.Next(8);
            std::uint8_t chord = static_cast<std::uint8_t>(1 + random.Next(3));
            std::uint8_t root = static_cast<std::uint8_t>(36 + random.Next(48));
            // The first note carries the pause and the others follow at delta 0, so the chord
            // starts together. Velocity is 40 to 119, since 0 would end the note.
            for (std::uint8_t n = 0; n < chord; ++n)
                track.NoteOn(n == 0 ? pause : 0, channel, root + 4 * n, static_cast<std::uint8_t>(40 + random.Next(80)));
            for (std::uint8_t n = 0; n < chord; ++n)
                track.NoteOn(n == 0 ? 30 + 30 * random.Next(8) : 0, channel, root + 4 * n, 0);
            written += 2u * chord;
            if (random.Next(8) == 0) {
                track.Controller(0, channel, 64, static_cast<std::uint8_t>(random.Next(2) * 127));
                ++written;
            }
            if (random.Next(16) == 0) {
                track.PitchBend(random.Next(30), channel, static_cast<std::uint8_t>(random.Next(128)), static_cast<std::uint8_t>(random.Next(128)));
                ++written;
            }
        }
        file.tracks.push_back(track.EndOfTrack(0));
    }
    return file.Write();
}

}
