// A full scan of 3,000 items of about 1 KB (several 1 MB pages) from a local dynalite: through our
// DynamoDB client, and through the AWS SDK for JavaScript in the same run, as a ratio.
//
// Both sides are timed warm: one scan first (connections open, code loaded), then per-scan times. The
// JavaScript side times each scan inside node (the median of ten), so node's start-up is not counted.

#include "net/support/dynalite.h"
#include "net/support/pump.h"
#include "platform/net/dynamodb_client.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int kItems = 3000;

// Shared by both benchmarks: set once by StartSeededTable before any of them runs, and released by
// main after the last one.
std::unique_ptr<test_support::Dynalite> g_dynalite;
// Stays 0 until BM_ScanOurClient finishes a run without an error; BM_ScanJavaScriptSdk then leaves
// out the ratio instead of dividing by zero.
double g_our_seconds_per_scan = 0;

bool StartSeededTable()
{
    g_dynalite = test_support::Dynalite::Start();
    if (!g_dynalite || !g_dynalite->CreateTable("tastivoApp"))
        return false;
    std::vector<nlohmann::json> items;
    for (int i = 0; i < kItems; ++i) {
        items.push_back({
            { "id", { { "S", std::to_string(i) } } },
            { "SongTitle", { { "S", "Song " + std::to_string(i) } } },
            { "SongDesc", { { "S", std::string(900, static_cast<char>('a' + i % 26)) } } },
            { "NoStreams", { { "N", std::to_string(i * 7 % 1000) } } },
            { "DateSubmitted", { { "S", "2020-05-17T08:30:00" } } },
        });
    }
    return g_dynalite->Put("tastivoApp", items);
}

// Starts one scan and pumps the HTTP client until the callback fills the result or 60 seconds
// pass. A timeout and an error both return 0, so callers need only compare with kItems. The caller
// owns the HttpClient, which lets its connections outlive a single scan.
size_t ScanOnce(platform::net::HttpClient& http)
{
    platform::net::DynamoDbClient client(http, { g_dynalite->endpoint(), "us-east-1", "AKIDBENCHMARK0000001", "bench-secret" });
    std::optional<platform::net::DynamoDbScanResult> result;
    client.Scan("tastivoApp", [&](platform::net::DynamoDbScanResult r) { result = std::move(r); });
    test_support::PumpUntil(http, [&] { return result.has_value(); }, std::chrono::seconds(60));
    return result && !result->error ? result->items.size() : 0;
}

void BM_ScanOurClient(benchmark::State& state)
{
    platform::net::HttpClient http;
    if (ScanOnce(http) != kItems) {
        state.SkipWithError("the warm-up scan did not return every item");
        return;
    }
    auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (ScanOnce(http) != kItems) {
            state.SkipWithError("a scan did not return every item");
            return;
        }
    }
    // Mean wall time per scan. The library may call this function several times with growing
    // iteration counts, and the last completed run overwrites the earlier ones.
    g_our_seconds_per_scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / static_cast<double>(state.iterations());
    state.counters["items"] = kItems;
}

void BM_ScanJavaScriptSdk(benchmark::State& state)
{
    for (auto _ : state) {
        auto scanned = g_dynalite->Scan("tastivoApp", 11);
        if (!scanned.is_object() || scanned["items"] != kItems) {
            state.SkipWithError("the JavaScript scan failed");
            return;
        }
        std::vector<double> ms = scanned["milliseconds"].get<std::vector<double>>();
        // The first of the eleven times is the warm-up and must go before sorting. Ten remain, so
        // the median is the mean of ms[4] and ms[5]: 58 and 62 ms give 0.060 s. Against 0.020 s
        // for our client the ratio is 3.
        ms.erase(ms.begin());
        std::sort(ms.begin(), ms.end());
        double seconds = (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2 / 1000.0;
        state.SetIterationTime(seconds);
        if (g_our_seconds_per_scan > 0)
            state.counters["js_time_over_ours"] = seconds / g_our_seconds_per_scan;
    }
}

}

// Keep this registration first: benchmarks run in order, and the JavaScript one divides by the
// time stored here. Real time is used because the scan mostly waits on another process.
BENCHMARK(BM_ScanOurClient)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ScanJavaScriptSdk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!StartSeededTable()) {
        fprintf(stderr, "dynalite could not be started and seeded (is `npm ci` done?)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dynalite.reset();
    return 0;
}
