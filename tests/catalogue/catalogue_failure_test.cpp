// Faults dynalite cannot produce, from a server of the test's own: each fetch ends with the callback
// false and the state error, and a later fetch against a working table succeeds. Also: the secret key
// reaches neither the log nor the dump, even when a server echoes the whole request back.

#include "catalogue_rig.h"
#include "net/support/dynalite.h"
#include "net/support/loopback_http_server.h"
#include "platform/system/log.h"
#include "songs/catalogue/songs_data_json.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace catalogue_test;
using State = SongsData::SongsLoadedState;
using test_support::LoopbackHttpServer;
using test_support::ReceivedRequest;
using test_support::Reply;

namespace {

// Runs the catalogue fetch against servers that answer wrongly or too late, then points the same
// component at a working table and fetches again. Each FaultCase pairs a test name with the canned
// reply that a loopback server gives to every request. The secret test uses an echoing server and
// a captured log instead. In both tests the rig is built on the bad endpoint and moved to dynalite
// only after the failing calls have ended.
struct FaultCase {
    const char* name;
    Reply reply;
};

class CatalogueFaultTest : public testing::TestWithParam<FaultCase> { };

}

TEST_P(CatalogueFaultTest, FetchFailsAndALaterFetchSucceeds)
{
    LoopbackHttpServer faulty([](const ReceivedRequest&) { return GetParam().reply; });
    auto dynalite = test_support::Dynalite::Start();
    ASSERT_TRUE(dynalite);
    ASSERT_TRUE(dynalite->CreateTable("tastivoApp"));
    ASSERT_TRUE(dynalite->Put("tastivoApp", { SongAttributes("1"), SongAttributes("2") }));

    platform::net::HttpOptions options;
    // The slow case holds back a readable, empty list for 20 seconds, which is less than the rig's
    // 30-second wait. Without this short limit the fetch would end as a success with no songs.
    options.low_speed_timeout_seconds = 1;
    CatalogueRig rig(faulty.Url(), options);
    // A fatal assertion inside the helper only returns from the helper; the wrapper makes it end
    // this test too.
    ASSERT_NO_FATAL_FAILURE(rig.ExpectTheFetchToFailAsAWhole());

    rig.aws->endpoint = dynalite->endpoint();
    // The endpoint has to change before OKLoadSongs, which starts the second fetch.
    rig.loader->OKLoadSongs();
    ASSERT_TRUE(rig.LoadCatalogue());
    EXPECT_EQ(SongsData::songsloadedstate, State::loaded);
    EXPECT_EQ(SongsData::songList.size(), 2u);
}

// The first two replies fail by HTTP status; the next two have status 200 but a body that is cut
// off or whose Items is an object. The names become part of the test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Faults, CatalogueFaultTest,
    testing::Values(
        FaultCase { "ServerError", { 500, "internal" } },
        FaultCase { "ServiceErrorType", { 400, R"({"__type":"com.amazon.coral.service#UnrecognizedClientException","message":"The security token included in the request is invalid."})" } },
        FaultCase { "MalformedJson", { 200, R"({"Items": [{"id": {"S": "1"}, )" } },
        FaultCase { "ItemsNotAList", { 200, R"({"Items": {"id": {"S": "1"}}})" } },
        FaultCase { "SlowPastTheTimeOut", { 200, R"({"Items": []})", {}, std::chrono::seconds(20) } }),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(CatalogueSecret, NeverInTheLogOrTheDump)
{
    std::mutex mutex;
    std::string logged;
    platform::log::SetSink([&](platform::log::Level, std::string_view line) {
        std::lock_guard lock(mutex);
        logged.append(line).append("\n");
    });
    // Refuses everything and quotes the request it got, headers and all, in its error message.
    LoopbackHttpServer echo([](const ReceivedRequest& request) {
        std::string quoted = request.method + " " + request.path;
        for (const auto& [name, value] : request.headers)
            quoted += " " + name + "=" + value;
        quoted += " " + request.body;
        // dump() escapes the quotes of the echoed JSON body, so the reply stays valid JSON and the
        // client can read the message out of it.
        return Reply { 400, nlohmann::json { { "__type", "AccessDeniedException" }, { "message", quoted } }.dump() };
    });
    auto dynalite = test_support::Dynalite::Start();
    ASSERT_TRUE(dynalite);
    ASSERT_TRUE(dynalite->CreateTable("tastivoApp"));
    ASSERT_TRUE(dynalite->Put("tastivoApp", { SongAttributes("1") }));

    CatalogueRig rig(echo.Url());
    ASSERT_TRUE(rig.LoadCatalogue());
    // Only the number of answers matters here. Waiting for both lets the refusals reach the log
    // before the endpoint changes.
    int answered = 0;
    rig.aws->IncreaseSongCount("1", [&](bool, AWS::IncreaseStreamCountArgs) { ++answered; });
    rig.aws->SubmitRating("1", 0, 5, false, [&](bool, AWS::SubmitRatingArgs) { ++answered; });
    ASSERT_TRUE(rig.StepUntil([&] { return answered == 2; }));
    // A successful load puts a real song into the dump, so the search for the secret does not run
    // over an empty catalogue.
    rig.aws->endpoint = dynalite->endpoint();
    rig.loader->OKLoadSongs();
    ASSERT_TRUE(rig.LoadCatalogue());
    std::string dump = SongsDataToJson().dump();
    platform::log::SetSink({});

    // The key id travels in the request's headers, so finding it proves that the echo was logged.
    // Only then does the missing secret below mean anything.
    EXPECT_NE(logged.find(kKeyId), std::string::npos) << "the echoed request should have been logged:\n" << logged;
    EXPECT_EQ(logged.find(kSecret), std::string::npos) << logged;
    EXPECT_EQ(dump.find(kSecret), std::string::npos);
    EXPECT_NE(dump.find("Title 1"), std::string::npos);
}
