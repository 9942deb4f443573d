/*
 * Moves the icon bar by playing named animations; an icon click plays the sound, slides the bar
 * out, then opens its panel. The weak references are looked up at the moment of use, so a missing
 * target skips only its own step.
 */
#include "core/piano_top_menu_icons.h"

#include "core/audio_effects.h"
#include "keyboard/instruments_menu.h"
#include "platform/engine/animator.h"
#include "tunes/record_and_play_panel.h"

void PianoTopMenuIcons::SlideIn()
{
    if (auto* animator = anim.get())
        animator->Play("PianoTopSlideIn");
}

void PianoTopMenuIcons::SlideOut()
{
    if (auto* animator = anim.get())
        animator->Play("PianoTopSlideOut");
}

void PianoTopMenuIcons::DisplayPianoTopIcons() { SlideIn(); }

void PianoTopMenuIcons::HidePianoTopIcons() { SlideOut(); }

void PianoTopMenuIcons::InstrumentsIconClick()
{
    AudioEffects::PlayIconClick();
    SlideOut();
    if (auto* menu = instrumentsMenu.get())
        menu->SlideIn();
}

void PianoTopMenuIcons::RecordClick()
{
    AudioEffects::PlayIconClick();
    SlideOut();
    if (auto* panel = recordAndPlay.get())
        panel->Display();
}
