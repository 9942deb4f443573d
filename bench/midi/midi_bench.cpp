// MIDI reading, merging and sequencing, side by side with libsmf reading the same bytes.
//
// Sections:
//   1. Allocation accounting (global operator new), for peak memory and allocations per advance
//   2. The songs: one of about a million events, a set of small songs, and a scaling series
//   3. Reading, and reading + merging + converting to samples, against libsmf's load and merged iteration
//   4. Linear time: the scaling series for both readers
//   5. Peak memory per event while a song is read and converted
//   6. The sequencer's advance on a dense song

#include "sample_songs.h"
#include "songs/midi/midi_sequencer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <smf.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

// ---- 1. Allocation accounting ----

namespace {
std::atomic<std::size_t> g_liveBytes { 0 };
std::atomic<std::size_t> g_peakBytes { 0 };
std::atomic<std::size_t> g_allocations { 0 };

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    auto live = g_liveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    auto peak = g_peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) { }
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    g_liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

// ---- 2. The songs ----

struct Song {
    smf::Bytes bytes;
    std::size_t events;
};

Song MakeSong(std::size_t events, int tracks, int tempoChanges, std::uint32_t seed)
{
    Song song { smf::GeneratedSong(events, tracks, tempoChanges, seed), 0 };
    auto file = MidiFile::Read(song.bytes);
    for (auto const& track : file.value().Tracks())
        song.events += track.EventCount();
    return song;
}

// Sixteen instrument tracks and a tempo change every few bars, like a long arranged song.
const Song& LargeSong()
{
    static const Song song = MakeSong(1'000'000, 16, 400, 1);
    return song;
}

// Twenty songs of a few minutes each: 8 tracks, 6000 events, a dozen tempo changes.
const std::vector<Song>& SmallSongs()
{
    static const std::vector<Song> songs = [] {
        std::vector<Song> all;
        for (std::uint32_t seed = 1; seed <= 20; ++seed)
            all.push_back(MakeSong(6000, 8, 12, seed));
        return all;
    }();
    return songs;
}

// Tempo changes grow with the song (one per 2500 events), as in real long songs.
const Song& ScalingSong(std::size_t events)
{
    static std::map<std::size_t, Song> songs;
    auto found = songs.find(events);
    if (found == songs.end())
        found = songs.emplace(events, MakeSong(events, 16, static_cast<int>(events / 2500), 2)).first;
    return found->second;
}

void Report(benchmark::State& state, std::size_t bytes, std::size_t events)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * events));
}

// ---- 3. Reading and reading + merging + converting, against libsmf ----

void ReadOnly(const Song& song)
{
    auto file = MidiFile::Read(song.bytes);
    benchmark::DoNotOptimize(file.value().Tracks().data());
}

void ReadMergeConvert(const Song& song)
{
    auto file = MidiFile::Read(song.bytes);
    MidiSequencer sequencer(44100);
    if (!sequencer.LoadMidi(std::make_shared<MidiFile>(file.release_value())))
        std::abort();
    benchmark::DoNotOptimize(sequencer.EndSampleTime());
}

void LibsmfLoad(const Song& song)
{
    smf_t* smf = smf_load_from_memory(song.bytes.data(), static_cast<int>(song.bytes.size()));
    if (!smf)
        std::abort();
    smf_delete(smf);
}

// libsmf's merged view: every event of every track in time order, with its time in seconds.
void LibsmfLoadIterate(const Song& song)
{
    smf_t* smf = smf_load_from_memory(song.bytes.data(), static_cast<int>(song.bytes.size()));
    if (!smf)
        std::abort();
    double last = 0;
    while (smf_event_t* event = smf_get_next_event(smf))
        last = event->time_seconds;
    benchmark::DoNotOptimize(last);
    smf_delete(smf);
}

template<void (*Work)(const Song&)>
void OnLarge(benchmark::State& state)
{
    auto const& song = LargeSong();
    for (auto _ : state)
        Work(song);
    Report(state, song.bytes.size(), song.events);
}

