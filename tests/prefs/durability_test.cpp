// A saver process saves a tune and a key-label toggle and is killed with SIGKILL the moment it reports
// that Flush returned; a fresh store in this process must then hold both, intact. Repeated so that the
// kill lands at many points of the file's life (fresh file, growing WAL, checkpoints).

#include "durability_round.h"
#include "platform/system/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}
