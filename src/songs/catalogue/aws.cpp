/*
 * Runs the song table's operations: one scan that yields the catalogue and two updates that change
 * a single song. Each call builds a client from the settings as they are at that moment, so
 * Configure has to come before the first operation. The caller's callback is moved into the
 * completion handler, which turns the reply into a success flag and a result record. The handlers
 * do not capture the component, and the client is a temporary that is gone when the call returns.
 * Scanned items pass through two conversions, from raw item to Songs record to SongItem.
 */
#include "songs/catalogue/aws.h"

#include "platform/net/dynamodb_client.h"
#include "platform/system/log.h"
#include "songs/catalogue/songs_mapping.h"
#include "songs/catalogue/update_requests.h"

#include <utility>

namespace {

// Turns the scanned items into the fetch's result; one unreadable item fails the whole fetch.
std::pair<bool, AWS::RetrieveSongsArgs> RetrieveSongsResult(platform::net::DynamoDbScanResult scan)
{
    AWS::RetrieveSongsArgs args;
    // Moves args out, so each use must return at once. The log gets the detailed reason and the
    // caller a fixed message. Songs already converted are dropped: if the third of five items is
    // unreadable, the caller gets an empty list, not two songs.
    auto fail = [&args](const std::string& why) {
        platform::log::Error("song catalogue fetch failed: " + why);
        args.retrieveScoreFailReason = AWS::RetrieveSongsFailReason::Error;
        args.errorMessage = AWS::kCannotGetSongsMessage;
        args.songList.clear();
        return std::pair { false, std::move(args) };
    };
    // Checked before the item count, so that a failed scan is not taken for an empty table.
    if (scan.error)
        return fail(scan.error->Describe());
    // An empty table counts as a completed scan: the flag is true, but the reason and message are
    // set, so a caller has to look at more than the flag.
    if (scan.items.empty()) {
        args.retrieveScoreFailReason = AWS::RetrieveSongsFailReason::Error;
        args.errorMessage = AWS::kCannotGetSongsMessage;
        return { true, std::move(args) };
    }
    args.songList.reserve(scan.items.size());
    for (const auto& item : scan.items) {
        auto songs = ReadSongsItem(item);
        if (songs.is_error())
            return fail(songs.error().message);
        auto song = ToSongItem(songs.value());
        if (song.is_error())
            return fail("song " + songs.value().id + ": " + song.error().message);
        args.songList.push_back(song.release_value());
    }
    return { true, std::move(args) };
}

}

// The HTTP client is borrowed, not owned, and must outlive this component.
AWS::AWS(platform::net::HttpClient& http)
    : m_http(http)
{
}

void AWS::Configure(const platform::DynamoDbConfig& config)
{
    // All five settings are overwritten, so an empty value in the configuration also replaces the
    // default from the header.
    endpoint = config.endpoint;
    region = config.region;
    tableName = config.table_name;
    aK = config.access_key_id;
    sK = config.secret_access_key;
    // Missing credentials are only logged; operations started later are still attempted.
    if (aK.empty() || sK.empty())
        platform::log::Warning("no DynamoDB credentials configured; the song catalogue cannot be fetched");
}

platform::net::DynamoDbClient AWS::BuildClient() const
{
    return platform::net::DynamoDbClient(m_http, { endpoint, region, aK, sK });
}

void AWS::FetchSongs(RetrieveSongsCallback retrieveSongsCallback)
{
    // The callback runs on success and failure alike and is not checked first, so it must not be
    // empty.
    BuildClient().Scan(tableName, [callback = std::move(retrieveSongsCallback)](platform::net::DynamoDbScanResult scan) {
        auto [success, args] = RetrieveSongsResult(std::move(scan));
        callback(success, std::move(args));
    });
}

void AWS::IncreaseSongCount(const std::string& recNo, IncreaseStreamCountCallback increaseStreamCountCallBack)
{
    // The song id is captured by copy, because the caller's string may be gone by the time the
    // reply is logged.
    BuildClient().UpdateItem(PlayCountUpdate(tableName, recNo), [recNo, callback = std::move(increaseStreamCountCallBack)](platform::net::DynamoDbResult result) {
        IncreaseStreamCountArgs args;
        if (result.error) {
            args.increaseStreamCountFailRFeason = IncreaseStreamCountFailReason::Error;
            args.errorMessage = result.error->Describe();
            platform::log::Warning("play count of song " + recNo + " not updated: " + args.errorMessage);
        }
        // Success simply means no error. In that case the record keeps its defaults, reason None
        // and an empty message; on failure it carries the client's own description.
        callback(!result.error, std::move(args));
    });
}

void AWS::SubmitRating(const std::string& recNo, int origRating, int newRating, bool adjust, SubmitRatingCallback submitRatingCallBack)
{
    // The ratings and the adjust flag go into the request alone; the reply handler needs just the
    // song id for its log line.
    auto request = RatingUpdate(tableName, recNo, origRating, newRating, adjust);
    BuildClient().UpdateItem(std::move(request), [recNo, callback = std::move(submitRatingCallBack)](platform::net::DynamoDbResult result) {
        SubmitRatingArgs args;
        if (result.error) {
            args.submitFailReason = SubmitRatingFailReason::Error;
            args.errorMessage = result.error->Describe();
            platform::log::Warning("rating of song " + recNo + " not submitted: " + args.errorMessage);
        }
        callback(!result.error, std::move(args));
    });
}
