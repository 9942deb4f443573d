/*
 * Supplies the shared numbers for MIDI data. A MidiEvent carries both a MidiChannelEvent and a
 * MidiMetaEvent, and it tells a meta event by the None of the first and a channel event by the
 * None of the second. The values are written out, so reordering the enumerators changes nothing,
 * but renumbering them does.
 */
#pragma once
// The kinds a MIDI file's events, header and controllers take, with the values the rest of the app
// stores and compares, and the MIDI value ranges every song part shares.

#include <cstdint>
#include <string_view>

// The real kinds equal the upper four bits of a MIDI status byte: 0x93 >> 4 is 9, a Note_On, with
// channel 3 in the lower four. None and Unknown lie far above 15, so no status byte can produce
// them.
enum class MidiChannelEvent : std::int32_t {
    None = 2147483647,
    Note_On = 9,
    Note_Off = 8,
    Note_Aftertouch = 10,
    Controller = 11,
    Program_Change = 12,
    Channel_Aftertouch = 13,
    Pitch_Bend = 14,
    Unknown = 2147483646,
};

// These are consecutive numbers, not the type bytes of a MIDI file: a tempo event is 0x51 in the
// file and 11 here, so a type byte has to be translated, not cast.
enum class MidiMetaEvent : std::int32_t {
    None = 0,
    Sequence_Number = 1,
    Text_Event = 2,
    Copyright_Notice = 3,
    Sequence_Or_Track_Name = 4,
    Instrument_Name = 5,
    Lyric_Text = 6,
    Marker_Text = 7,
    Cue_Point = 8,
    Midi_Channel_Prefix_Assignment = 9,
    End_of_Track = 10,
    Tempo = 11,
    Smpte_Offset = 12,
    Time_Signature = 13,
    Key_Signature = 14,
    Sequencer_Specific_Event = 15,
    Unknown = 16,
};

enum class MidiFormat : std::int32_t { SingleTrack = 0, MultiTrack = 1, MultiSong = 2 };

enum class MidiTimeFormat : std::int32_t { TicksPerBeat = 0, FramesPerSecond = 1 };

// Control-change numbers as MIDI 1.0 assigns them.
enum class ControllerType : std::int32_t {
    None = 2147483647,
    Unknown = 2147483646,
    BankSelect = 0,
    Modulation = 1,
    BreathController = 2,
    FootController = 4,
    PortamentoTime = 5,
    DataEntry = 6,
    MainVolume = 7,
    Balance = 8,
    Pan = 10,
    ExpressionController = 11,
    EffectControl1 = 12,
    EffectControl2 = 13,
    GeneralPurposeController1 = 16,
    GeneralPurposeController2 = 17,
    GeneralPurposeController3 = 18,
    GeneralPurposeController4 = 19,
    // From here to EffectControl2LSB each entry is its coarse controller plus 32, such as
    // MainVolume 7 and MainVolumeLSB 39; together the two carry a 14-bit value.
    BankSelectLSB = 32,
    ModulationLSB = 33,
    BreathControllerLSB = 34,
    FootControllerLSB = 36,
    PortamentoTimeLSB = 37,
    DataEntryLSB = 38,
    MainVolumeLSB = 39,
    BalanceLSB = 40,
    PanLSB = 42,
    ExpressionControllerLSB = 43,
    EffectControl1LSB = 44,
    EffectControl2LSB = 45,
    DamperPedal = 64,
    Portamento = 65,
    Sostenuto = 66,
    SoftPedal = 67,
    LegatoFootswitch = 68,
    Hold2 = 69,
    SoundController1 = 70,
    SoundController2 = 71,
    SoundController3 = 72,
    SoundController4 = 73,
    SoundController5 = 74,
    SoundController6 = 75,
    SoundController7 = 76,
    SoundController8 = 77,
    SoundController9 = 78,
    SoundController10 = 79,
    GeneralPurposeController5 = 80,
    GeneralPurposeController6 = 81,
    GeneralPurposeController7 = 82,
    GeneralPurposeController8 = 83,
    PortamentoControl = 84,
    Effects1Depth = 91,
    Effects2Depth = 92,
    Effects3Depth = 93,
    Effects4Depth = 94,
    Effects5Depth = 95,
    DataIncrement = 96,
    DataDecrement = 97,
    // Numbers 98 to 101 choose the parameter that DataEntry, DataIncrement and DataDecrement then
    // act on.
    NonRegisteredParameteLSB = 98,
    NonRegisteredParameteMSB = 99,
    RegisteredParameterLSB = 100,
    RegisteredParameterMSB = 101,
    AllSoundOff = 120,
    ResetControllers = 121,
    AllNotesOff = 123,
    OmniModeOff = 124,
    OmniModeOn = 125,
};

struct MidiHelper {
    // Divided by a tempo event's microseconds per quarter note, this gives quarter notes per
    // minute: 60000000 / 500000 = 120.
    static constexpr std::uint32_t MicroSecondsPerMinute = 60000000;
    static constexpr int Max_MidiChannel = 15;
    static constexpr int Min_MidiChannel = 0;
    // Channels count from 0, so 9 is what musicians call channel 10, the General MIDI drum
    // channel.
    static constexpr int Drum_Channel = 9;
    // MIDI data bytes have seven bits, hence 127 as the upper limit here and below.
    static constexpr std::uint8_t Max_NoteNumber = 127;
    static constexpr std::uint8_t Min_NoteNumber = 0;
    static constexpr std::uint8_t Max_Velocity = 127;
    static constexpr std::uint8_t Min_Velocity = 0;
    static constexpr std::uint8_t Max_Controller = 127;
    static constexpr std::uint8_t Min_Controller = 0;
    static constexpr std::uint8_t Max_GenericParameter = 127;
    static constexpr std::uint8_t Min_GenericParameter = 0;
};

// Names of the kinds as written above, for diagnostics and the inspector's output.
std::string_view ToString(MidiChannelEvent kind);
std::string_view ToString(MidiMetaEvent kind);
std::string_view ToString(MidiFormat format);
std::string_view ToString(MidiTimeFormat format);
