// The DynamoDB client against a fault-injecting server: what it sends, what it retries, and how each
// kind of failure comes back.

#include "net/support/loopback_http_server.h"
#include "net/support/pump.h"
#include "platform/net/dynamodb_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using platform::net::DynamoDbClient;
using platform::net::DynamoDbErrorKind;
using platform::net::DynamoDbResult;
using platform::net::DynamoDbScanResult;
using platform::net::HttpClient;
using test_support::LoopbackHttpServer;
using test_support::ReceivedRequest;
using test_support::Reply;

namespace {

// A key id and secret made up for the tests; the signing test looks for both by value in what the
// server received.
const std::string kKeyId = "AKIDTESTKEY000000001";
const std::string kSecret = "test-secret-3f9c1e7a5b2d4c6e8f0a1b3c5d7e9f1a";

// The tests call this for a temporary client, which is gone at the end of the statement that
// issues the call, while the callback arrives later from PumpUntil(). A call therefore has to
// carry what its retries need without the client object. The 4 goes with the retry table:
// ServerErrorEveryTime sees four requests, so changing one means changing the other.
DynamoDbClient MakeClient(HttpClient& http, const LoopbackHttpServer& server)
{
    return DynamoDbClient(http, { server.Url(), "us-east-1", kKeyId, kSecret, 4, std::chrono::milliseconds(5) });
}

// The type goes out with a namespace and a '#' in front, while the refused cases expect the bare
// name after it, so they also check that the client cuts the prefix off. Nothing is escaped: a
// quote in either argument would break the JSON.
Reply ServiceError(int status, const std::string& type, const std::string& message)
{
    return { status, R"({"__type":"com.amazonaws.dynamodb.v20120810#)" + type + R"(","message":")" + message + R"("})" };
}

struct RetryCase {
    const char* name;
    // The answers given in turn; the last one repeats.
    std::vector<Reply> answers;
    // Counts the first attempt as well as the retries: three failures and a success make 4.
    size_t expected_requests;
    // Empty means that the call has to succeed; the expected type is then not looked at.
    std::optional<DynamoDbErrorKind> expected_error;
    std::string expected_type;
};

class DynamoDbRetryTest : public testing::TestWithParam<RetryCase> { };

}

TEST_P(DynamoDbRetryTest, RetriesOnlyWhatIsWorthRetrying)
{
    const RetryCase& c = GetParam();
    // Declared ahead of the server because the handler uses it on the server's thread: the server
    // is destroyed first and joins that thread while the counter still exists.
    std::atomic<size_t> served { 0 };
    LoopbackHttpServer server([&](const ReceivedRequest&) {
        size_t turn = served++;
        // Clamps the turn to the last answer: with two answers, turns 0, 1, 2 and 3 pick 0, 1, 1
        // and 1. The list must not be empty, since size() - 1 would wrap round.
        return c.answers[std::min(turn, c.answers.size() - 1)];
    });
    HttpClient http;
    std::optional<DynamoDbResult> result;
    MakeClient(http, server).UpdateItem({ { "TableName", "t" } }, [&](DynamoDbResult r) { result = std::move(r); });
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return result.has_value(); }));

    EXPECT_EQ(server.requests().size(), c.expected_requests);
    // Has to end the test on a mismatch, because the block below dereferences both optionals.
    ASSERT_EQ(result->error.has_value(), c.expected_error.has_value());
    if (result->error) {
        EXPECT_EQ(result->error->kind, *c.expected_error) << result->error->Describe();
        EXPECT_EQ(result->error->type, c.expected_type);
    }
}

// The status alone does not decide on a retry: throttling and validation both come as 400, and
// only the type in the body tells them apart. A 200 whose JSON breaks off is not asked for again
// either. The name field becomes part of the gtest name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, DynamoDbRetryTest,
    testing::Values(
        RetryCase { "ServerErrorsThenSuccess", { { 500, "" }, { 503, "" }, { 500, "" }, { 200, "{}" } }, 4, std::nullopt, "" },
        RetryCase { "ServerErrorEveryTime", { { 500, "oops" } }, 4, DynamoDbErrorKind::Service, "" },
        RetryCase { "ThrottledThenSuccess", { ServiceError(400, "ProvisionedThroughputExceededException", "slow down"), { 200, "{}" } }, 2, std::nullopt, "" },
        RetryCase { "ValidationNotRetried", { ServiceError(400, "ValidationException", "bad expression") }, 1, DynamoDbErrorKind::Service, "ValidationException" },
        RetryCase { "AccessDeniedNotRetried", { ServiceError(400, "AccessDeniedException", "no") }, 1, DynamoDbErrorKind::Service, "AccessDeniedException" },
        RetryCase { "MalformedJsonNotRetried", { { 200, "{\"Items\": [" } }, 1, DynamoDbErrorKind::MalformedResponse, "" }),
    [](const testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST(DynamoDbClient, SendsSignedJsonProtocolRequest)
{
    LoopbackHttpServer server([](const ReceivedRequest&) { return Reply { 200, "{}" }; });
    HttpClient http;
    std::optional<DynamoDbResult> result;
    MakeClient(http, server).UpdateItem({ { "TableName", "tastivoApp" } }, [&](DynamoDbResult r) { result = std::move(r); });
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return result.has_value(); }));

    // requests() returns a copy, so it is kept in a local for the reference below to point into.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    // The server stores header names in lower case, hence these keys; at() throws, and so fails
    // the test, if a header was not sent.
    EXPECT_EQ(request.headers.at("x-amz-target"), "DynamoDB_20120810.UpdateItem");
    EXPECT_EQ(request.headers.at("content-type"), "application/x-amz-json-1.0");
    EXPECT_TRUE(request.headers.at("authorization").starts_with("AWS4-HMAC-SHA256 Credential=" + kKeyId + "/"));
    EXPECT_NE(request.headers.at("authorization").find("/us-east-1/dynamodb/aws4_request"), std::string::npos);
    // Comparing parsed JSON leaves spacing and key order free. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(nlohmann::json::parse(request.body), (nlohmann::json { { "TableName", "tastivoApp" } }));
    for (const auto& [name, value] : request.headers)
        EXPECT_EQ(value.find(kSecret), std::string::npos) << name;
    EXPECT_EQ(request.body.find(kSecret), std::string::npos);
}