template<void (*Work)(const Song&)>
void OnSmall(benchmark::State& state)
{
    auto const& songs = SmallSongs();
    std::size_t bytes = 0, events = 0;
    for (auto const& song : songs) {
        bytes += song.bytes.size();
        events += song.events;
    }
    for (auto _ : state)
        for (auto const& song : songs)
            Work(song);
    Report(state, bytes, events);
}

BENCHMARK(OnLarge<ReadOnly>)->Name("Large/Read")->Unit(benchmark::kMillisecond);
BENCHMARK(OnLarge<LibsmfLoad>)->Name("Large/libsmf_Load")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OnLarge<ReadMergeConvert>)->Name("Large/ReadMergeConvert")->Unit(benchmark::kMillisecond);
BENCHMARK(OnLarge<LibsmfLoadIterate>)->Name("Large/libsmf_LoadIterate")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OnSmall<ReadOnly>)->Name("Small/Read")->Unit(benchmark::kMillisecond);
BENCHMARK(OnSmall<LibsmfLoad>)->Name("Small/libsmf_Load")->Unit(benchmark::kMillisecond);
BENCHMARK(OnSmall<ReadMergeConvert>)->Name("Small/ReadMergeConvert")->Unit(benchmark::kMillisecond);
BENCHMARK(OnSmall<LibsmfLoadIterate>)->Name("Small/libsmf_LoadIterate")->Unit(benchmark::kMillisecond);

// ---- 4. Linear time ----

template<void (*Work)(const Song&)>
void Scaling(benchmark::State& state)
{
    auto const& song = ScalingSong(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        Work(song);
    Report(state, song.bytes.size(), song.events);
    state.SetComplexityN(static_cast<std::int64_t>(song.events));
}

BENCHMARK(Scaling<ReadMergeConvert>)->Name("Scaling/ReadMergeConvert")->Arg(125'000)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(Scaling<LibsmfLoadIterate>)->Name("Scaling/libsmf_LoadIterate")->Arg(125'000)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// ---- 5. Peak memory per event ----

void PeakMemory(benchmark::State& state)
{
    auto const& song = LargeSong();
    double peakPerEvent = 0;
    for (auto _ : state) {
        auto before = g_liveBytes.load();
        g_peakBytes.store(before);
        ReadMergeConvert(song);
        peakPerEvent = static_cast<double>(g_peakBytes.load() - before) / static_cast<double>(song.events);
    }
    state.counters["peak_bytes_per_event"] = peakPerEvent;
    state.counters["file_bytes_per_event"] = static_cast<double>(song.bytes.size()) / static_cast<double>(song.events);
    state.counters["events"] = static_cast<double>(song.events);
}
BENCHMARK(PeakMemory)->Name("Large/PeakMemory")->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- 6. The sequencer's advance ----

// A dense song: 16 tracks of chords, loaded once and played over and over in 60 Hz advances, with note
// handlers subscribed the way the song player subscribes them.
void SequencerAdvance(benchmark::State& state)
{
    auto const& song = LargeSong();
    MidiSequencer sequencer(44100);
    if (!sequencer.LoadMidi(song.bytes))
        std::abort();
    long long callbacks = 0;
    sequencer.NoteOnEvent.Subscribe([&](int, int, int) { ++callbacks; });
    sequencer.NoteOffEvent.Subscribe([&](int, int) { ++callbacks; });
    sequencer.Play();
    auto allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        if (!sequencer.isPlaying())
            sequencer.Play();
        sequencer.ProcessFrame(735);
    }
    auto frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_advance"] = static_cast<double>(g_allocations.load() - allocationsBefore) / frames;
    state.counters["callbacks_per_advance"] = static_cast<double>(callbacks) / frames;
    state.counters["song_seconds"] = sequencer.EndTime().count();
}
BENCHMARK(SequencerAdvance)->Name("Sequencer/ProcessFrame735");

}

BENCHMARK_MAIN();
