// The HTTP client against a real server on loopback: outcomes, redirects, caps, time-outs, cancelling.

#include "net/support/loopback_http_server.h"
#include "net/support/pump.h"
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using platform::net::HttpClient;
using platform::net::HttpOptions;
using platform::net::HttpOutcome;
using platform::net::HttpResponse;
using test_support::LoopbackHttpServer;
using test_support::ReceivedRequest;
using test_support::Reply;

namespace {

// Answers by path: /ok, /missing, /big, /slow, /hop/N (a redirect chain N long), /to-ftp.
Reply Route(const ReceivedRequest& request, int port)
{
    const std::string& path = request.path;
    if (path == "/ok")
        return { 200, "hello" };
    if (path == "/missing")
        return { 404, "no such song" };
    if (path == "/big")
        return { 200, std::string(5000, 'x') };
    if (path == "/slow")
        return { 200, "late", {}, std::chrono::seconds(8) };
    if (path == "/to-ftp")
        return { 302, "", { { "Location", "ftp://127.0.0.1:" + std::to_string(port) + "/ok" } } };
    if (path.starts_with("/hop/")) {
        int left = std::stoi(path.substr(5));
        std::string next = left == 0 ? "/ok" : "/hop/" + std::to_string(left - 1);
        return { 302, "", { { "Location", next } } };
    }
    return { 500, "unexpected path" };
}

struct Case {
    const char* name;
    // A path on the test server, or a whole address when it has a scheme.
    std::string target;
    HttpOutcome outcome;
    long status;
    std::string body;
};

class HttpClientTest : public testing::TestWithParam<Case> { };

HttpResponse Fetch(HttpClient& http, const std::string& url)
{
    std::optional<HttpResponse> response;
    std::thread::id callback_thread;
    http.Start({ "GET", url }, [&](HttpResponse r) {
        callback_thread = std::this_thread::get_id();
        response = std::move(r);
    });
    EXPECT_FALSE(response) << "a callback ran inside Start()";
    EXPECT_TRUE(test_support::PumpUntil(http, [&] { return response.has_value(); }));
    EXPECT_EQ(callback_thread, std::this_thread::get_id());
    return response.value_or(HttpResponse {});
}

}

TEST_P(HttpClientTest, EndsAsExpected)
{
    const Case& c = GetParam();
    int port = 0;
    LoopbackHttpServer server([&port](const ReceivedRequest& request) { return Route(request, port); });
    port = server.port();
    HttpOptions options;
    options.max_body_bytes = 1000;
    options.low_speed_timeout_seconds = 1;
    HttpClient http(options);

    std::string url = c.target.find("://") != std::string::npos ? c.target : server.Url(c.target);
    HttpResponse response = Fetch(http, url);

    EXPECT_EQ(response.outcome, c.outcome) << response.error;
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.error.empty(), c.outcome == HttpOutcome::Success);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HttpClientTest,
    testing::Values(
        Case { "Ok", "/ok", HttpOutcome::Success, 200, "hello" },
        Case { "ErrorStatusKeepsBody", "/missing", HttpOutcome::ErrorStatus, 404, "no such song" },
        Case { "BodyOverCap", "/big", HttpOutcome::ProcessingFailed, 200, "" },
        Case { "FiveRedirectsFollowed", "/hop/4", HttpOutcome::Success, 200, "hello" },
        Case { "SixthRedirectRefused", "/hop/5", HttpOutcome::ConnectionFailed, 302, "" },
        Case { "RedirectToFtpRefused", "/to-ftp", HttpOutcome::ConnectionFailed, 302, "" },
        Case { "StalledServerTimesOut", "/slow", HttpOutcome::ConnectionFailed, 0, "" },
        Case { "FileSchemeRefused", "file:///etc/hostname", HttpOutcome::ConnectionFailed, 0, "" },
        Case { "NothingListening", "http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()) + "/", HttpOutcome::ConnectionFailed, 0, "" }),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(HttpClient, CancelledRequestNeverCallsBack)
{
    LoopbackHttpServer server([](const ReceivedRequest&) { return Reply { 200, "late", {}, std::chrono::milliseconds(300) }; });
    HttpClient http;
    bool called = false;
    auto first = http.Start({ "GET", server.Url("/a") }, [&](HttpResponse) { called = true; });
    std::optional<HttpResponse> second;
    http.Start({ "GET", server.Url("/b") }, [&](HttpResponse r) { second = std::move(r); });
    http.Pump();
    http.Cancel(first);

    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return second.has_value(); }));
    EXPECT_EQ(second->outcome, HttpOutcome::Success);
    EXPECT_FALSE(called);
    EXPECT_TRUE(http.Idle());
}

TEST(HttpClient, SignedRequestWithoutCredentialsIsNotSent)
{
    LoopbackHttpServer server([](const ReceivedRequest&) { return Reply { 200, "ok" }; });
    HttpClient http;
    std::optional<HttpResponse> response;
    platform::net::HttpRequest request { "POST", server.Url("/") };
    request.signing = platform::net::AwsSigning { "us-east-1", "dynamodb", "", "" };
    http.Start(std::move(request), [&](HttpResponse r) { response = std::move(r); });
    EXPECT_FALSE(response) << "the failure still arrives through Pump()";
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return response.has_value(); }));
    EXPECT_EQ(response->outcome, HttpOutcome::ProcessingFailed);
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, DelayedStartWaitsItsTurn)
{
    LoopbackHttpServer server([](const ReceivedRequest&) { return Reply { 200, "ok" }; });
    HttpClient http;
    std::optional<HttpResponse> response;
    http.Start({ "GET", server.Url("/later") }, [&](HttpResponse r) { response = std::move(r); }, std::chrono::milliseconds(200));
    http.Pump();
    EXPECT_TRUE(server.requests().empty());
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return response.has_value(); }));
    EXPECT_EQ(response->body, "ok");
}
