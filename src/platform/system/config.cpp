#include "platform/system/config.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace platform {

namespace {

#include "config_defaults.inc"

ErrorOr<nlohmann::json> ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return Error { "cannot read the configuration file " + file.string() };
    std::stringstream text;
    text << stream.rdbuf();
    auto document = nlohmann::json::parse(text.str(), nullptr, false);
    if (!document.is_object())
        return Error { "the configuration file " + file.string() + " is not a JSON object" };
    return document;
}

// A file may give a section as something other than an object ("dynamodb": 3). Its values then cannot
// be read or set, and the error names the section instead of calling its values missing.
bool SectionIsNotAnObject(const nlohmann::json& document, const nlohmann::json::json_pointer& at)
{
    auto section = at.parent_pointer();
    return document.contains(section) && !document.at(section).is_object();
}

void ApplyEnvironment(nlohmann::json& document, const EnvironmentLookup& environment)
{
    static const std::pair<const char*, const char*> overrides[] {
        { "AWS_ACCESS_KEY_ID", "/dynamodb/access_key_id" },
        { "AWS_SECRET_ACCESS_KEY", "/dynamodb/secret_access_key" },
        // Not AWS_REGION: the song table lives in one region whatever the user's other AWS work is set
        // to, and a region that differs from the endpoint's makes the service refuse every signature.
        { "TASTIVO_DYNAMODB_REGION", "/dynamodb/region" },
        { "TASTIVO_DYNAMODB_ENDPOINT", "/dynamodb/endpoint" },
        { "TASTIVO_DYNAMODB_TABLE", "/dynamodb/table_name" },
    };
    for (const auto& [variable, pointer] : overrides) {
        nlohmann::json::json_pointer at(pointer);
        if (SectionIsNotAnObject(document, at))
            continue;
        if (auto value = environment(variable); value && !value->empty())
            document[at] = *value;
    }
}

// Reads one typed value; a value of the wrong type, or a number the field cannot hold, is an error that
// names it.
template<typename T>
ErrorOr<void> Read(const nlohmann::json& document, const char* pointer, T& into)
{
    nlohmann::json::json_pointer at(pointer);
    if (SectionIsNotAnObject(document, at))
        return Error { "configuration section " + at.parent_pointer().to_string() + " has the wrong type (an object is expected)" };
    const nlohmann::json value = document.contains(at) ? document.at(at) : nlohmann::json();
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>) {
        fits = value.is_string();
    } else if (value.is_number_integer()) {
        // The library would narrow silently: 4294967297 redirects would become 1.
        auto number = value.template get<long long>();
        fits = number >= 0 && static_cast<unsigned long long>(number) <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    }
    if (!fits)
        return Error { std::string("configuration value ") + pointer + (value.is_null() ? " is missing" : " has the wrong type or is out of range") };
    into = value.template get<T>();
    return {};
}

ErrorOr<Config> ReadTyped(nlohmann::json document)
{
    Config config;
    for (auto result : {
             Read(document, "/http/max_redirects", config.http.max_redirects),
             Read(document, "/http/max_body_bytes", config.http.max_body_bytes),
             Read(document, "/http/connect_timeout_seconds", config.http.connect_timeout_seconds),
             Read(document, "/http/low_speed_timeout_seconds", config.http.low_speed_timeout_seconds),
             Read(document, "/dynamodb/endpoint", config.dynamodb.endpoint),
             Read(document, "/dynamodb/region", config.dynamodb.region),
             Read(document, "/dynamodb/table_name", config.dynamodb.table_name),
             Read(document, "/dynamodb/access_key_id", config.dynamodb.access_key_id),
             Read(document, "/dynamodb/secret_access_key", config.dynamodb.secret_access_key),
         }) {
        if (result.is_error())
            return result.error();
    }
    config.document = std::move(document);
    return config;
}

}

const char* DefaultConfigText() { return kDefaultConfig; }

std::optional<std::string> SystemEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

ErrorOr<Config> LoadConfig(const std::optional<std::filesystem::path>& file, const EnvironmentLookup& environment)
{
    auto document = nlohmann::json::parse(kDefaultConfig, nullptr, false);
    if (file) {
        auto overlay = ReadJsonFile(*file);
        if (overlay.is_error())
            return overlay.error();
        document.merge_patch(overlay.value());
    }
    ApplyEnvironment(document, environment);
    return ReadTyped(std::move(document));
}

}
