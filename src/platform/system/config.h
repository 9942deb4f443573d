#pragma once
// The application's configuration: the defaults built in from config/default.json, overlaid by an
// optional JSON file (--config FILE), overlaid by environment variables. Sections this layer knows are
// read into typed records; the whole merged document stays available for the others.
//
// Environment overrides: AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY, TASTIVO_DYNAMODB_REGION,
// TASTIVO_DYNAMODB_ENDPOINT, TASTIVO_DYNAMODB_TABLE.
//
// The secret access key is held here and handed to the DynamoDB client only; nothing in this file
// writes it anywhere.

#include "platform/system/error_or.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct HttpConfig {
    int max_redirects { 5 };
    long long max_body_bytes { 16 * 1024 * 1024 };
    long connect_timeout_seconds { 10 };
    long low_speed_timeout_seconds { 30 };
};

struct DynamoDbConfig {
    std::string endpoint;
    std::string region;
    std::string table_name;
    std::string access_key_id;
    std::string secret_access_key;
};

struct Config {
    HttpConfig http;
    DynamoDbConfig dynamodb;
    nlohmann::json document;
};

// Looks up one environment variable; tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> SystemEnvironment(const char* name);

ErrorOr<Config> LoadConfig(const std::optional<std::filesystem::path>& file, const EnvironmentLookup& environment = SystemEnvironment);

// The built-in defaults alone (config/default.json as it was at build time).
const char* DefaultConfigText();

}
