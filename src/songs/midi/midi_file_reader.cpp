// Reading a Standard MIDI File from memory into a MidiFile.
//
// Sections:
//   1. Big-endian numbers and variable-length quantities
//   2. The event decoder, shared by both passes
//   3. The counting pass and the storing pass
//   4. Header and track chunks (MidiFileReader)
//   5. The by-name entry points
//
// Each track is decoded twice. The first pass validates every byte and counts the events and the meta
// data bytes to keep; only then is memory allocated, exactly once per track and once for the meta data,
// and the second pass fills it. So a hostile file is refused before anything is allocated for it, memory
// never exceeds what the input can actually hold, and meta events can view their data in a store that
// never moves. Every step moves the read position forward, so decoding is linear in the input's size.

#include "songs/midi/midi_file.h"

#include "platform/resources/resource_loader.h"

#include <array>
#include <bitset>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

using Bytes = std::span<const std::uint8_t>;

// ---- 1. Big-endian numbers and variable-length quantities ----

std::uint16_t ReadU16(Bytes bytes, std::size_t at) { return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]); }

std::uint32_t ReadU32(Bytes bytes, std::size_t at)
{
    return (std::uint32_t { bytes[at] } << 24) | (std::uint32_t { bytes[at + 1] } << 16)
        | (std::uint32_t { bytes[at + 2] } << 8) | bytes[at + 3];
}

struct Quantity {
    std::uint32_t value;
    std::size_t length;
};

// Seven bits from each byte up to the first byte below 0x80, at most four bytes. A quantity that does
// not end within four bytes counts as five bytes long with the first byte's seven bits as its value, so
// that such a file still reads the same way every time. The caller guarantees four bytes at `at`.
Quantity DecodeQuantity(const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 7) | (bytes[i] & 0x7Fu);
        if (bytes[i] < 0x80)
            return { value, i + 1 };
    }
    return { bytes[0] & 0x7Fu, 5 };
}

// A meta event's length may be the last bytes of its track, so unlike a delta time it is decoded from
// as many bytes as there are; it fails only when it is cut off before it ends.
std::optional<Quantity> DecodeLength(Bytes data, std::size_t at)
{
    if (data.size() - at >= 4)
        return DecodeQuantity(data.data() + at);
    std::array<std::uint8_t, 4> window {};
    std::memcpy(window.data(), data.data() + at, data.size() - at);
    auto quantity = DecodeQuantity(window.data());
    if (quantity.length > data.size() - at)
        return std::nullopt;
    return quantity;
}

// ---- 2. The event decoder, shared by both passes ----

struct DecodeFailure {
    const char* what;
    std::size_t position;
};

constexpr std::uint8_t kMetaStatus = 0xFF;
constexpr std::uint8_t kSystemStatus = 0xF0;
constexpr std::uint8_t kEndOfExclusive = 0xF7;

MidiMetaEvent MetaKind(std::uint8_t type)
{
    switch (type) {
    case 0x00: return MidiMetaEvent::Sequence_Number;
    case 0x01: return MidiMetaEvent::Text_Event;
    case 0x02: return MidiMetaEvent::Copyright_Notice;
    case 0x03: return MidiMetaEvent::Sequence_Or_Track_Name;
    case 0x04: return MidiMetaEvent::Instrument_Name;
    case 0x05: return MidiMetaEvent::Lyric_Text;
    case 0x06: return MidiMetaEvent::Marker_Text;
    case 0x07: return MidiMetaEvent::Cue_Point;
    case 0x20: return MidiMetaEvent::Midi_Channel_Prefix_Assignment;
    case 0x2F: return MidiMetaEvent::End_of_Track;
    case 0x51: return MidiMetaEvent::Tempo;
    case 0x54: return MidiMetaEvent::Smpte_Offset;
    case 0x58: return MidiMetaEvent::Time_Signature;
    case 0x59: return MidiMetaEvent::Key_Signature;
    case 0x7F: return MidiMetaEvent::Sequencer_Specific_Event;
    default: return MidiMetaEvent::None;
    }
}

// What a meta event keeps and where the next event starts, given its data start d and length len.
struct MetaLayout {
    std::uint8_t parameter1;
    std::size_t storedSize;
    std::size_t next;
};

MetaLayout LayOutMeta(MidiMetaEvent kind, std::size_t d, std::uint32_t len)
{
    auto lenByte = static_cast<std::uint8_t>(len);
    switch (kind) {
    case MidiMetaEvent::Text_Event:
    case MidiMetaEvent::Copyright_Notice:
    case MidiMetaEvent::Sequence_Or_Track_Name:
        return { lenByte, len, d + len };
    case MidiMetaEvent::Instrument_Name:
    case MidiMetaEvent::Lyric_Text:
    case MidiMetaEvent::Marker_Text:
    case MidiMetaEvent::Cue_Point:
    case MidiMetaEvent::Sequencer_Specific_Event:
        return { 0, len, d + len };
    case MidiMetaEvent::Midi_Channel_Prefix_Assignment:
        return { lenByte, 1, d + 1 };
    case MidiMetaEvent::End_of_Track:
        return { 0, 0, d };
    case MidiMetaEvent::Tempo:
        return { 0, 3, d + 3 };
    case MidiMetaEvent::Smpte_Offset:
    case MidiMetaEvent::Time_Signature:
    case MidiMetaEvent::Key_Signature:
        return { 0, std::min<std::size_t>(len, 4), d + len };
    default:
        return { 0, 0, d + len };
    }
}

