#pragma once
// The instrument menu: a panel over the keyboard offering the fourteen instruments as image buttons.
// Pressing one loads that instrument's samples at once and marks its button as selected; the panel stays
// open until the player leaves it. The highlight is refreshed when the panel slides in and after every
// selection, so it always shows the instrument whose samples are in the table.

#include "keyboard/instruments_and_notes.h"
#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Animator;
}

class InstrumentsMenu : public engine::Component {
public:
    // --- scene wiring: the panel's animation player, the sample table and the buttons' sprites
    engine::WeakRef<engine::Animator> animator;
    engine::WeakRef<InstrumentsAndNotes> instrumentsAndNotes;
    std::string sp_piano, sp_piano_sel;
    std::string sp_jazzguitar, sp_jazzguitar_sel;
    std::string sp_violin, sp_violin_sel;
    std::string sp_cello, sp_cello_sel;
    std::string sp_clarinet, sp_clarinet_sel;
    std::string sp_harp, sp_harpsel;
    std::string sp_voice, sp_voicesel;
    std::string sp_marimba, sp_marimba_sel;
    std::string sp_aguitar, sp_aguitar_sel;
    std::string sp_accordian, sp_accordian_sel;
    std::string sp_drumkit, sp_drumkit_sel;
    std::string sp_eguitar, sp_eguitar_sel;
    std::string sp_epiano, sp_epiano_sel;
    std::string sp_rockorgan, sp_rockorgan_sel;

    // One row per button: its object name, the instrument it stands for and its two sprite fields.
    struct ButtonEntry {
        std::string_view buttonName;
        INSTRUMENT_SELECTED instrument;
        std::string InstrumentsMenu::*sprite;
        std::string InstrumentsMenu::*selectedSprite;
        void (InstrumentsMenu::*select)();
    };
    static const std::array<ButtonEntry, InstrumentsAndNotes::kInstruments>& Buttons();

    void SlideIn();
    void SlideOut();
    // The close button.
    void Exit();

    // --- the fourteen buttons: click, load the instrument, refresh the highlight; the panel stays open
    void SelectPiano();
    void SelectJazzGuitar();
    void SelectViolin();
    void SelectCello();
    void SelectClarinet();
    void SelectHarp();
    void SelectVoice();
    void SelectMarimba();
    void SelectAGuitar();
    void SelectAccordian();
    void SelectDrumkit();
    void SelectEguitar();
    void SelectEpiano();
    void SelectRockOrgan();

    void HiliteSelectedInstrument();

private:
    void Select(void (InstrumentsAndNotes::*load)());
};
