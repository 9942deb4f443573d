#pragma once
// A DynamoDB client speaking the service's JSON protocol over HttpClient, signed with SigV4.
//
// Like the AWS SDKs, it retries throttling errors and server errors (5xx) a bounded number of times
// with jittered exponential backoff, and never retries anything else. Every result, also a failure,
// arrives through the callback inside HttpClient::Pump(); nothing throws.
//
// An operation's state lives with its requests, not in the client object, so a client may be built for
// one operation and dropped as soon as the operation has started.

#include "platform/net/http_client.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {

struct DynamoDbSettings {
    // Base address of the service, e.g. "https://dynamodb.us-east-1.amazonaws.com".
    std::string endpoint;
    std::string region;
    std::string access_key_id;
    std::string secret_access_key;
    int max_attempts { 4 };
    std::chrono::milliseconds backoff_base { 50 };
    // No retry is begun once this much time has passed since the first attempt.
    std::chrono::milliseconds retry_time_limit { 5000 };
};

enum class DynamoDbErrorKind {
    // The service could not be reached, did not answer in time, or its answer could not be taken in.
    Transport,
    // The service answered with an error (its type, when given, is in `type`).
    Service,
    // The service answered success with a body that is not the expected JSON.
    MalformedResponse,
};

struct DynamoDbError {
    DynamoDbErrorKind kind { DynamoDbErrorKind::Transport };
    // The service's error type without its namespace, e.g. "ResourceNotFoundException".
    std::string type;
    std::string message;
    long http_status { 0 };

    // One line for the log and for error messages shown to callers.
    std::string Describe() const;
};

struct DynamoDbResult {
    std::optional<DynamoDbError> error;
    nlohmann::json body;
};

struct DynamoDbScanResult {
    std::optional<DynamoDbError> error;
    std::vector<nlohmann::json> items;
};

class DynamoDbClient {
public:
    using Callback = std::function<void(DynamoDbResult)>;
    using ScanCallback = std::function<void(DynamoDbScanResult)>;

    DynamoDbClient(HttpClient& http, DynamoDbSettings settings);

    // Sends one request of `operation` ("Scan", "UpdateItem", ...) with retries.
    void Call(const std::string& operation, nlohmann::json request, Callback done) const;

    // Reads every page of the table, in the service's order, until no LastEvaluatedKey comes back.
    void Scan(const std::string& table_name, ScanCallback done) const;

    void UpdateItem(nlohmann::json request, Callback done) const;

    // Whether an error is worth another attempt: throttling and server errors.
    static bool IsRetryable(const DynamoDbError& error);

private:
    HttpClient& m_http;
    std::shared_ptr<const DynamoDbSettings> m_settings;
};

}
