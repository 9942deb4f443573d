#pragma once
// Sample clips by resource name ("Audio/Piano/piano_grand_white24"), decoded once and then served from
// memory, so that switching back to an instrument that was loaded before costs only lookups.

#include "platform/audio/clip.h"

#include <memory>
#include <string_view>

namespace platform::audio {

// The clip for a resource name, resolved with the audio extensions (.wav, .flac, .ogg). A missing file or
// one that is not audio gives nullptr and is logged once with its name or path.
std::shared_ptr<const Clip> LoadClip(std::string_view name);

// Forgets every cached clip (clips still held elsewhere stay valid). The device does this when it closes.
void ClearClipCache();

}
