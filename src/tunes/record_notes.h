#pragma once
// One recorded key event of a tune, and the tune itself: event index (recording order) to event.

#include <map>

struct RecordNotes {
    int notevent { 0 }; // 1 key pressed, 0 key released
    int midinoteno { 0 };
    float eventtime { 0.0f }; // seconds from the start of the tune

    bool operator==(const RecordNotes&) const = default;
};

using Tune = std::map<int, RecordNotes>;
