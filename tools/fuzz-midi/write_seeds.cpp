// Writes the fuzzer's seed corpus into a folder: the test writer's songs, small generated songs, and
// broken variants of them (cut at several points, a byte flipped), so fuzzing starts from both sides of
// every check.

#include "sample_songs.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void Write(const std::filesystem::path& folder, const std::string& name, const smf::Bytes& bytes)
{
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz-midi-seeds FOLDER\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    auto songs = smf::SampleSongs();
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
        songs.push_back({ "small_generated_" + std::to_string(seed), smf::GeneratedSong(60 * seed, static_cast<int>(seed), 2, seed) });
    for (auto const& song : songs) {
        Write(folder, song.name + ".mid", song.bytes);
        for (std::size_t cut : { std::size_t { 13 }, std::size_t { 22 }, song.bytes.size() / 2, song.bytes.size() - 1 }) {
            if (cut < song.bytes.size())
                Write(folder, song.name + "_cut" + std::to_string(cut) + ".mid", smf::Bytes(song.bytes.begin(), song.bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        }
        auto flipped = song.bytes;
        flipped[flipped.size() / 3] ^= 0x80;
        Write(folder, song.name + "_flipped.mid", flipped);
    }
    return 0;
}
