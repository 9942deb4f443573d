#pragma once
// The sample table: for the selected instrument, one sample clip per white key, indexed by MIDI note
// number, and the loads of the fourteen instruments from the sample library.

#include "platform/audio/clip.h"
#include "platform/engine/component.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class INSTRUMENT_SELECTED {
    Cello = 0,
    Drumkit = 1,
    Clarinet = 2,
    GrandPiano = 3,
    Violin = 4,
    JazzGuitar = 5,
    Harp = 6,
    Voice = 7,
    Marimba = 8,
    Aguiitar = 9,
    Accordian = 10,
    Eguitar = 11,
    Epiano = 12,
    RockOrgan = 13,
};

class InstrumentsAndNotes : public engine::Component {
public:
    static constexpr int kInstruments = 14;
    static constexpr int kSamplesPerInstrument = 52;

    // Indexed by MIDI note number; only the 52 white-key entries are ever filled.
    std::vector<std::shared_ptr<const platform::audio::Clip>> midinote_no;
    static inline INSTRUMENT_SELECTED instrumentselected { INSTRUMENT_SELECTED::GrandPiano };

    void Awake() override;
    void Start() override;

    void LoadPiano();
    void LoadCello();
    void LoadViolin();
    void LoadJazzGuitar();
    void LoadHarp();
    void LoadVoice();
    void LoadMarimba();
    void LoadAGuitar();
    void LoadAccordian();
    void LoadEguitar();
    void LoadEpiano();
    void LoadDrumkit();
    void LoadClarinet();
    void LoadRockOrgan();
    // The load operation of any instrument (the instrument menu and automation choose by value).
    void Load(INSTRUMENT_SELECTED instrument);

    // The resource name of an instrument's sample n (1 to 52), e.g. "Audio/Piano/piano_grand_white24".
    static std::string SampleName(INSTRUMENT_SELECTED instrument, int n);
    // The enumeration's names as written ("GrandPiano", "Aguiitar"), and back.
    static std::string_view Name(INSTRUMENT_SELECTED instrument);
    static std::optional<INSTRUMENT_SELECTED> FromName(std::string_view name);
};
