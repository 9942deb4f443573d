#pragma once
// A small Standard MIDI File writer for tests, benchmarks and the fuzzer's seed corpus. It writes exactly
// the bytes it is told to (running status when asked, raw bytes for broken files), so a test states the
// file it reads in a few lines.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace smf {

using Bytes = std::vector<std::uint8_t>;

// A variable-length quantity: seven bits per byte, most significant first.
Bytes Vlq(std::uint32_t value);

class Track {
public:
    // With running status on, a channel message whose status equals the previous one omits it.
    explicit Track(bool runningStatus = false) : m_runningStatus(runningStatus) { }

    Track& Channel(std::uint32_t delta, std::uint8_t status, std::uint8_t data1, std::optional<std::uint8_t> data2 = {});
    Track& NoteOn(std::uint32_t delta, std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);
    Track& NoteOff(std::uint32_t delta, std::uint8_t channel, std::uint8_t note, std::uint8_t velocity = 64);
    Track& Program(std::uint32_t delta, std::uint8_t channel, std::uint8_t program);
    Track& Controller(std::uint32_t delta, std::uint8_t channel, std::uint8_t controller, std::uint8_t value);
    Track& PitchBend(std::uint32_t delta, std::uint8_t channel, std::uint8_t low, std::uint8_t high);
    Track& Meta(std::uint32_t delta, std::uint8_t type, const Bytes& data);
    Track& Text(std::uint32_t delta, std::uint8_t type, std::string_view text);
    Track& Tempo(std::uint32_t delta, std::uint32_t microSecondsPerQuarter);
    Track& SysEx(std::uint32_t delta, const Bytes& data);
    Track& EndOfTrack(std::uint32_t delta = 0);
    // Bytes appended as they are, for malformed tracks.
    Track& Raw(std::initializer_list<std::uint8_t> bytes);

    const Bytes& bytes() const { return m_bytes; }

private:
    Track& Delta(std::uint32_t delta);

    Bytes m_bytes;
    bool m_runningStatus;
    std::uint8_t m_status { 0 };
};

struct File {
    std::uint16_t format { 1 };
    std::uint16_t division { 480 };
    std::vector<Track> tracks;
    // Header fields written instead of the true ones, for malformed headers.
    std::optional<std::uint16_t> trackCount;
    std::uint32_t headerLength { 6 };

    Bytes Write() const;
};

// A chunk with any identifier and data, for files with foreign chunks.
Bytes Chunk(std::string_view id, const Bytes& data);

}
