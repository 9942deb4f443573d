#pragma once
// One test's catalogue stack: an engine with the AWS and LoadSongs components, an HTTP client pumped
// at the start of every frame as the app does, and item builders for seeding.

#include "net/support/pump.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/net/http_client.h"
#include "songs/catalogue/aws.h"
#include "songs/catalogue/load_songs.h"
#include "songs/songs_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace catalogue_test {

inline const std::string kKeyId = "AKIDCATALOGUETEST001";
inline const std::string kSecret = "catalogue-secret-7d41c9e2a6b84f03b5e1d2c7a9f6e4b1";

struct CatalogueRig {
    explicit CatalogueRig(const std::string& endpoint, platform::net::HttpOptions options = {})
        : http(options)
    {
        SongsData::songList.clear();
        SongsData::songsloadedstate = SongsData::SongsLoadedState::none;
        engine.frameStarted.Subscribe([this] { http.Pump(); });
        aws = &engine.CreateObject("AWS").AddComponent<AWS>(http);
        aws->endpoint = endpoint;
        aws->aK = kKeyId;
        aws->sK = kSecret;
        loader = &engine.CreateObject("LoadSongs").AddComponent<LoadSongs>();
        loader->aws = aws;
        engine.Boot();
    }

    // Runs frames until the condition holds; false if it did not within the time-out.
    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            engine.Step(1.0f / 60.0f);
            if (done())
                return true;
            http.Wait(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // The first frame starts LoadSongs; this runs until its fetch has ended either way.
    bool LoadCatalogue()
    {
        return StepUntil([] { return SongsData::songsloadedstate == SongsData::SongsLoadedState::loaded
                                  || SongsData::songsloadedstate == SongsData::SongsLoadedState::error; });
    }

    struct Fetched {
        bool success { false };
        AWS::RetrieveSongsArgs args;
    };
    std::optional<Fetched> Fetch()
    {
        std::optional<Fetched> fetched;
        aws->FetchSongs([&](bool success, AWS::RetrieveSongsArgs args) { fetched = Fetched { success, std::move(args) }; });
        StepUntil([&] { return fetched.has_value(); });
        return fetched;
    }

    // A catalogue that cannot be read fails as a whole: the start's fetch ends in the error state with
    // no songs, and a fetch of its own reports the one "cannot get songs" message and nothing else.
    void ExpectTheFetchToFailAsAWhole()
    {
        ASSERT_TRUE(LoadCatalogue());
        EXPECT_EQ(SongsData::songsloadedstate, SongsData::SongsLoadedState::error);
        EXPECT_TRUE(SongsData::songList.empty());

        auto fetched = Fetch();
        ASSERT_TRUE(fetched);
        EXPECT_FALSE(fetched->success);
        EXPECT_EQ(fetched->args.retrieveScoreFailReason, AWS::RetrieveSongsFailReason::Error);
        EXPECT_EQ(fetched->args.errorMessage, AWS::kCannotGetSongsMessage);
        EXPECT_TRUE(fetched->args.songList.empty());
    }

    engine::Engine engine;
    platform::net::HttpClient http;
    AWS* aws { nullptr };
    LoadSongs* loader { nullptr };
};

// An item of the song table in attribute-value JSON, with every attribute set.
inline nlohmann::json SongAttributes(const std::string& id, int ratingTotal = 0, int ratesNo = 0, const char* date = "2020-05-17T08:30:00")
{
    nlohmann::json item {
        { "id", { { "S", id } } },
        { "Category", { { "S", "Folk" } } },
        { "Credits", { { "N", "3" } } },
        { "MidiFileLink", { { "S", "http://127.0.0.1:9/song" + id + ".mid" } } },
        { "NoStreams", { { "N", "12" } } },
        { "RatesNo", { { "N", std::to_string(ratesNo) } } },
        { "RatingTotal", { { "N", std::to_string(ratingTotal) } } },
        { "SongDesc", { { "S", "Description of " + id } } },
        { "SongTitle", { { "S", "Title " + id } } },
        { "Visible", { { "BOOL", true } } },
    };
    if (date)
        item["DateSubmitted"] = { { "S", date } };
    return item;
}

}
