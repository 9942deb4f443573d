/*
 * Maps each instrument to its sample files and fills the table of clips indexed by MIDI note.
 * Awake sizes that table and has to run before any load, since loading writes by index; Start then
 * loads the grand piano. The named load functions all go through Load, which replaces the clips at
 * the white-key notes and records the chosen instrument.
 */
#include "keyboard/instruments_and_notes.h"

#include "keyboard/midi_funcs.h"
#include "platform/audio/clip_cache.h"

namespace {

// A row's position must equal its enumerator's value: SampleName and Name cast the enumerator to
// an index, and FromName casts an index back.
struct InstrumentEntry {
    std::string_view name;
    std::string_view prefix; // folder and file prefix; the sample's white-key index follows
};

// In enumeration order.
constexpr std::array<InstrumentEntry, InstrumentsAndNotes::kInstruments> kInstrumentTable { {
    { "Cello", "Audio/Cello/cello_white" },
    { "Drumkit", "Audio/drumkitfun/drumkitfun_white" },
    { "Clarinet", "Audio/clarinet/clarinet_white" },
    { "GrandPiano", "Audio/Piano/piano_grand_white" },
    { "Violin", "Audio/violin/violin_white" },
    { "JazzGuitar", "Audio/jazzguitar/jazzguitar_white" },
    { "Harp", "Audio/harp/harp_white" },
    { "Voice", "Audio/voice/voice_white" },
    { "Marimba", "Audio/marimba/marimba_white" },
    { "Aguiitar", "Audio/aguitar/aguitar_white" },
    { "Accordian", "Audio/accordian/accordian_white" },
    { "Eguitar", "Audio/eguitar/eguitar_white" },
    { "Epiano", "Audio/epiano/epiano_white" },
    { "RockOrgan", "Audio/rockorgan/rockorgan_white" },
} };

// The voice folder has its own voice samples only for white keys 23 to 41; the keys around them use the
// folder's piano samples.
constexpr std::string_view kVoiceFolderPianoPrefix = "Audio/voice/piano_grand_white";
// Both bounds are inclusive: keys 23 and 41 use voice samples, keys 22 and 42 piano ones.
constexpr int kFirstVoiceSample = 23;
constexpr int kLastVoiceSample = 41;

}

void InstrumentsAndNotes::Awake() { midinote_no.assign(128, nullptr); }

void InstrumentsAndNotes::Start() { LoadPiano(); }

// Joins prefix and key number without padding: GrandPiano with n = 5 gives
// "Audio/Piano/piano_grand_white5". Voice with n = 22 gives "Audio/voice/piano_grand_white22", and
// with n = 23 "Audio/voice/voice_white23".
std::string InstrumentsAndNotes::SampleName(INSTRUMENT_SELECTED instrument, int n)
{
    std::string_view prefix = kInstrumentTable[static_cast<int>(instrument)].prefix;
    if (instrument == INSTRUMENT_SELECTED::Voice && (n < kFirstVoiceSample || n > kLastVoiceSample))
        prefix = kVoiceFolderPianoPrefix;
    return std::string(prefix).append(std::to_string(n));
}

std::string_view InstrumentsAndNotes::Name(INSTRUMENT_SELECTED instrument) { return kInstrumentTable[static_cast<int>(instrument)].name; }

// The match is exact and case-sensitive, so the table's own spellings count, such as "Aguiitar";
// an unknown name gives nullopt.
std::optional<INSTRUMENT_SELECTED> InstrumentsAndNotes::FromName(std::string_view name)
{
    for (int i = 0; i < kInstruments; ++i)
        if (kInstrumentTable[i].name == name)
            return static_cast<INSTRUMENT_SELECTED>(i);
    return std::nullopt;
}

void InstrumentsAndNotes::Load(INSTRUMENT_SELECTED instrument)
{
    // Samples are numbered by white key from 1, while the table is indexed by MIDI note, so
    // WhiteKeyNote must give 0 to 127 for every n here. Entries for other notes keep what they
    // held.
    for (int n = 1; n <= kSamplesPerInstrument; ++n)
        midinote_no[MidiFuncs::WhiteKeyNote(n)] = platform::audio::LoadClip(SampleName(instrument, n));
    instrumentselected = instrument;
}

void InstrumentsAndNotes::LoadPiano() { Load(INSTRUMENT_SELECTED::GrandPiano); }
void InstrumentsAndNotes::LoadCello() { Load(INSTRUMENT_SELECTED::Cello); }
void InstrumentsAndNotes::LoadViolin() { Load(INSTRUMENT_SELECTED::Violin); }
void InstrumentsAndNotes::LoadJazzGuitar() { Load(INSTRUMENT_SELECTED::JazzGuitar); }
void InstrumentsAndNotes::LoadHarp() { Load(INSTRUMENT_SELECTED::Harp); }
void InstrumentsAndNotes::LoadVoice() { Load(INSTRUMENT_SELECTED::Voice); }
void InstrumentsAndNotes::LoadMarimba() { Load(INSTRUMENT_SELECTED::Marimba); }
void InstrumentsAndNotes::LoadAGuitar() { Load(INSTRUMENT_SELECTED::Aguiitar); }
void InstrumentsAndNotes::LoadAccordian() { Load(INSTRUMENT_SELECTED::Accordian); }
void InstrumentsAndNotes::LoadEguitar() { Load(INSTRUMENT_SELECTED::Eguitar); }
void InstrumentsAndNotes::LoadEpiano() { Load(INSTRUMENT_SELECTED::Epiano); }
void InstrumentsAndNotes::LoadDrumkit() { Load(INSTRUMENT_SELECTED::Drumkit); }
void InstrumentsAndNotes::LoadClarinet() { Load(INSTRUMENT_SELECTED::Clarinet); }
void InstrumentsAndNotes::LoadRockOrgan() { Load(INSTRUMENT_SELECTED::RockOrgan); }
