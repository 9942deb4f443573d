// kill-durability: kills a saving process with SIGKILL at random moments and checks after every kill
// that the settings store lost no acknowledged save, holds no torn value and passes SQLite's integrity
// check. "kill-durability save …" is the saver process it starts.

#include "durability_round.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

namespace {

struct Totals {
    int kills { 0 };
    int acknowledged { 0 };
    int before_first_save { 0 }; // kills that landed while the saver was still starting
    int lost { 0 };
    int torn { 0 };
    int integrity_failures { 0 };
    int other_faults { 0 };
};

int RunKills(const std::filesystem::path& dir, int kills, int max_delay_us, unsigned seed)
{
    std::filesystem::create_directories(dir);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, max_delay_us);
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");

    Totals totals;
    std::optional<int> last_ack;
    // A folder from an earlier run holds that run's last save: this run's savers number on from it, and
    // the first check counts it as the save held before, not as one no saver had reached.
    std::optional<int> held = durability::SavedIn(dir);
    for (int round = 0; round < kills; ++round) {
        auto saver = durability::SpawnSaver(self, dir, held.value_or(-1) + 1, 0);
        if (saver.is_error()) {
            std::fprintf(stderr, "%s\n", saver.error().message.c_str());
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        std::optional<int> before = last_ack;
        last_ack = durability::KillAndDrain(saver.value(), last_ack);
        if (last_ack && (!before || *last_ack > *before))
            totals.acknowledged += *last_ack - std::max(before.value_or(-1), held.value_or(-1));
        else
            ++totals.before_first_save;

        auto outcome = durability::CheckStore(dir, last_ack, held);
        ++totals.kills;
        totals.lost += outcome.lost;
        totals.torn += outcome.torn;
        totals.integrity_failures += !outcome.integrity_ok;
        totals.other_faults += static_cast<int>(outcome.faults.size()) - outcome.lost - outcome.torn - !outcome.integrity_ok;
        for (const auto& fault : outcome.faults)
            std::fprintf(stderr, "kill %d: %s\n", round + 1, fault.c_str());
        held = outcome.saved;
    }
    std::printf("kills: %d (%d before the saver's first acknowledged save)\nacknowledged saves: %d\nlost acknowledged saves: %d\ntorn values: %d\nintegrity_check failures: %d\nother faults: %d\n",
        totals.kills, totals.before_first_save, totals.acknowledged, totals.lost, totals.torn, totals.integrity_failures, totals.other_faults);
    bool clean = totals.lost == 0 && totals.torn == 0 && totals.integrity_failures == 0 && totals.other_faults == 0;
    return clean ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    CLI::App app { "Kill a saving process at random moments and check the settings store after each kill" };
    app.require_subcommand(0, 1);

    std::filesystem::path dir;
    int kills = 1000;
    int max_delay_us = 30000;
    unsigned seed = std::random_device {}();
    app.add_option("--dir", dir, "Folder for the store (empty, or holding an earlier run's store)");
    app.add_option("--kills", kills, "Number of kills")->check(CLI::PositiveNumber);
    app.add_option("--max-delay-us", max_delay_us, "Longest wait between start and kill, in microseconds")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "Seed of the random kill moments");

    auto* save = app.add_subcommand("save", "Be the saver process (started by this tool and its tests)");
    std::filesystem::path save_dir;
    int first = 0;
    int count = 0;
    save->add_option("--dir", save_dir)->required();
    save->add_option("--first", first)->required();
    save->add_option("--count", count, "Saves before waiting to be killed; 0 saves until killed");

    CLI11_PARSE(app, argc, argv);
    if (*save)
        return durability::RunSaver(save_dir, first, count, STDOUT_FILENO);
    if (dir.empty()) {
        std::fprintf(stderr, "--dir is required\n");
        return 2;
    }
    std::printf("seed: %u\n", seed);
    return RunKills(dir, kills, max_delay_us, seed);
}
