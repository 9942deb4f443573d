/*
 * Works out an event's meaning from its few stored fields each time it is asked, and changes
 * nothing in the event. Parameters decides on the channel kind first and looks at the meta kind
 * only when the channel kind is None or Unknown; for a tempo it relies on TempoValue. Slots that a
 * kind does not fill stay empty. Texts and byte arrays are handed out as views, so the bytes
 * behind data must outlive the result.
 */
#include "songs/midi/midi_event.h"

ControllerType MidiEvent::GetControllerType() const
{
    if (midiChannelEvent != MidiChannelEvent::Controller)
        return ControllerType::None;
    // Only these numbers are told apart; others, DamperPedal's 64 included, come back as Unknown,
    // and parameter1 still holds the number.
    switch (parameter1) {
    case 1: return ControllerType::Modulation;
    case 6: return ControllerType::DataEntry;
    case 7: return ControllerType::MainVolume;
    case 10: return ControllerType::Pan;
    case 38: return ControllerType::DataEntryLSB;
    case 100: return ControllerType::RegisteredParameterLSB;
    case 101: return ControllerType::RegisteredParameterMSB;
    case 121: return ControllerType::ResetControllers;
    case 123: return ControllerType::AllNotesOff;
    default: return ControllerType::Unknown;
    }
}

std::uint32_t MidiEvent::TempoValue() const
{
    // 0 means there is no usable tempo, so check for it before dividing.
    if (midiMetaEvent != MidiMetaEvent::Tempo || dataSize < 3)
        return 0;
    // Three bytes, highest first: 07 A1 20 is 7 * 65536 + 161 * 256 + 32 = 500000.
    return (std::uint32_t { data[0] } << 16) | (std::uint32_t { data[1] } << 8) | data[2];
}

MidiParameters MidiEvent::Parameters() const
{
    MidiParameters slots;
    auto text = std::string_view(reinterpret_cast<const char*>(data), dataSize);
    switch (midiChannelEvent) {
    case MidiChannelEvent::Note_On:
    case MidiChannelEvent::Note_Off:
    case MidiChannelEvent::Controller:
        slots = { channel, parameter1, parameter2, {}, {} };
        return slots;
    case MidiChannelEvent::Program_Change:
        slots[0] = channel;
        slots[1] = parameter1;
        return slots;
    case MidiChannelEvent::Note_Aftertouch:
    case MidiChannelEvent::Channel_Aftertouch:
        slots[0] = channel;
        return slots;
    case MidiChannelEvent::Pitch_Bend:
        slots[0] = channel;
        // parameter1 holds the low seven bits and parameter2 the high seven. With parameter2 at 64
        // and parameter1 at 0 the sum is 8192, giving 0.0; both at 0 give -1.0, and both at 127
        // give just under 1.0.
        slots[1] = ((parameter2 * 128.0 + parameter1) - 8192.0) / 8192.0;
        return slots;
    case MidiChannelEvent::None:
    case MidiChannelEvent::Unknown:
        break;
    }
    switch (midiMetaEvent) {
    case MidiMetaEvent::Text_Event:
    case MidiMetaEvent::Copyright_Notice:
    case MidiMetaEvent::Sequence_Or_Track_Name:
        slots[0] = parameter1;
        slots[1] = text;
        break;
    case MidiMetaEvent::Instrument_Name:
    case MidiMetaEvent::Lyric_Text:
    case MidiMetaEvent::Marker_Text:
    case MidiMetaEvent::Cue_Point:
        slots[0] = text;
        break;
    case MidiMetaEvent::Midi_Channel_Prefix_Assignment:
        slots[0] = parameter1;
        slots[1] = data[0];
        break;
    case MidiMetaEvent::Tempo:
        slots[0] = TempoValue();
        // Slot 4 holds the declared length, which is kept apart from dataSize, the number of bytes
        // stored.
        slots[4] = metaLength;
        break;
    case MidiMetaEvent::Smpte_Offset:
    case MidiMetaEvent::Time_Signature:
    case MidiMetaEvent::Key_Signature:
        for (std::uint32_t i = 0; i < dataSize; ++i)
            slots[i] = data[i];
        break;
    case MidiMetaEvent::Sequencer_Specific_Event:
        slots[0] = Data();
        slots[4] = metaLength;
        break;
    default:
        break;
    }
    return slots;
}
