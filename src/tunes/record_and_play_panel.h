#pragma once
// The record panel: records what is played on the keyboard as the current tune and plays tunes back.
// The keyboard's touch handlers append events to recordedNotes while recordStatus is recording.

#include "platform/engine/component.h"
#include "tunes/record_notes.h"

class RecordAndPlayPanel : public engine::Component {
public:
    enum class RecordStatus { recording = 0, stopped = 1, playback = 2 };

    Tune recordedNotes;
    RecordStatus recordStatus { RecordStatus::stopped };
    float starttime { 0 };
    float currenttime { 0 };
    int eventctr { 0 };
    int playBackEventCtr { 0 };
    int playBackTuneLength { 0 };
};
