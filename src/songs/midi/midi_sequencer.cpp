// The sequencer's clock, loading with the one-time conversion to samples, advancing, seeking and muting.
//
// Sections: Loading, Playing, Time and seeking, Muting.

#include "songs/midi/midi_sequencer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kLatestSample = std::numeric_limits<int>::max();

bool IsTempo(const MidiEvent& event) { return event.midiMetaEvent == MidiMetaEvent::Tempo; }

double TempoBeatsPerMinute(const MidiEvent& event)
{
    return static_cast<double>(MidiHelper::MicroSecondsPerMinute) / event.TempoValue();
}

}

MidiSequencer::MidiSequencer(int aSampleRate) : sampleRate(aSampleRate) { }

// ---- Loading ----

bool MidiSequencer::LoadMidi(std::span<const std::uint8_t> aStream)
{
    if (playing)
        return false;
    auto midi = MidiFile::Read(aStream);
    if (!midi)
        return false;
    return LoadMidi(std::make_shared<MidiFile>(midi.release_value()));
}

bool MidiSequencer::LoadMidi(std::string_view file)
{
    if (playing)
        return false;
    auto midi = MidiFile::Read(file);
    if (!midi)
        return false;
    return LoadMidi(std::make_shared<MidiFile>(midi.release_value()));
}

bool MidiSequencer::LoadMidi(std::shared_ptr<MidiFile> midi)
{
    if (playing || !midi)
        return false;
    if (!midi->SequencerReady()) {
        if (!ConvertToSamples(*midi))
            return false;
        eventIndex = 0;
    } else if (midi->Tracks().empty()) {
        return false;
    }
    _MidiFile = std::move(midi);
    blockList.clear();
    return true;
}

// Each delta is converted to samples with the tempo in force before its event and truncated by itself, so
// absolute times are sums of truncated deltas. The times are summed once without being stored first, so
// that a file the sequencer refuses is left in ticks rather than half converted.
bool MidiSequencer::ConvertToSamples(MidiFile& midi) const
{
    const int ticksPerQuarter = midi.MidiHeader().DeltaTiming;
    if (ticksPerQuarter == 0)
        return false;
    midi.SetBeatsPerMinute(CONSTS::BeatsPerMinute);
    midi.CombineTracks();
    if (midi.Tracks().empty() || midi.Tracks()[0].MidiEvents.empty())
        return false;
    auto& track = midi.Tracks()[0];

    auto walk = [&](bool store) {
        // Seconds per tick, (60 / (BPM x DeltaTiming)), changes only at tempo events.
        double secondsPerTick = 60.0 / (CONSTS::BeatsPerMinute * ticksPerQuarter);
        double absolute = 0;
        for (auto& event : track.MidiEvents) {
            absolute += std::trunc(secondsPerTick * event.deltaTime * sampleRate);
            if (!(absolute <= kLatestSample))
                return false;
            if (store)
                event.deltaTime = absolute;
            if (IsTempo(event))
                secondsPerTick = 60.0 / (TempoBeatsPerMinute(event) * ticksPerQuarter);
        }
        if (store)
            track.TotalTime = absolute;
        return true;
    };
    if (!walk(false))
        return false;
    walk(true);
    midi.SetBeatsPerMinute(CONSTS::BeatsPerMinute);
    midi.SetSequencerReady(true);
    return true;
}

const std::vector<MidiEvent>* MidiSequencer::LoadedEvents() const
{
    if (!_MidiFile || _MidiFile->Tracks().empty())
        return nullptr;
    return &_MidiFile->Tracks()[0].MidiEvents;
}

int MidiSequencer::EndSampleTime() const
{
    if (!LoadedEvents())
        return 0;
    return static_cast<int>(_MidiFile->Tracks()[0].TotalTime);
}

// ---- Playing ----

void MidiSequencer::Play()
{
    auto* events = LoadedEvents();
    if (playing || !events)
        return;
    _MidiFile->SetBeatsPerMinute(CONSTS::BeatsPerMinute);
    eventIndex = 0;
    // A seek made while stopped has already raised its span; playing goes on from the sought position,
    // skipping what lies before it without raising anything but keeping its tempo changes.
    while (eventIndex < events->size() && (*events)[eventIndex].deltaTime < sampleTime) {
        if (IsTempo((*events)[eventIndex]))
            _MidiFile->SetBeatsPerMinute(TempoBeatsPerMinute((*events)[eventIndex]));
        ++eventIndex;
    }
    PlayEvent.Raise();
    playing = true;
}

void MidiSequencer::Stop(bool)
{
    StopEvent.Raise();
    sampleTime = 0;
    playing = false;
}

void MidiSequencer::ProcessFrame(float deltaTime)
{
    ProcessFrame(static_cast<int>(static_cast<float>(sampleRate) * deltaTime));
}

