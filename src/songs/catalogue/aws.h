#pragma once
// The song table's three operations: fetch the whole catalogue, count a play, add a rating. Each starts
// at once and reports later through its callback, on the main thread (inside HttpClient::Pump()).
// Nothing is retried here; the DynamoDB client below retries only what the AWS SDKs would.
//
// Sections: the table's record and the result records; the component.

#include "platform/engine/component.h"
#include "platform/net/http_client.h"
#include "platform/system/config.h"
#include "songs/song_item.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {
class DynamoDbClient;
}

class AWS : public engine::Component {
public:
    // One item of the song table, attribute for attribute.
    struct Songs {
        std::string id;
        std::string Category;
        int Credits { 0 };
        std::optional<std::string> DateSubmitted;
        std::string MidiFileLink;
        int NoStreams { 0 };
        int RatesNo { 0 };
        int RatingTotal { 0 };
        std::string SongDesc;
        std::string SongTitle;
        bool Visible { false };
    };

    enum class RetrieveSongsFailReason { NoSongs = 0, Error = 1, None = 2 };
    struct RetrieveSongsArgs {
        std::vector<SongItem> songList;
        RetrieveSongsFailReason retrieveScoreFailReason { RetrieveSongsFailReason::None };
        std::string errorMessage;
    };

    enum class IncreaseStreamCountFailReason { Error = 0, None = 1 };
    struct IncreaseStreamCountArgs {
        IncreaseStreamCountFailReason increaseStreamCountFailRFeason { IncreaseStreamCountFailReason::None };
        std::string errorMessage;
    };

    enum class SubmitRatingFailReason { Error = 0, None = 1 };
    struct SubmitRatingArgs {
        SubmitRatingFailReason submitFailReason { SubmitRatingFailReason::None };
        std::string errorMessage;
    };

    using RetrieveSongsCallback = std::function<void(bool, RetrieveSongsArgs)>;
    using IncreaseStreamCountCallback = std::function<void(bool, IncreaseStreamCountArgs)>;
    using SubmitRatingCallback = std::function<void(bool, SubmitRatingArgs)>;

    static constexpr const char* kCannotGetSongsMessage = "Cannot get songs from server at this time, try again later..";

    explicit AWS(platform::net::HttpClient& http);

    // Settings, filled from the configuration. The secret key is handed to the signer only.
    std::string aK;
    std::string sK;
    std::string tableName { "tastivoApp" };
    std::string region { "us-east-1" };
    std::string endpoint { "https://dynamodb.us-east-1.amazonaws.com" };

    // Takes endpoint, region, table name and credentials from the configuration.
    void Configure(const platform::DynamoDbConfig& config);

    void FetchSongs(RetrieveSongsCallback retrieveSongsCallback);
    void IncreaseSongCount(const std::string& recNo, IncreaseStreamCountCallback increaseStreamCountCallBack);
    void SubmitRating(const std::string& recNo, int origRating, int newRating, bool adjust, SubmitRatingCallback submitRatingCallBack);

private:
    // Every operation builds its own client from the current settings; operations share no state.
    platform::net::DynamoDbClient BuildClient() const;

    platform::net::HttpClient& m_http;
};