// Decodes one track chunk's data, handing every event to the sink. Running status (including a meta or
// system status, after which a data byte starts another event of that kind) is empty at the start.
template<typename Sink>
std::optional<DecodeFailure> DecodeTrack(Bytes data, Sink& sink)
{
    const std::size_t size = data.size();
    std::uint8_t status = 0;
    std::uint8_t runningChannel = 0;
    std::size_t p = 0;
    while (p < size) {
        if (size - p < 4)
            return DecodeFailure { "truncated delta time", p };
        auto delta = DecodeQuantity(data.data() + p);
        std::size_t s = p + delta.length;
        if (s >= size)
            return DecodeFailure { "truncated event", p };
        if (data[s] >= 0x80) {
            status = data[s] == kMetaStatus ? kMetaStatus : static_cast<std::uint8_t>(data[s] & 0xF0);
            runningChannel = data[s] & 0x0F;
        } else {
            // A data byte before any status leaves nothing to decode and no way forward.
            if (status == 0)
                return DecodeFailure { "data byte without a status", s };
            s -= 1;
        }

        if (status == kMetaStatus) {
            if (s + 2 >= size)
                return DecodeFailure { "truncated meta event", p };
            auto kind = MetaKind(data[s + 1]);
            auto len = DecodeLength(data, s + 2);
            if (!len)
                return DecodeFailure { "truncated meta event length", p };
            std::size_t d = s + 2 + len->length;
            auto layout = LayOutMeta(kind, d, len->value);
            if (layout.next > size || d + layout.storedSize > size)
                return DecodeFailure { "meta event runs past the end of its track", p };
            sink.Meta(delta.value, kind, runningChannel, layout.parameter1, static_cast<std::uint8_t>(len->value),
                data.subspan(d, layout.storedSize));
            p = layout.next;
        } else if (status == kSystemStatus) {
            auto* begin = data.data() + s;
            auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, kEndOfExclusive, size - s));
            if (!end)
                return DecodeFailure { "unterminated system-exclusive message", p };
            sink.SysEx(delta.value, runningChannel);
            p = static_cast<std::size_t>(end - data.data()) + 1;
        } else {
            const bool oneDataByte = status == 0xC0 || status == 0xD0;
            const std::size_t dataBytes = oneDataByte ? 1 : 2;
            if (size - (s + 1) < dataBytes)
                return DecodeFailure { "truncated channel message", p };
            std::uint8_t first = data[s + 1];
            std::uint8_t second = oneDataByte ? 0 : data[s + 2];
            auto kind = static_cast<MidiChannelEvent>(status >> 4);
            if (status == 0x90 && second == 0)
                kind = MidiChannelEvent::Note_Off;
            sink.Channel(delta.value, kind, runningChannel, first, second, status == 0x90);
            p = s + 1 + dataBytes;
        }
    }
    return std::nullopt;
}

// ---- 3. The counting pass and the storing pass ----

struct CountingSink {
    std::size_t events { 0 };
    std::size_t metaBytes { 0 };

    void Channel(std::uint32_t, MidiChannelEvent, std::uint8_t, std::uint8_t, std::uint8_t, bool) { ++events; }
    void Meta(std::uint32_t, MidiMetaEvent, std::uint8_t, std::uint8_t, std::uint8_t, Bytes stored)
    {
        ++events;
        metaBytes += stored.size();
    }
    void SysEx(std::uint32_t, std::uint8_t) { ++events; }
};

// Distinct program numbers in order of first appearance, starting with 0.
class ProgramList {
public:
    ProgramList() { m_seen.set(0); }
    void Add(std::uint8_t program)
    {
        if (!m_seen.test(program)) {
            m_seen.set(program);
            m_programs.push_back(program);
        }
    }
    std::vector<std::uint8_t> release() { return std::move(m_programs); }

private:
    std::bitset<256> m_seen;
    std::vector<std::uint8_t> m_programs { 0 };
};

struct StoringSink {
    MidiTrack& track;
    std::uint8_t* metaCursor;
    ProgramList programs;
    ProgramList drumPrograms;

