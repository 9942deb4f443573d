#pragma once
// The bar of icons above the keyboard. It slides out of view when a full panel takes the screen and
// slides back when the player asks for it. For now it carries the instrument and record icons; the song,
// settings and power icons come with their panels.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

class InstrumentsMenu;
class RecordAndPlayPanel;

namespace engine {
class Animator;
}

class PianoTopMenuIcons : public engine::Component {
public:
    // Scene wiring: the bar's animation player ("PianoTopSlideIn", "PianoTopSlideOut") and the panel
    // its instrument icon opens.
    engine::WeakRef<engine::Animator> anim;
    engine::WeakRef<InstrumentsMenu> instrumentsMenu;
    // The record panel, which the record icon slides in.
    engine::WeakRef<RecordAndPlayPanel> recordAndPlay;

    void SlideIn();
    void SlideOut();
    // Bound to the control that brings the bar back, and to the one that hides it.
    void DisplayPianoTopIcons();
    void HidePianoTopIcons();

    // The instrument icon: the bar makes way for the instrument menu.
    void InstrumentsIconClick();
    // The record icon: the bar makes way for the record panel.
    void RecordClick();
};
