// A saver process saves a tune and a key-label toggle and is killed with SIGKILL the moment it reports
// that Flush returned; a fresh store in this process must then hold both, intact. Repeated so that the
// kill lands at many points of the file's life (fresh file, growing WAL, checkpoints).

#include "durability_round.h"
#include "platform/system/log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRounds = 100;

TEST(DurabilityTest, AFlushedSaveSurvivesSigkillRightAfterFlush)
{
    auto dir = std::filesystem::temp_directory_path() / ("tastivo-durability-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    std::optional<int> held;
    for (int round = 0; round < kRounds; ++round) {
        int n = held.value_or(-1) + 1;
        auto saver = durability::SpawnSaver(TASTIVO_KILL_DURABILITY_EXE, dir, n, 1);
        ASSERT_FALSE(saver.is_error()) << saver.error().message;
        auto ack = durability::ReadAck(saver.value().ack_fd, std::chrono::seconds(10));
        auto last_ack = durability::KillAndDrain(saver.value(), ack);
        ASSERT_EQ(ack, n) << "the saver did not report its save in round " << round;

        auto outcome = durability::CheckStore(dir, last_ack, held);
        for (const auto& fault : outcome.faults)
            ADD_FAILURE() << "round " << round << ": " << fault;
        ASSERT_EQ(outcome.saved, n);
        held = outcome.saved;
    }
    std::filesystem::remove_all(dir);
}

// The tool is run again on a folder its earlier run left behind: that store already holds save 19, and
// kills that land before the new saver's first save must still find the store clean.
TEST(DurabilityTest, TheToolGoesOnFromAnEarlierRunsStore)
{
    auto dir = std::filesystem::temp_directory_path() / ("tastivo-durability-again-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    constexpr int kEarlierSaves = 20;
    auto saver = durability::SpawnSaver(TASTIVO_KILL_DURABILITY_EXE, dir, 0, kEarlierSaves);
    ASSERT_FALSE(saver.is_error()) << saver.error().message;
    std::optional<int> ack;
    for (int n = 0; n < kEarlierSaves; ++n)
        ack = durability::ReadAck(saver.value().ack_fd, std::chrono::seconds(10));
    durability::KillAndDrain(saver.value(), ack);
    ASSERT_EQ(ack, kEarlierSaves - 1);
    ASSERT_EQ(durability::SavedIn(dir), kEarlierSaves - 1);

    // No delay before each kill, so the first kills come before the new saver has saved anything.
    std::string command = std::string(TASTIVO_KILL_DURABILITY_EXE) + " --dir " + dir.string() + " --kills 5 --max-delay-us 0 --seed 1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the tool reported a fault in a clean store";
    EXPECT_GE(durability::SavedIn(dir).value_or(-1), kEarlierSaves - 1) << "a later run went back to earlier save numbers";
    std::filesystem::remove_all(dir);
}

}