// Handlers run inside the advance and may stop, seek or even load another file; the file whose events
// are being raised is held here so that they stay valid until the last one is raised.
void MidiSequencer::ProcessFrame(int framesperBuffer)
{
    if (!playing || !LoadedEvents())
        return;
    auto midi = _MidiFile;
    auto& events = midi->Tracks()[0].MidiEvents;
    auto raise = [&](std::size_t from, std::size_t to) {
        MidiSequencerEvent batch { std::span(events).subspan(from, to - from) };
        for (auto const& event : batch.Events)
            ProcessMidiEvent(*midi, event);
    };

    if (sampleTime >= EndSampleTime()) {
        // The events at the very end (usually the last note-offs) are raised before the song finishes
        // or starts over, so that no key stays lit.
        raise(std::min(eventIndex, events.size()), events.size());
        eventIndex = events.size();
        sampleTime = 0;
        if (!looping) {
            playing = false;
            FinishedEvent.Raise();
            return;
        }
        midi->SetBeatsPerMinute(CONSTS::BeatsPerMinute);
        eventIndex = 0;
    }

    const std::size_t first = std::min(eventIndex, events.size());
    const double before = static_cast<double>(sampleTime) + framesperBuffer;
    eventIndex = first;
    while (eventIndex < events.size() && events[eventIndex].deltaTime < before)
        ++eventIndex;
    raise(first, eventIndex);
    AdvanceClock(framesperBuffer);
}

void MidiSequencer::IncrementSampleCounter(int framesperBuffer) { AdvanceClock(framesperBuffer); }

void MidiSequencer::AdvanceClock(int amount)
{
    auto next = static_cast<std::int64_t>(sampleTime) + amount;
    sampleTime = static_cast<int>(std::clamp<std::int64_t>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void MidiSequencer::ProcessMidiEvent(MidiFile& midi, const MidiEvent& midiEvent)
{
    if (midiEvent.midiChannelEvent == MidiChannelEvent::None) {
        // The timing was fixed at load; this keeps the reported tempo current.
        if (IsTempo(midiEvent))
            midi.SetBeatsPerMinute(TempoBeatsPerMinute(midiEvent));
        return;
    }
    if (isChannelMuted(midiEvent.channel))
        return;
    int command = midiEvent.channel | (static_cast<int>(midiEvent.midiChannelEvent) * 16);
    ShortMessageEvent.Raise(command, midiEvent.parameter1, midiEvent.parameter2);
    if (midiEvent.midiChannelEvent == MidiChannelEvent::Note_Off)
        NoteOffEvent.Raise(midiEvent.channel, midiEvent.parameter1);
    else if (midiEvent.midiChannelEvent == MidiChannelEvent::Note_On)
        NoteOnEvent.Raise(midiEvent.channel, midiEvent.parameter1, midiEvent.parameter2);
}

// ---- Time and seeking ----

std::chrono::seconds MidiSequencer::Time() const
{
    return std::chrono::seconds(static_cast<int>(static_cast<float>(sampleTime) / static_cast<float>(sampleRate)));
}

std::chrono::seconds MidiSequencer::EndTime() const
{
    return std::chrono::seconds(static_cast<int>(static_cast<float>(EndSampleTime()) / static_cast<float>(sampleRate)));
}

void MidiSequencer::SetTime(std::chrono::duration<double> time)
{
    if (!LoadedEvents())
        return;
    int target = static_cast<int>(time.count() * sampleRate);
    if (target == sampleTime)
        return;
    if (target > sampleTime) {
        SilentProcess(target - sampleTime);
        return;
    }
    sampleTime = 0;
    _MidiFile->SetBeatsPerMinute(CONSTS::BeatsPerMinute);
    eventIndex = 0;
    SilentProcess(target);
}

void MidiSequencer::SilentProcess(int amount)
{
    auto midi = _MidiFile;
    auto& events = midi->Tracks()[0].MidiEvents;
    const double before = static_cast<double>(sampleTime) + amount;
    while (eventIndex < events.size() && events[eventIndex].deltaTime < before) {
        auto const& event = events[eventIndex++];
        if (event.midiChannelEvent != MidiChannelEvent::Note_On)
            ProcessMidiEvent(*midi, event);
    }
    AdvanceClock(amount);
}

// ---- Muting ----

bool MidiSequencer::isChannelMuted(int channel) const
{
    return std::find(blockList.begin(), blockList.end(), static_cast<std::uint8_t>(channel)) != blockList.end();
}

void MidiSequencer::MuteChannel(int channel)
{
    if (channel >= MidiHelper::Min_MidiChannel && channel <= MidiHelper::Max_MidiChannel && !isChannelMuted(channel))
        blockList.push_back(static_cast<std::uint8_t>(channel));
}

void MidiSequencer::UnMuteChannel(int channel)
{
    if (channel >= MidiHelper::Min_MidiChannel && channel <= MidiHelper::Max_MidiChannel)
        std::erase(blockList, static_cast<std::uint8_t>(channel));
}

void MidiSequencer::MuteAllChannels()
{
    blockList.clear();
    for (int channel = MidiHelper::Min_MidiChannel; channel <= MidiHelper::Max_MidiChannel; ++channel)
        blockList.push_back(static_cast<std::uint8_t>(channel));
}

void MidiSequencer::UnMuteAllChannels() { blockList.clear(); }
