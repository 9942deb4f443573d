// Sections: reading an answer into a result; one call with its retries; the paged scan.

#include "platform/net/dynamodb_client.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string_view>

namespace platform::net {

namespace {

using Clock = std::chrono::steady_clock;

// Error types that mean "slow down", as the AWS SDKs list them for DynamoDB.
constexpr std::array<std::string_view, 6> kThrottlingTypes {
    "ThrottlingException",
    "ProvisionedThroughputExceededException",
    "RequestLimitExceeded",
    "RequestThrottledException",
    "TooManyRequestsException",
    "TransactionInProgressException",
};

// DynamoDB nests attribute values 32 levels deep at most, each level two JSON levels (the value and its
// type tag), inside a few levels of answer. Deeper answers are refused: the JSON library writes and
// compares documents recursively, and a key nested a hundred thousand levels (a 200 KB answer) would
// overflow the stack when the next page's request is written.
constexpr int kMaxAnswerDepth = 100;

// The answer's JSON, or a discarded value when it is not JSON or nests deeper than any answer can.
nlohmann::json ParseAnswer(const std::string& body)
{
    bool too_deep = false;
    auto json = nlohmann::json::parse(body, [&too_deep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        too_deep = too_deep || depth > kMaxAnswerDepth;
        return !too_deep;
    }, false);
    return too_deep ? nlohmann::json(nlohmann::json::value_t::discarded) : json;
}

std::string TypeWithoutNamespace(std::string type)
{
    auto hash = type.rfind('#');
    return hash == std::string::npos ? type : type.substr(hash + 1);
}

std::string StringMember(const nlohmann::json& object, const char* name)
{
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

DynamoDbError ServiceError(const HttpResponse& response)
{
    DynamoDbError error { DynamoDbErrorKind::Service, {}, {}, response.status };
    auto body = ParseAnswer(response.body);
    if (body.is_object()) {
        error.type = TypeWithoutNamespace(StringMember(body, "__type"));
        error.message = StringMember(body, "message");
        if (error.message.empty())
            error.message = StringMember(body, "Message");
    }
    if (error.message.empty())
        error.message = response.error;
    return error;
}

DynamoDbResult ReadAnswer(const HttpResponse& response)
{
    switch (response.outcome) {
    case HttpOutcome::Success: {
        auto body = ParseAnswer(response.body);
        if (!body.is_object())
            return { DynamoDbError { DynamoDbErrorKind::MalformedResponse, {}, "the answer is not a JSON object of a possible depth", response.status }, {} };
        return { std::nullopt, std::move(body) };
    }
    case HttpOutcome::ErrorStatus:
        return { ServiceError(response), {} };
    case HttpOutcome::ConnectionFailed:
    case HttpOutcome::ProcessingFailed:
        break;
    }
    return { DynamoDbError { DynamoDbErrorKind::Transport, {}, response.error, response.status }, {} };
}

std::chrono::milliseconds JitteredBackoff(std::chrono::milliseconds base, int attempts_made)
{
    // "Full jitter": anywhere between nothing and the exponential ceiling, so clients that failed
    // together do not come back together.
    static thread_local std::mt19937 random { std::random_device {}() };
    auto ceiling = base.count() << std::min(attempts_made - 1, 10);
    std::uniform_int_distribution<long long> pick(0, ceiling);
    return std::chrono::milliseconds(pick(random));
}

struct CallState {
    HttpClient* http;
    std::shared_ptr<const DynamoDbSettings> settings;
    HttpRequest request;
    DynamoDbClient::Callback done;
    Clock::time_point began;
    int attempts_made { 0 };
};

void Attempt(std::shared_ptr<CallState> state, std::chrono::milliseconds delay)
{
    state->attempts_made++;
    HttpRequest request = state->request;
    state->http->Start(std::move(request), [state](HttpResponse response) {
        DynamoDbResult result = ReadAnswer(response);
        if (result.error && DynamoDbClient::IsRetryable(*result.error) && state->attempts_made < state->settings->max_attempts) {
            auto delay = JitteredBackoff(state->settings->backoff_base, state->attempts_made);
            if (Clock::now() + delay - state->began <= state->settings->retry_time_limit) {
                Attempt(state, delay);
                return;
            }
        }
        state->done(std::move(result));
    }, delay);
}

std::string EndpointUrl(const std::string& endpoint)
{
    return endpoint.ends_with('/') ? endpoint : endpoint + "/";
}

}

std::string DynamoDbError::Describe() const
{
    std::string text;
    switch (kind) {
    case DynamoDbErrorKind::Transport: text = "transport failure"; break;
    case DynamoDbErrorKind::Service: text = "service error"; break;
    case DynamoDbErrorKind::MalformedResponse: text = "malformed answer"; break;
    }
    if (http_status != 0)
        text += " (HTTP " + std::to_string(http_status) + ")";
    if (!type.empty())
        text += " " + type;
    if (!message.empty())
        text += ": " + message;
    return text;
}

DynamoDbClient::DynamoDbClient(HttpClient& http, DynamoDbSettings settings)
    : m_http(http)
    , m_settings(std::make_shared<const DynamoDbSettings>(std::move(settings)))
{
}

bool DynamoDbClient::IsRetryable(const DynamoDbError& error)
{
    if (error.kind != DynamoDbErrorKind::Service)
        return false;
    if (error.http_status >= 500 || error.http_status == 429)
        return true;
    return std::find(kThrottlingTypes.begin(), kThrottlingTypes.end(), error.type) != kThrottlingTypes.end();
}

void DynamoDbClient::Call(const std::string& operation, nlohmann::json request, Callback done) const
{
    auto state = std::make_shared<CallState>();
    state->http = &m_http;
    state->settings = m_settings;
    state->done = std::move(done);
    state->began = Clock::now();
    state->request.method = "POST";
    state->request.url = EndpointUrl(m_settings->endpoint);
    state->request.headers = {
        { "Content-Type", "application/x-amz-json-1.0" },
        { "X-Amz-Target", "DynamoDB_20120810." + operation },
    };
    // The table name may come from the environment, which is not checked for UTF-8; such bytes go out
    // replaced (and the service refuses the name) instead of throwing out of the frame loop.
    state->request.body = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    state->request.signing = AwsSigning { m_settings->region, "dynamodb", m_settings->access_key_id, m_settings->secret_access_key };
    Attempt(std::move(state), {});
}

void DynamoDbClient::UpdateItem(nlohmann::json request, Callback done) const
{
    Call("UpdateItem", std::move(request), std::move(done));
}

namespace {

struct ScanState {
    std::string table_name;
    DynamoDbClient::ScanCallback done;
    std::vector<nlohmann::json> items;
    std::set<std::string> seen_keys;
};

// Each page's answer asks for the next one. A copy of the client (a reference and a shared pointer)
// travels with the request, so the caller's client may be gone by then.
void ScanPage(DynamoDbClient client, std::shared_ptr<ScanState> state, std::optional<nlohmann::json> start_key)
{
    nlohmann::json request { { "TableName", state->table_name } };
    if (start_key)
        request["ExclusiveStartKey"] = std::move(*start_key);
    client.Call("Scan", std::move(request), [client, state](DynamoDbResult page) {
        auto fail = [&](DynamoDbError error) { state->done({ std::move(error), {} }); };
        if (page.error)
            return fail(std::move(*page.error));
        auto items = page.body.find("Items");
        if (items == page.body.end() || !items->is_array())
            return fail({ DynamoDbErrorKind::MalformedResponse, {}, "the scan's answer has no Items list", 200 });
        for (auto& item : *items) {
            if (!item.is_object())
                return fail({ DynamoDbErrorKind::MalformedResponse, {}, "a scanned item is not an object", 200 });
            state->items.push_back(std::move(item));
        }
        auto last_key = page.body.find("LastEvaluatedKey");
        if (last_key == page.body.end() || last_key->is_null())
            return state->done({ std::nullopt, std::move(state->items) });
        if (!last_key->is_object())
            return fail({ DynamoDbErrorKind::MalformedResponse, {}, "the scan's LastEvaluatedKey is not an object", 200 });
        if (!state->seen_keys.insert(last_key->dump()).second)
            return fail({ DynamoDbErrorKind::MalformedResponse, {}, "the scan's LastEvaluatedKey repeats", 200 });
        ScanPage(client, state, std::move(*last_key));
    });
}

}

void DynamoDbClient::Scan(const std::string& table_name, ScanCallback done) const
{
    auto state = std::make_shared<ScanState>();
    state->table_name = table_name;
    state->done = std::move(done);
    ScanPage(*this, std::move(state), std::nullopt);
}

}
