// Writes the demo catalogue: one Standard MIDI File per song and catalogue.json, the song table's items
// in DynamoDB attribute-value JSON with MidiFileLink holding the file name (the seeding script puts the
// static server's address in front of it).
//
//   tastivo-demo-songs --out DIR

#include "notation.h"
#include "smf_writer.h"
#include "songs.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace demo_songs;

// Each hand becomes a track on its own channel, numbered from 0 in the order of song.hands, and
// the tempo changes of all hands go into one list. The first hand is played louder, 96 against 72.
SmfSong ToSmf(const DemoSong& song)
{
    SmfSong smf;
    smf.title = song.title;
    smf.numerator = song.numerator;
    smf.denominator = song.denominator;
    int channel = 0;
    for (const auto& hand : song.hands) {
        ParsedVoice voice = ParseVoice(hand.notes, smf.division, channel == 0 ? 96 : 72);
        smf.tempo.insert(smf.tempo.end(), voice.tempo.begin(), voice.tempo.end());
        smf.tracks.push_back({ hand.name, channel++, 0, std::move(voice.notes) });
    }
    // Without a tempo event at tick 0 a player would begin at the MIDI default of 120. A T token
    // ahead of the first note already lands on tick 0, and then song.bpm is left out.
    bool tempo_at_start = std::any_of(smf.tempo.begin(), smf.tempo.end(), [](const TempoChange& t) { return t.tick == 0; });
    if (!tempo_at_start)
        smf.tempo.insert(smf.tempo.begin(), { 0, song.bpm });
    return smf;
}

// DynamoDB JSON wraps each value in a type tag and writes numbers as strings, so 412 plays become
// {"N": "412"}. The date is passed on as the catalogue spells it.
nlohmann::json TableItem(const DemoSong& song)
{
    auto text = [](const std::string& value) { return nlohmann::json { { "S", value } }; };
    auto number = [](int value) { return nlohmann::json { { "N", std::to_string(value) } }; };
    return {
        { "id", text(song.id) },
        { "SongTitle", text(song.title) },
        { "SongDesc", text(song.description) },
        { "Category", text(song.category) },
        { "DateSubmitted", text(song.date) },
        { "MidiFileLink", text(song.file) },
        { "NoStreams", number(song.plays) },
        { "RatesNo", number(song.votes) },
        { "RatingTotal", number(song.stars) },
        { "Credits", number(song.credits) },
        { "Visible", { { "BOOL", song.visible } } },
    };
}

// Binary mode keeps Windows from expanding 0x0A bytes into line ends, which would corrupt a MIDI
// file. If the open fails, the write does nothing and the stream tests false.
bool WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}

int main(int argc, char** argv)
{
    CLI::App app { "Writes the demo songs as Standard MIDI Files and their table items as JSON" };
    std::filesystem::path out;
    app.add_option("--out", out, "folder to write into")->required();
    CLI11_PARSE(app, argc, argv);

    std::filesystem::create_directories(out);
    nlohmann::json items = nlohmann::json::array();
    for (const auto& song : DemoCatalogue()) {
        auto bytes = WriteSmf(ToSmf(song));
        if (!WriteFile(out / song.file, bytes.data(), bytes.size())) {
            std::cerr << "cannot write " << (out / song.file) << "\n";
            return 1;
        }
        items.push_back(TableItem(song));
    }
    // The catalogue is written last, so a run that fails on a song stops before it.
    std::string catalogue = items.dump(2);
    if (!WriteFile(out / "catalogue.json", catalogue.data(), catalogue.size())) {
        std::cerr << "cannot write " << (out / "catalogue.json") << "\n";
        return 1;
    }
    std::cout << "wrote " << DemoCatalogue().size() << " songs to " << out.string() << "\n";
    return 0;
}