TEST(DynamoDbClient, ScanFollowsPagesAndStopsOnARepeatedKey)
{
    // Page answers by the ExclusiveStartKey asked for: none -> key "a", "a" -> key "b", "b" -> the end
    // (or, for the faulty server, "b" -> key "a" again).
    for (bool faulty : { false, true }) {
        LoopbackHttpServer server([faulty](const ReceivedRequest& request) {
            auto body = nlohmann::json::parse(request.body);
            std::string start = body.contains("ExclusiveStartKey") ? body["ExclusiveStartKey"]["id"]["S"].get<std::string>() : "";
            auto page = [](const std::string& item, const char* next) {
                // The brace depth matters: this makes Items an array holding one object, and one
                // pair fewer would turn it into a plain object.
                nlohmann::json answer { { "Items", { { { "id", { { "S", item } } } } } } };
                if (next)
                    answer["LastEvaluatedKey"] = { { "id", { { "S", next } } } };
                return Reply { 200, answer.dump() };
            };
            if (start.empty())
                return page("1", "a");
            if (start == "a")
                return page("2", "b");
            // The good server ends here after items 1, 2 and 3. The faulty one points back to "a",
            // which differs from "b", the key just asked for, so comparing with the previous key
            // alone would go round a, b, a for ever.
            return page("3", faulty ? "a" : nullptr);
        });
        HttpClient http;
        std::optional<DynamoDbScanResult> result;
        MakeClient(http, server).Scan("t", [&](DynamoDbScanResult r) { result = std::move(r); });
        ASSERT_TRUE(test_support::PumpUntil(http, [&] { return result.has_value(); }));

        if (faulty) {
            ASSERT_TRUE(result->error.has_value());
            EXPECT_EQ(result->error->kind, DynamoDbErrorKind::MalformedResponse);
            // The items of the pages already read are not handed out beside an error.
            EXPECT_TRUE(result->items.empty());
            EXPECT_EQ(server.requests().size(), 3u);
        } else {
            ASSERT_FALSE(result->error.has_value()) << result->error->Describe();
            ASSERT_EQ(result->items.size(), 3u);
            EXPECT_EQ(result->items[2]["id"]["S"], "3");
        }
    }
}

TEST(DynamoDbClient, AnAnswerNestedDeeperThanAnyItemIsMalformed)
{
    // A 200 KB answer whose next-page key nests 100,000 levels: writing the next request from it would
    // overflow the stack.
    const int depth = 100000;
    // The brackets balance, so this is well-formed JSON and a syntax check alone would let it
    // through; the nesting itself has to be what is refused.
    LoopbackHttpServer server([&](const ReceivedRequest&) {
        return Reply { 200, R"({"Items": [], "LastEvaluatedKey": {"id": )" + std::string(depth, '[') + std::string(depth, ']') + "}}" };
    });
    HttpClient http;
    std::optional<DynamoDbScanResult> result;
    MakeClient(http, server).Scan("t", [&](DynamoDbScanResult r) { result = std::move(r); });
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return result.has_value(); }));
    ASSERT_TRUE(result->error.has_value());
    EXPECT_EQ(result->error->kind, DynamoDbErrorKind::MalformedResponse);
    // One request shows that the key was refused before a second page was asked for.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(DynamoDbClient, UnreachableServiceIsATransportFailure)
{
    HttpClient http;
    std::string endpoint = "http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort());
    std::optional<DynamoDbResult> result;
    // Leaves out the last two settings of MakeClient(), so their defaults apply; the test checks
    // only the kind of the final error, not how many attempts led to it.
    DynamoDbClient(http, { endpoint, "us-east-1", kKeyId, kSecret }).UpdateItem({}, [&](DynamoDbResult r) { result = std::move(r); });
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return result.has_value(); }));
    ASSERT_TRUE(result->error.has_value());
    EXPECT_EQ(result->error->kind, DynamoDbErrorKind::Transport);
}
