/*
 * Builds a MIDI file in memory as one byte vector. WriteSmf turns the song into lists of events at
 * absolute ticks, first for the conductor and then for each track. TrackChunk sorts such a list,
 * replaces each tick by the distance from the event before, and has Chunk put a name and a length
 * in front. Events can therefore be added to a list out of time order.
 */
#include "smf_writer.h"

#include <algorithm>
#include <tuple>

namespace demo_songs {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes 7 bits per byte, highest group first, with the top bit set on all but the last byte: 480
// becomes 0x83 0x60. The first loop runs at least once, so 0 still gives one byte, and five groups
// are enough for 32 bits.
void VariableLength(Bytes& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7f;
        value >>= 7;
    } while (value);
    while (count--)
        out.push_back(static_cast<std::uint8_t>(groups[count] | (count ? 0x80 : 0)));
}

void BigEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One timed event with its bytes; sorted by time, note-offs before note-ons at the same tick so a
// repeated note is released before it strikes again.
struct Timed {
    std::uint32_t tick;
    // Ranks events at one tick: 0 name, 1 time signature or program, 2 tempo or note-off, 3
    // note-on.
    int order;
    Bytes bytes;
};

Bytes Meta(std::uint8_t type, const Bytes& data)
{
    Bytes bytes { 0xff, type };
    VariableLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes TempoData(double bpm)
{
    Bytes data;
    // Microseconds per quarter note, rounded: 120 bpm gives 500000, or 07 A1 20. Three bytes hold
    // at most 16777215, so the tempo must be above about 3.6.
    BigEndian(data, static_cast<std::uint32_t>(60000000.0 / bpm + 0.5), 3);
    return data;
}

Bytes Chunk(const char* id, const Bytes& body)
{
    Bytes out(id, id + 4);
    BigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes TrackChunk(std::vector<Timed> events)
{
    // Sorting has to come first: the subtraction below is unsigned and would wrap if a tick were
    // smaller than the one before.
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
    Bytes body;
    std::uint32_t now = 0;
    for (const auto& event : events) {
        VariableLength(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    VariableLength(body, 0);
    body.insert(body.end(), { 0xff, 0x2f, 0x00 });
    return Chunk("MTrk", body);
}

}

std::vector<std::uint8_t> WriteSmf(const SmfSong& song)
{
    Bytes header;
    BigEndian(header, 1, 2);
    // The extra track is the conductor.
    BigEndian(header, static_cast<std::uint32_t>(song.tracks.size() + 1), 2);
    BigEndian(header, static_cast<std::uint32_t>(song.division), 2);
    Bytes file = Chunk("MThd", header);

    // The file stores the denominator as a power of two: 4 becomes 2 and 8 becomes 3.
    int denominator_power = 0;
    while ((1 << denominator_power) < song.denominator)
        ++denominator_power;
    std::vector<Timed> conductor {
        { 0, 0, Meta(0x03, Text(song.title)) },
        { 0, 1, Meta(0x58, { static_cast<std::uint8_t>(song.numerator), static_cast<std::uint8_t>(denominator_power), 24, 8 }) },
    };
    for (const auto& change : song.tempo)
        conductor.push_back({ change.tick, 2, Meta(0x51, TempoData(change.beats_per_minute)) });
    Bytes conductor_chunk = TrackChunk(std::move(conductor));
    file.insert(file.end(), conductor_chunk.begin(), conductor_chunk.end());

    for (const auto& track : song.tracks) {
        auto channel = static_cast<std::uint8_t>(track.channel & 0x0f);
        std::vector<Timed> events {
            { 0, 0, Meta(0x03, Text(track.name)) },
            { 0, 1, { static_cast<std::uint8_t>(0xc0 | channel), static_cast<std::uint8_t>(track.program) } },
        };
        for (const auto& note : track.notes) {
            auto key = static_cast<std::uint8_t>(note.note);
            events.push_back({ note.start, 3, { static_cast<std::uint8_t>(0x90 | channel), key, static_cast<std::uint8_t>(note.velocity) } });
            events.push_back({ note.start + note.length, 2, { static_cast<std::uint8_t>(0x80 | channel), key, 0x40 } });
        }
        Bytes chunk = TrackChunk(std::move(events));
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

}
