/*
 * Maps the MIDI kinds to their enumerator names. The returned views point to string literals, so
 * they stay valid for the whole run and may be kept without copying. The texts repeat the
 * enumerators' spelling, underscores included, so renaming one means changing both. Each function
 * also has an answer for a value outside its enum.
 */
#include "songs/midi/midi_enums.h"

std::string_view ToString(MidiChannelEvent kind)
{
    switch (kind) {
    case MidiChannelEvent::None: return "None";
    case MidiChannelEvent::Note_On: return "Note_On";
    case MidiChannelEvent::Note_Off: return "Note_Off";
    case MidiChannelEvent::Note_Aftertouch: return "Note_Aftertouch";
    case MidiChannelEvent::Controller: return "Controller";
    case MidiChannelEvent::Program_Change: return "Program_Change";
    case MidiChannelEvent::Channel_Aftertouch: return "Channel_Aftertouch";
    case MidiChannelEvent::Pitch_Bend: return "Pitch_Bend";
    case MidiChannelEvent::Unknown: return "Unknown";
    }
    // A cast can put any number of the underlying type into the enum; one that no case lists, such
    // as 3, ends here.
    return "Unknown";
}

std::string_view ToString(MidiMetaEvent kind)
{
    switch (kind) {
    case MidiMetaEvent::None: return "None";
    case MidiMetaEvent::Sequence_Number: return "Sequence_Number";
    case MidiMetaEvent::Text_Event: return "Text_Event";
    case MidiMetaEvent::Copyright_Notice: return "Copyright_Notice";
    case MidiMetaEvent::Sequence_Or_Track_Name: return "Sequence_Or_Track_Name";
    case MidiMetaEvent::Instrument_Name: return "Instrument_Name";
    case MidiMetaEvent::Lyric_Text: return "Lyric_Text";
    case MidiMetaEvent::Marker_Text: return "Marker_Text";
    case MidiMetaEvent::Cue_Point: return "Cue_Point";
    case MidiMetaEvent::Midi_Channel_Prefix_Assignment: return "Midi_Channel_Prefix_Assignment";
    case MidiMetaEvent::End_of_Track: return "End_of_Track";
    case MidiMetaEvent::Tempo: return "Tempo";
    case MidiMetaEvent::Smpte_Offset: return "Smpte_Offset";
    case MidiMetaEvent::Time_Signature: return "Time_Signature";
    case MidiMetaEvent::Key_Signature: return "Key_Signature";
    case MidiMetaEvent::Sequencer_Specific_Event: return "Sequencer_Specific_Event";
    case MidiMetaEvent::Unknown: return "Unknown";
    }
    return "Unknown";
}

std::string_view ToString(MidiFormat format)
{
    switch (format) {
    case MidiFormat::SingleTrack: return "SingleTrack";
    case MidiFormat::MultiTrack: return "MultiTrack";
    case MidiFormat::MultiSong: return "MultiSong";
    }
    // There is no Unknown format, so an unlisted value such as 3 also reads as SingleTrack; the
    // text alone does not prove format 0.
    return "SingleTrack";
}

std::string_view ToString(MidiTimeFormat format)
{
    // Anything but FramesPerSecond, an out-of-range value included, is named TicksPerBeat.
    return format == MidiTimeFormat::FramesPerSecond ? "FramesPerSecond" : "TicksPerBeat";
}
