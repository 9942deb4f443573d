/*
 * Turns calls into Standard MIDI File bytes: the event methods append a delta time and one event
 * to the track's buffer, and File::Write joins the header and one chunk per track. Channel
 * messages go through Channel, the one place that can leave out a repeated status byte; meta and
 * SysEx events reset the status it compares with. Values are not checked and no end marker is
 * added, so the caller finishes a track with EndOfTrack.
 */
#include "smf_writer.h"

namespace smf {

namespace {

void AppendU16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void AppendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}

// Built from the last byte forwards: 0x80 first gives 00, then 81 goes in front, making 81 00.
// Zero still gives one byte.
Bytes Vlq(std::uint32_t value)
{
    Bytes out { static_cast<std::uint8_t>(value & 0x7F) };
    while (value >>= 7)
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

Track& Track::Delta(std::uint32_t delta)
{
    auto vlq = Vlq(delta);
    m_bytes.insert(m_bytes.end(), vlq.begin(), vlq.end());
    return *this;
}

Track& Track::Channel(std::uint32_t delta, std::uint8_t status, std::uint8_t data1, std::optional<std::uint8_t> data2)
{
    Delta(delta);
    // m_status starts at 0, which no channel message uses, so the first one writes its status even
    // with running status on.
    if (!m_runningStatus || status != m_status)
        m_bytes.push_back(status);
    m_status = status;
    m_bytes.push_back(data1);
    if (data2)
        m_bytes.push_back(*data2);
    return *this;
}

Track& Track::NoteOn(std::uint32_t delta, std::uint8_t channel, std::uint8_t note, std::uint8_t velocity)
{
    // The channel fills the low four bits; a value above 15 would change the kind of message.
    return Channel(delta, 0x90 | channel, note, velocity);
}

Track& Track::NoteOff(std::uint32_t delta, std::uint8_t channel, std::uint8_t note, std::uint8_t velocity)
{
    return Channel(delta, 0x80 | channel, note, velocity);
}

Track& Track::Program(std::uint32_t delta, std::uint8_t channel, std::uint8_t program)
{
    return Channel(delta, 0xC0 | channel, program);
}

Track& Track::Controller(std::uint32_t delta, std::uint8_t channel, std::uint8_t controller, std::uint8_t value)
{
    return Channel(delta, 0xB0 | channel, controller, value);
}

Track& Track::PitchBend(std::uint32_t delta, std::uint8_t channel, std::uint8_t low, std::uint8_t high)
{
    return Channel(delta, 0xE0 | channel, low, high);
}

Track& Track::Meta(std::uint32_t delta, std::uint8_t type, const Bytes& data)
{
    Delta(delta);
    m_bytes.push_back(0xFF);
    m_bytes.push_back(type);
    auto length = Vlq(static_cast<std::uint32_t>(data.size()));
    m_bytes.insert(m_bytes.end(), length.begin(), length.end());
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    // Running status does not carry across a meta event, so the next channel message has to write
    // its status.
    m_status = 0;
    return *this;
}

Track& Track::Text(std::uint32_t delta, std::uint8_t type, std::string_view text)
{
    return Meta(delta, type, Bytes(text.begin(), text.end()));
}

Track& Track::Tempo(std::uint32_t delta, std::uint32_t microSecondsPerQuarter)
{
    // Three bytes, high byte first: 500000 becomes 07 A1 20. Bits above the lowest 24 are lost.
    return Meta(delta, 0x51,
        { static_cast<std::uint8_t>(microSecondsPerQuarter >> 16), static_cast<std::uint8_t>(microSecondsPerQuarter >> 8),
            static_cast<std::uint8_t>(microSecondsPerQuarter) });
}

Track& Track::SysEx(std::uint32_t delta, const Bytes& data)
{
    Delta(delta);
    m_bytes.push_back(0xF0);
    // The length counts the closing F7 as well, so four data bytes give 5.
    auto length = Vlq(static_cast<std::uint32_t>(data.size() + 1));
    m_bytes.insert(m_bytes.end(), length.begin(), length.end());
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    m_bytes.push_back(0xF7);
    m_status = 0;
    return *this;
}

Track& Track::EndOfTrack(std::uint32_t delta) { return Meta(delta, 0x2F, {}); }

// Leaves m_status alone, so with running status on, a channel message after raw bytes may still
// omit its status.
Track& Track::Raw(std::initializer_list<std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes Chunk(std::string_view id, const Bytes& data)
{
    Bytes out(id.begin(), id.end());
    AppendU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes File::Write() const
{
    Bytes out { 'M', 'T', 'h', 'd' };
    AppendU32(out, headerLength);
    AppendU16(out, format);
    AppendU16(out, trackCount.value_or(static_cast<std::uint16_t>(tracks.size())));
    AppendU16(out, division);
    // A headerLength of 8 adds two zero bytes here. Below 6 nothing is added, but the three fields
    // above are still written in full.
    for (std::uint32_t i = 6; i < headerLength; ++i)
        out.push_back(0);
    for (auto const& track : tracks) {
        auto chunk = Chunk("MTrk", track.bytes());
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}