    MidiEvent& Append(std::uint32_t delta, std::uint8_t channel)
    {
        auto& event = track.MidiEvents.emplace_back();
        event.deltaTime = delta;
        event.channel = channel;
        track.TotalTime += delta;
        return event;
    }
    void Channel(std::uint32_t delta, MidiChannelEvent kind, std::uint8_t channel, std::uint8_t first,
        std::uint8_t second, bool noteOnStatus)
    {
        auto& event = Append(delta, channel);
        event.midiChannelEvent = kind;
        event.parameter1 = first;
        event.parameter2 = second;
        if (noteOnStatus)
            ++track.NotesPlayed;
        if (kind == MidiChannelEvent::Program_Change)
            (channel == MidiHelper::Drum_Channel ? drumPrograms : programs).Add(first);
    }
    void Meta(std::uint32_t delta, MidiMetaEvent kind, std::uint8_t channel, std::uint8_t parameter1,
        std::uint8_t metaLength, Bytes stored)
    {
        auto& event = Append(delta, channel);
        event.midiMetaEvent = kind;
        event.parameter1 = parameter1;
        event.metaLength = metaLength;
        if (!stored.empty()) {
            std::memcpy(metaCursor, stored.data(), stored.size());
            event.data = metaCursor;
            event.dataSize = static_cast<std::uint32_t>(stored.size());
            metaCursor += stored.size();
        }
    }
    void SysEx(std::uint32_t delta, std::uint8_t channel) { Append(delta, channel); }
};

platform::Error TrackFailure(std::size_t track, const DecodeFailure& failure)
{
    return platform::Error { "Track " + std::to_string(track) + ", byte " + std::to_string(failure.position) + ": "
        + failure.what };
}

}

// ---- 4. Header and track chunks ----

class MidiFileReader {
public:
    static platform::ErrorOr<MidiFile> Read(Bytes input)
    {
        static constexpr std::size_t kHeaderSize = 14;
        static constexpr std::size_t kChunkHeaderSize = 8;
        if (input.size() < 4 || std::memcmp(input.data(), "MThd", 4) != 0)
            return platform::Error { "Not a valid midi file!" };
        if (input.size() < kHeaderSize)
            return platform::Error { "Truncated header chunk" };

        MidiFile file;
        // The header length is not used: the three fields always follow it directly.
        file.mheader.setMidiFormat(ReadU16(input, 8));
        auto trackCount = static_cast<std::int16_t>(ReadU16(input, 10));
        auto division = ReadU16(input, 12);
        file.mheader.DeltaTiming = division & 0x7FFF;
        file.mheader.TimeFormat = (division & 0x8000) ? MidiTimeFormat::FramesPerSecond : MidiTimeFormat::TicksPerBeat;
        if (trackCount < 0)
            return platform::Error { "Negative track count" };

        struct Chunk {
            Bytes data;
            std::size_t events;
        };
        std::vector<Chunk> chunks;
        chunks.reserve(std::min<std::size_t>(trackCount, (input.size() - kHeaderSize) / kChunkHeaderSize));
        std::size_t metaBytes = 0;
        std::size_t position = kHeaderSize;
        for (int t = 0; t < trackCount; ++t) {
            if (input.size() - position < 4 || std::memcmp(input.data() + position, "MTrk", 4) != 0)
                return platform::Error { "Invalid track!" };
            if (input.size() - position < kChunkHeaderSize)
                return platform::Error { "Track " + std::to_string(t) + ": truncated chunk length" };
            auto length = static_cast<std::int32_t>(ReadU32(input, position + 4));
            position += kChunkHeaderSize;
            if (length < 0 || static_cast<std::size_t>(length) > input.size() - position)
                return platform::Error { "Track " + std::to_string(t) + ": chunk length runs past the end of the file" };
            auto data = input.subspan(position, static_cast<std::size_t>(length));
            CountingSink counter;
            if (auto failure = DecodeTrack(data, counter))
                return TrackFailure(t, *failure);
            chunks.push_back({ data, counter.events });
            metaBytes += counter.metaBytes;
            position += data.size();
        }

        file.metaData.resize(metaBytes);
        file.tracks.resize(chunks.size());
        auto* metaCursor = file.metaData.data();
        for (std::size_t t = 0; t < chunks.size(); ++t) {
            auto& track = file.tracks[t];
            track.MidiEvents.reserve(chunks[t].events);
            StoringSink store { track, metaCursor, {}, {} };
            if (auto failure = DecodeTrack(chunks[t].data, store))
                return TrackFailure(t, *failure);
            track.Programs = store.programs.release();
            track.DrumPrograms = store.drumPrograms.release();
            metaCursor = store.metaCursor;
        }
        return file;
    }
};

platform::ErrorOr<MidiFile> MidiFile::Read(std::span<const std::uint8_t> aStream) { return MidiFileReader::Read(aStream); }

// ---- 5. The by-name entry points ----

namespace {
constexpr std::array<std::string_view, 1> kMidiExtensions { ".mid" };
}

platform::ErrorOr<MidiFile> MidiFile::Read(std::string_view filename)
{
    auto bytes = platform::resources::LoadBytes(filename, kMidiExtensions);
    if (!bytes)
        return platform::Error { std::string("MIDI resource not found: ").append(filename) };
    return MidiFileReader::Read(*bytes);
}

bool MidiFile::isValidMidiFile(std::string_view filename)
{
    auto path = platform::resources::Resolve(filename, kMidiExtensions);
    if (!path)
        return false;
    std::ifstream in(*path, std::ios::binary);
    std::array<char, 4> identifier {};
    in.read(identifier.data(), identifier.size());
    return in.gcount() == 4 && std::string_view(identifier.data(), 4) == "MThd";
}
