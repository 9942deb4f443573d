// The HTTP client against a real server on loopback: outcomes, redirects, caps, time-outs, cancelling.

#include "net/support/child_process.h"
#include "net/support/loopback_http_server.h"
#include "net/support/pump.h"
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
    // The stall comes before the status line, so a client that gives up has seen no status at all.
    // The server drops the stall when it is destroyed, so a test does not sit out the 8 seconds.
    if (path == "/slow")
        return { 200, "late", {}, std::chrono::seconds(8) };
    if (path == "/to-ftp")
        return { 302, "", { { "Location", "ftp://127.0.0.1:" + std::to_string(port) + "/ok" } } };
    // /hop/N gives N + 1 redirects, because /hop/0 still redirects to /ok: /hop/4 goes through 3,
    // 2, 1 and 0, which makes five. The Location is a bare path, so the client also has to resolve
    // it against the current address.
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
    // Stays 0 when no answer arrived; after a refused redirect it is the status of that redirect.
    long status;
    std::string body;
};

class HttpClientTest : public testing::TestWithParam<Case> { };

// Checks the callback contract for each request made through it: nothing runs inside Start(), and
// the callback runs on the thread that pumps. It uses EXPECT because gtest's ASSERT macros need a
// void function; if no answer comes, the failure is recorded and a default response is returned.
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
    // A default thread id equals no running thread, so this also fails if the callback never ran.
    EXPECT_EQ(callback_thread, std::this_thread::get_id());
    return response.value_or(HttpResponse {});
}

}

TEST_P(HttpClientTest, EndsAsExpected)
{
    const Case& c = GetParam();
    int port = 0;
    // The port is known only once the server exists, so the handler takes it by reference; it is
    // filled in before the first request goes out.
    LoopbackHttpServer server([&port](const ReceivedRequest& request) { return Route(request, port); });
    port = server.port();
    HttpOptions options;
    // Sits between the 5-byte answer of /ok and the 5000 bytes of /big.
    options.max_body_bytes = 1000;
    // Far below the 8-second stall of /slow, so the client's time-out ends that case and not the
    // server's answer.
    options.low_speed_timeout_seconds = 1;
    HttpClient http(options);

    std::string url = c.target.find("://") != std::string::npos ? c.target : server.Url(c.target);
    HttpResponse response = Fetch(http, url);

    EXPECT_EQ(response.outcome, c.outcome) << response.error;
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    // The error text must be there for every outcome but success, and absent on success.
    EXPECT_EQ(response.error.empty(), c.outcome == HttpOutcome::Success);
}

// The redirect limit is pinned from both sides: /hop/4 needs five redirects and reaches /ok, while
// /hop/5 needs six and ends on the 302 it may not follow. An answer over the cap still reports its
// status of 200, though the outcome is a failure.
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
    // Pumping once before the cancel makes it hit a request that has already been through the
    // client's loop, not one merely queued.
    http.Pump();
    http.Cancel(first);

    // Waiting for the second request keeps the pump running, which gives a wrongly kept first
    // request the chance to call back.
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return second.has_value(); }));
    EXPECT_EQ(second->outcome, HttpOutcome::Success);
    EXPECT_FALSE(called);
    // The cancelled request must not linger in the client's count of open work.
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
    // Even a failure found before anything is sent must wait for the pump, so callers never have
    // to handle a callback from within Start().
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
    // A request that ignored its 200 ms delay would be started by this pump.
    http.Pump();
    EXPECT_TRUE(server.requests().empty());
    ASSERT_TRUE(test_support::PumpUntil(http, [&] { return response.has_value(); }));
    EXPECT_EQ(response->body, "ok");
}

namespace {

// A self-signed certificate for 127.0.0.1 in a folder of its own, removed with this object.
struct LoopbackCertificate {
    // The declaration order counts: cert and key are built from folder, which must be initialised
    // first. The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path folder;
    std::filesystem::path cert;
    std::filesystem::path key;

    LoopbackCertificate()
        : folder(std::filesystem::temp_directory_path() / ("tastivo-tls-" + std::to_string(getpid())))
        , cert(folder / "cert.pem")
        , key(folder / "key.pem")
    {
        std::filesystem::create_directories(folder);
        // The key has no passphrase, so a server can load it unattended. The address is also given
        // as subjectAltName, because clients match an IP address against that entry.
        test_support::ChildProcess openssl({ "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key.string(), "-out", cert.string() });
        // Waits for openssl to end, so the files are complete before the constructor returns. Its
        // result is not looked at here; the test asserts that the certificate exists.
        openssl.Finish(std::chrono::seconds(60));
    }
    ~LoopbackCertificate() { std::filesystem::remove_all(folder); }
};

struct DowngradeCase {
    const char* name;
    // Where the request starts: on the https server, or on the plain one, which sends it on to https.
    bool start_on_https;
};

class HttpsDowngradeTest : public testing::TestWithParam<DowngradeCase> { };

}

// However the transfer reached https, a redirect back to plain http is refused before anything is
// sent there.
TEST_P(HttpsDowngradeTest, RedirectFromHttpsToHttpIsRefused)
{
    LoopbackCertificate certificate;
    ASSERT_TRUE(std::filesystem::exists(certificate.cert));
    int tls_port = 0;
    // The two servers need each other's address: this one starts first because the https one takes
    // its URL as an argument, and it reads tls_port only when /to-https is asked for, by which
    // time the port is set.
    LoopbackHttpServer plain([&tls_port](const ReceivedRequest& request) {
        if (request.path == "/to-https")
            return Reply { 302, "", { { "Location", "https://127.0.0.1:" + std::to_string(tls_port) + "/down" } } };
        return Reply { 200, "reached over plain http" };
    });
    test_support::ChildProcess tls({ "python3", test_support::SourcePath("tests/net/support/https_redirect_server.py"),
        certificate.cert.string(), certificate.key.string(), plain.Url("/ok"), std::to_string(getpid()) });
    auto line = tls.ReadLine(std::chrono::seconds(30));
    // The line has the form "LISTENING 45678"; the word and its space are 10 characters, so
    // substr(10) leaves the port.
    ASSERT_TRUE(line && line->starts_with("LISTENING ")) << "the https server did not start";
    tls_port = std::stoi(line->substr(10));

    HttpOptions options;
    // The certificate is self-signed and thus its own authority; without it here the https step
    // could not be verified and the redirect under test would not be reached.
    options.ca_file = certificate.cert.string();
    HttpClient http(options);
    std::string start = GetParam().start_on_https ? "https://127.0.0.1:" + std::to_string(tls_port) + "/down" : plain.Url("/to-https");
    HttpResponse response = Fetch(http, start);

    EXPECT_EQ(response.outcome, HttpOutcome::ConnectionFailed) << response.error;
    EXPECT_TRUE(response.body.empty());
    // Looks for the path instead of an empty list, because ReachedHttpsByRedirect rightly sends
    // /to-https to this server first.
    for (const auto& request : plain.requests())
        EXPECT_NE(request.path, "/ok") << "the request went to plain http after https";
}

INSTANTIATE_TEST_SUITE_P(Chains, HttpsDowngradeTest,
    testing::Values(DowngradeCase { "StartedOnHttps", true }, DowngradeCase { "ReachedHttpsByRedirect", false }),
    [](const testing::TestParamInfo<DowngradeCase>& info) { return info.param.name; });
