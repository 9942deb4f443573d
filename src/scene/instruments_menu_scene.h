#pragma once
// The instrument menu's panel over the keys: a title, the fourteen instrument tiles in two rows of
// seven, a close button, and the slide clips. Every tile is drawn by code: a colour of its own with the
// instrument's name, and a bright gold-framed variant when selected. The panel starts hidden.

#include "platform/engine/geometry.h"

class InstrumentsAndNotes;
class InstrumentsMenu;

namespace engine {
class SceneObject;
}

namespace scene {

InstrumentsMenu& BuildInstrumentsMenu(engine::SceneObject& canvas, engine::Vec2 screen, InstrumentsAndNotes& instrumentsAndNotes);

}
