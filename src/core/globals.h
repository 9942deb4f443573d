#pragma once
// Settings shared across panels, as static fields.

#include <array>
#include <string>

class Globals {
public:
    static inline float currentInstrumentVolume { 1.0f };
    static inline float songPlayTempo { 1.0f };
    static inline bool songPlayAlongStepThru { false };
    static inline bool keyLabelsOn { false };
    // tuneSlot1 … tuneSlot10, indexed by slot number - 1.
    static inline std::array<std::string, 10> tuneSlot { "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty" };
};
