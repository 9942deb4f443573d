/*
 * Starts a dynalite server as a child process and works on its tables by running a node script
 * once per operation. Start() hands out an object only after the server has announced its port, so
 * the endpoint can be used at once. Each operation goes through Run(), which treats a non-zero
 * exit like a script that did not finish.
 */
#include "net/support/dynalite.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace test_support {

std::unique_ptr<Dynalite> Dynalite::Start()
{
    auto process = std::make_unique<ChildProcess>(std::vector<std::string> {
        "node", SourcePath("tools/seed/dynalite-server.js"), "--parent-pid", std::to_string(getpid()), "--max-seconds", "900" });
    if (!process->started())
        return nullptr;
    auto line = process->ReadLine(std::chrono::seconds(30));
    // Returning here destroys the process object, which stops the child.
    if (!line || !line->starts_with("LISTENING "))
        return nullptr;
    return std::unique_ptr<Dynalite>(new Dynalite(std::move(process), "http://127.0.0.1:" + line->substr(10)));
}

Dynalite::Dynalite(std::unique_ptr<ChildProcess> process, std::string endpoint)
    : m_process(std::move(process))
    , m_endpoint(std::move(endpoint))
{
    m_scratch = (std::filesystem::temp_directory_path() / ("tastivo-dynalite-items-" + std::to_string(getpid()) + ".json")).string();
}

std::optional<std::string> Dynalite::Run(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = arguments;
    // The endpoint goes in after the command, giving "create --endpoint URL --table t", so the
    // list must not be empty.
    all.insert(all.begin() + 1, { "--endpoint", m_endpoint });
    auto result = RunNodeScript("tools/seed/dynamo.js", all);
    if (!result || result->first != 0)
        return std::nullopt;
    return result->second;
}

bool Dynalite::CreateTable(const std::string& table)
{
    return Run({ "create", "--table", table }).has_value();
}

bool Dynalite::Put(const std::string& table, const std::vector<nlohmann::json>& items)
{
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // script reads it.
    std::ofstream(m_scratch) << nlohmann::json(items).dump();
    bool ok = Run({ "put", "--table", table, "--items", m_scratch }).has_value();
    std::filesystem::remove(m_scratch);
    return ok;
}

nlohmann::json Dynalite::Get(const std::string& table, const std::string& id)
{
    auto output = Run({ "get", "--table", table, "--id", id });
    // Output that is not JSON gives a discarded value instead of an exception.
    return output ? nlohmann::json::parse(*output, nullptr, false) : nlohmann::json();
}

nlohmann::json Dynalite::Scan(const std::string& table, int repeat)
{
    auto output = Run({ "scan", "--table", table, "--repeat", std::to_string(repeat) });
    return output ? nlohmann::json::parse(*output, nullptr, false) : nlohmann::json();
}

}
