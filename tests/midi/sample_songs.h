#pragma once
// Songs written with the test writer: small files that between them use every kind the reader knows,
// and generated songs of any size shaped like real multi-track songs (chords, running status, controllers,
// pitch bends, tempo changes), for the cross-check, the benchmark and the fuzzer's seeds.

#include "smf_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace smf {

struct NamedSong {
    std::string name;
    Bytes bytes;
};

// The small hand-made songs.
std::vector<NamedSong> SampleSongs();

// A deterministic song of about `events` events spread over a tempo track and `tracks` instrument
// tracks; `tempoChanges` tempo events are spread over the song.
Bytes GeneratedSong(std::size_t events, int tracks, int tempoChanges, std::uint32_t seed);

}
