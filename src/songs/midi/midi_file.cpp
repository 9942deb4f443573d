#include "songs/midi/midi_file.h"

#include <algorithm>
#include <bitset>

void MidiFile::SetBeatsPerMinute(double beatsPerMinute)
{
    BPM = beatsPerMinute;
    MPQN = static_cast<std::uint32_t>(MidiHelper::MicroSecondsPerMinute / beatsPerMinute);
}

void MidiFile::SetMicroSecondsPerQuarterNote(std::uint32_t microSeconds)
{
    MPQN = microSeconds;
    BPM = static_cast<double>(MidiHelper::MicroSecondsPerMinute) / microSeconds;
}

namespace {

void AddDistinct(std::vector<std::uint8_t>& into, std::bitset<256>& seen, const std::vector<std::uint8_t>& from)
{
    for (auto program : from) {
        if (!seen.test(program)) {
            seen.set(program);
            into.push_back(program);
        }
    }
}

// A track's place in the merge: its next event and that event's absolute time in ticks.
struct Cursor {
    double time;
    std::size_t track;
    std::size_t index;
};

// The heap keeps the earliest time on top and, at equal times, the lower track, which is the merged order.
struct LaterThan {
    bool operator()(const Cursor& a, const Cursor& b) const { return a.time != b.time ? a.time > b.time : a.track > b.track; }
};

}

// Every track is already in time order, so grouping the events by absolute time and walking the sorted
// distinct times is the same as merging the tracks: earlier time first, lower track first at equal times,
// file order within a track. A heap of one cursor per track does that in O(E log T) without building the
// groups, which keeps the merge to one more copy of the events and nothing per distinct time.
void MidiFile::CombineTracks()
{
    if (tracks.size() <= 1)
        return;

    MidiTrack merged;
    std::bitset<256> seenPrograms, seenDrumPrograms;
    std::size_t eventCount = 0;
    std::uint32_t notesPlayed = 0;
    for (auto const& track : tracks) {
        AddDistinct(merged.Programs, seenPrograms, track.Programs);
        AddDistinct(merged.DrumPrograms, seenDrumPrograms, track.DrumPrograms);
        eventCount += track.EventCount();
        notesPlayed += track.NotesPlayed;
    }
    merged.MidiEvents.reserve(eventCount);

    std::vector<Cursor> heap;
    heap.reserve(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t)
        if (!tracks[t].MidiEvents.empty())
            heap.push_back({ tracks[t].MidiEvents[0].deltaTime, t, 0 });
    std::make_heap(heap.begin(), heap.end(), LaterThan {});

    // The track taken from the heap keeps giving events for as long as they come before every other
    // track's next event (a chord, a run of controllers), without going back through the heap.
    double previousTime = 0;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), LaterThan {});
        Cursor cursor = heap.back();
        heap.pop_back();
        auto& events = tracks[cursor.track].MidiEvents;
        for (;;) {
            auto& event = merged.MidiEvents.emplace_back(events[cursor.index]);
            event.deltaTime = cursor.time - previousTime;
            merged.TotalTime += event.deltaTime;
            previousTime = cursor.time;
            if (++cursor.index == events.size())
                break;
            cursor.time += events[cursor.index].deltaTime;
            if (!heap.empty() && LaterThan {}(cursor, heap.front())) {
                heap.push_back(cursor);
                std::push_heap(heap.begin(), heap.end(), LaterThan {});
                break;
            }
        }
    }
    merged.NotesPlayed = notesPlayed;
    tracks.clear();
    tracks.push_back(std::move(merged));
}

std::vector<const MidiEvent*> MidiFile::getAllMidiEventsofType(
    MidiChannelEvent eventChannelType, MidiMetaEvent eventMetaType) const
{
    std::vector<const MidiEvent*> found;
    for (auto const& track : tracks)
        for (auto const& event : track.MidiEvents)
            if (event.midiChannelEvent == eventChannelType && event.midiMetaEvent == eventMetaType)
                found.push_back(&event);
    return found;
}

std::vector<const MidiEvent*> MidiFile::getAllMidiEventsofType(
    std::uint8_t channel, MidiChannelEvent eventChannelType, MidiMetaEvent eventMetaType) const
{
    std::vector<const MidiEvent*> found;
    for (auto const& track : tracks)
        for (auto const& event : track.MidiEvents)
            if (event.channel == channel && event.midiChannelEvent == eventChannelType
                && event.midiMetaEvent == eventMetaType)
                found.push_back(&event);
    return found;
}
