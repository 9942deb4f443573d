// The demo catalogue as the demo stack serves it: written by the demo-songs tool, seeded through the
// JavaScript SDK, fetched through our client. Every song maps, every file is a MIDI file, and the sort
// keys of the song list each give a different order.

#include "catalogue_rig.h"
#include "net/support/child_process.h"
#include "net/support/dynalite.h"
#include "platform/system/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace catalogue_test;

namespace {

std::vector<std::string> OrderBy(std::vector<SongItem> songs, const std::function<bool(const SongItem&, const SongItem&)>& before)
{
    std::stable_sort(songs.begin(), songs.end(), before);
    std::vector<std::string> ids;
    for (const auto& song : songs)
        ids.push_back(song.recno);
    return ids;
}

}

TEST(DemoCatalogue, LoadsWholeWithDistinctSortOrders)
{
    auto dir = std::filesystem::temp_directory_path() / ("tastivo-demo-catalogue-" + std::to_string(getpid()));
    test_support::ChildProcess tool({ DEMO_SONGS_TOOL, "--out", dir.string() });
    auto finished = tool.Finish(std::chrono::seconds(30));
    ASSERT_TRUE(finished && finished->first == 0);

    std::ifstream catalogue(dir / "catalogue.json");
    auto items = nlohmann::json::parse(catalogue, nullptr, false);
    ASSERT_TRUE(items.is_array());
    auto dynalite = test_support::Dynalite::Start();
    ASSERT_TRUE(dynalite);
    ASSERT_TRUE(dynalite->CreateTable("tastivoApp"));
    ASSERT_TRUE(dynalite->Put("tastivoApp", items.get<std::vector<nlohmann::json>>()));

    // Configured the way the demo stack configures the app: a file naming the endpoint and credentials.
    std::ofstream(dir / "config.json") << nlohmann::json { { "dynamodb", { { "endpoint", dynalite->endpoint() }, { "access_key_id", kKeyId }, { "secret_access_key", kSecret } } } }.dump();
    auto config = platform::LoadConfig(dir / "config.json", [](const char*) { return std::optional<std::string>(); });
    ASSERT_FALSE(config.is_error()) << config.error().message;
    CatalogueRig rig("http://127.0.0.1:1");
    rig.aws->Configure(config.value().dynamodb);
    ASSERT_TRUE(rig.LoadCatalogue());
    ASSERT_EQ(SongsData::songsloadedstate, SongsData::SongsLoadedState::loaded);
    ASSERT_EQ(SongsData::songList.size(), 20u);

    for (const auto& song : SongsData::songList) {
        std::ifstream file(dir / song.midifilelink, std::ios::binary);
        char magic[4] {};
        file.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "MThd") << song.midifilelink;
        EXPECT_GT(song.date.year, 2000) << song.recno;
    }
    auto songs = SongsData::songList;
    std::vector<std::vector<std::string>> orders {
        OrderBy(songs, [](const SongItem& a, const SongItem& b) { return a.SongTitle < b.SongTitle; }),
        OrderBy(songs, [](const SongItem& a, const SongItem& b) { return a.nostreams > b.nostreams; }),
        OrderBy(songs, [](const SongItem& a, const SongItem& b) { return a.rateing > b.rateing; }),
        OrderBy(songs, [](const SongItem& a, const SongItem& b) { return a.date > b.date; }),
    };
    for (size_t i = 0; i < orders.size(); ++i)
        for (size_t j = i + 1; j < orders.size(); ++j)
            EXPECT_NE(orders[i], orders[j]) << "sort keys " << i << " and " << j << " give the same order";
    std::filesystem::remove_all(dir);
}
