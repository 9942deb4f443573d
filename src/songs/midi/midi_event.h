#pragma once
// One event of a MIDI track: a channel message, a meta event or a system-exclusive message, with its
// time (whose unit changes as the file goes through merging and the sequencer's conversion).

#include "songs/midi/midi_enums.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

// One slot of an event's parameters: empty, a byte, an unsigned 32-bit number, a double (pitch bend),
// a text or a byte array. Texts and byte arrays view bytes owned by the event's MidiFile.
using MidiParameter = std::variant<std::monostate, std::uint8_t, std::uint32_t, double, std::string_view,
    std::span<const std::uint8_t>>;
using MidiParameters = std::array<MidiParameter, 5>;

// Kept at 32 bytes: a song of a million events lives in memory twice while its tracks are merged, so the
// size of this struct is most of the reader's memory. The parameter slots are therefore not stored but
// derived on demand from the kind, the data bytes and the meta event's data.
struct MidiEvent {
    double deltaTime { 0 };
    MidiMetaEvent midiMetaEvent { MidiMetaEvent::None };
    MidiChannelEvent midiChannelEvent { MidiChannelEvent::None };
    std::uint8_t parameter1 { 0 };
    std::uint8_t parameter2 { 0 };
    std::uint8_t channel { 0 };
    // A meta event's declared data length, as a byte (the length slot of tempo and sequencer events).
    std::uint8_t metaLength { 0 };
    // The meta event's stored data bytes, owned by the MidiFile the event was read into.
    std::uint32_t dataSize { 0 };
    const std::uint8_t* data { nullptr };

    bool isMetaEvent() const { return midiChannelEvent == MidiChannelEvent::None; }
    bool isChannelEvent() const { return midiMetaEvent == MidiMetaEvent::None; }
    ControllerType GetControllerType() const;

    // The five parameter slots, filled per kind as the reader defines them.
    MidiParameters Parameters() const;

    // A tempo event's microseconds per quarter note (its first parameter slot).
    std::uint32_t TempoValue() const;
    std::span<const std::uint8_t> Data() const { return { data, dataSize }; }
};
