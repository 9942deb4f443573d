#pragma once
// Loading and saving everything the application remembers between runs: the song ratings, the ten tune
// slots and the key-label setting. Every save ends with a flush of the settings store, so what was saved
// survives the application ending the next instant.
//
// Keys: "ratedsongsv9" (the ratings string), "Slot_1" … "Slot_10" (slot names), "SlotSong_1" …
// "SlotSong_10" (tune strings), "KeyLabelsOn" (1 or 0).

#include "tunes/record_notes.h"

#include <optional>
#include <string>

class Prefs {
public:
    static void LoadRateSongsDict();
    // An empty dictionary leaves the stored ratings as they were; the store is flushed either way.
    static void SaveRateSongsDict();

    static void LoadRecordedSlots();
    // Slot numbers outside 1 … 10 still write both keys but change no slot title.
    static void SaveTuneInSlot(int slotno, const std::string& nameOfTune, const Tune& recordedNotes);
    // No tune for a slot never saved, saved empty, or whose stored text is malformed.
    static std::optional<Tune> LoadSong(int slotno);

    static void LoadKeyLabelsSetting();
    static void SaveKeyLabelsSetting();

private:
    static void SaveSong(int slotno, const Tune& sng);
};
