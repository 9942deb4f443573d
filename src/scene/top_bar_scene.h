#pragma once
// The bar of icons above the keys: for now the instrument and record icons and the control that hides
// the bar, plus the tab at the left edge that brings the bar back. The bar slides out to the left and
// back in.

#include "platform/engine/geometry.h"

class PianoTopMenuIcons;

namespace engine {
class SceneObject;
}

namespace scene {

PianoTopMenuIcons& BuildTopBar(engine::SceneObject& canvas, engine::Vec2 screen);

}
