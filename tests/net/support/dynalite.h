#pragma once
// A real dynalite process for one test, on a free loopback port, with a song table made and read
// through the AWS SDK for JavaScript (an independent client). It stops with this object, and by
// itself if the test process dies.

#include "net/support/child_process.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class Dynalite {
public:
    // Null if node or dynalite could not be started.
    static std::unique_ptr<Dynalite> Start();

    const std::string& endpoint() const { return m_endpoint; }

    // Each of these goes through the JavaScript SDK and reports whether it succeeded.
    bool CreateTable(const std::string& table);
    bool Put(const std::string& table, const std::vector<nlohmann::json>& items);
    // The item in attribute-value JSON, or null.
    nlohmann::json Get(const std::string& table, const std::string& id);
    // {"items": count, "ids": [...in scan order], "milliseconds": [...]} or null.
    nlohmann::json Scan(const std::string& table, int repeat = 1);

private:
    explicit Dynalite(std::unique_ptr<ChildProcess> process, std::string endpoint);
    std::optional<std::string> Run(const std::vector<std::string>& arguments);

    std::unique_ptr<ChildProcess> m_process;
    std::string m_endpoint;
    std::string m_scratch;
};

}
