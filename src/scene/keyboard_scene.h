#pragma once
// The keyboard's scene content: the scroll view with the 88 keys and their labels, the information
// panel, the mini keyboard with its slider and resize buttons, the sample table and the voice manager
// with its voice container and template, and the sprites that draw them.

#include "platform/engine/geometry.h"

class InstrumentsAndNotes;
class Keyboard;
class MiniKeys;
class PianoKeysAudio;

namespace engine {
class SceneObject;
}

namespace scene {

// What other parts of the scene wire themselves to.
struct KeyboardParts {
    Keyboard* keyboard;
    MiniKeys* miniKeys;
    PianoKeysAudio* pianoKeysAudio;
    InstrumentsAndNotes* instrumentsAndNotes;
};

KeyboardParts BuildKeyboard(engine::SceneObject& canvas, engine::Vec2 screen);

}
