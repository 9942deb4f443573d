/*
 * Drives the instrument panel: slide animations, the load behind a pressed button, and the sprites
 * that mark the current choice. The button methods hand a load of InstrumentsAndNotes to one
 * shared Select, which clicks, loads and then redraws the highlight. The menu keeps no selection
 * of its own; it reads the static InstrumentsAndNotes::instrumentselected at each redraw, so a
 * change made while the panel is closed appears when it next slides in.
 */
#include "keyboard/instruments_menu.h"

#include "core/audio_effects.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/widgets/image.h"

using IM = InstrumentsMenu;
using I = INSTRUMENT_SELECTED;

const std::array<IM::ButtonEntry, InstrumentsAndNotes::kInstruments>& InstrumentsMenu::Buttons()
{
    // Rows hold member pointers, not sprite names, so one table serves any menu instance and sees
    // sprite fields assigned after it was built. Row order differs from the enumeration:
    // GrandPiano has value 3 but sits in row 0, so match on the instrument field, never on the
    // index. Leaving out a row still compiles and leaves null member pointers in the last one.
    static const std::array<ButtonEntry, InstrumentsAndNotes::kInstruments> buttons { {
        { "PianoButton", I::GrandPiano, &IM::sp_piano, &IM::sp_piano_sel, &IM::SelectPiano },
        { "JazzGuitarButton", I::JazzGuitar, &IM::sp_jazzguitar, &IM::sp_jazzguitar_sel, &IM::SelectJazzGuitar },
        { "ViolinButton", I::Violin, &IM::sp_violin, &IM::sp_violin_sel, &IM::SelectViolin },
        { "CelloButton", I::Cello, &IM::sp_cello, &IM::sp_cello_sel, &IM::SelectCello },
        { "ClarinetButton", I::Clarinet, &IM::sp_clarinet, &IM::sp_clarinet_sel, &IM::SelectClarinet },
        { "HarpButton", I::Harp, &IM::sp_harp, &IM::sp_harpsel, &IM::SelectHarp },
        { "VoiceButton", I::Voice, &IM::sp_voice, &IM::sp_voicesel, &IM::SelectVoice },
        { "MarimbaButton", I::Marimba, &IM::sp_marimba, &IM::sp_marimba_sel, &IM::SelectMarimba },
        { "AGuitarButton", I::Aguiitar, &IM::sp_aguitar, &IM::sp_aguitar_sel, &IM::SelectAGuitar },
        { "AccordianButton", I::Accordian, &IM::sp_accordian, &IM::sp_accordian_sel, &IM::SelectAccordian },
        { "DrumkitButton", I::Drumkit, &IM::sp_drumkit, &IM::sp_drumkit_sel, &IM::SelectDrumkit },
        { "EGuitarButton", I::Eguitar, &IM::sp_eguitar, &IM::sp_eguitar_sel, &IM::SelectEguitar },
        { "EPianoButton", I::Epiano, &IM::sp_epiano, &IM::sp_epiano_sel, &IM::SelectEpiano },
        { "RockorganButton", I::RockOrgan, &IM::sp_rockorgan, &IM::sp_rockorgan_sel, &IM::SelectRockOrgan },
    } };
    return buttons;
}

void InstrumentsMenu::SlideIn()
{
    if (auto* anim = animator.get())
        anim->Play("InstrumentsPanelSlideIn");
    // Outside the animator check, so the highlight is refreshed even when there is no animation to
    // play.
    HiliteSelectedInstrument();
}

void InstrumentsMenu::SlideOut()
{
    if (auto* anim = animator.get())
        anim->Play("InstrumentsPanelSlideOut");
}

void InstrumentsMenu::Exit()
{
    AudioEffects::PlayIconClick();
    SlideOut();
}

void InstrumentsMenu::Select(void (InstrumentsAndNotes::*load)())
{
    AudioEffects::PlayIconClick();
    // The load is synchronous: the samples are in the table before the highlight moves.
    if (auto* table = instrumentsAndNotes.get())
        (table->*load)();
    // Must follow the load, since it reads the selection as it stands now. Without a sample table
    // the click still sounds and the unchanged selection is redrawn.
    HiliteSelectedInstrument();
}

void InstrumentsMenu::SelectPiano() { Select(&InstrumentsAndNotes::LoadPiano); }
void InstrumentsMenu::SelectJazzGuitar() { Select(&InstrumentsAndNotes::LoadJazzGuitar); }
void InstrumentsMenu::SelectViolin() { Select(&InstrumentsAndNotes::LoadViolin); }
void InstrumentsMenu::SelectCello() { Select(&InstrumentsAndNotes::LoadCello); }
void InstrumentsMenu::SelectClarinet() { Select(&InstrumentsAndNotes::LoadClarinet); }
void InstrumentsMenu::SelectHarp() { Select(&InstrumentsAndNotes::LoadHarp); }
void InstrumentsMenu::SelectVoice() { Select(&InstrumentsAndNotes::LoadVoice); }
void InstrumentsMenu::SelectMarimba() { Select(&InstrumentsAndNotes::LoadMarimba); }
void InstrumentsMenu::SelectAGuitar() { Select(&InstrumentsAndNotes::LoadAGuitar); }
void InstrumentsMenu::SelectAccordian() { Select(&InstrumentsAndNotes::LoadAccordian); }
void InstrumentsMenu::SelectDrumkit() { Select(&InstrumentsAndNotes::LoadDrumkit); }
void InstrumentsMenu::SelectEguitar() { Select(&InstrumentsAndNotes::LoadEguitar); }
void InstrumentsMenu::SelectEpiano() { Select(&InstrumentsAndNotes::LoadEpiano); }
void InstrumentsMenu::SelectRockOrgan() { Select(&InstrumentsAndNotes::LoadRockOrgan); }

void InstrumentsMenu::HiliteSelectedInstrument()
{
    // Visiting all buttons, not just the chosen one, puts the previous choice back to its plain
    // sprite without having to remember it.
    for (const auto& entry : Buttons()) {
        auto* button = engine().Find(entry.buttonName);
        auto* image = button ? button->GetComponent<widgets::Image>() : nullptr;
        // A button that is absent or has no image is passed over, and the rest still update.
        if (!image)
            continue;
        bool selected = InstrumentsAndNotes::instrumentselected == entry.instrument;
        // With Harp selected, its row yields sp_harpsel and the other thirteen their plain
        // sprites.
        image->SetSprite(this->*(selected ? entry.selectedSprite : entry.sprite));
    }
}
