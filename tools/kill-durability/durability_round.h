#pragma once
// One round of the kill test: a saver process saves a tune into slot 3 and the key-label setting over
// and over, acknowledging each save on a pipe once both flushes have returned; the parent kills it with
// SIGKILL and then reads the store back in a fresh store, checking that no acknowledged save was lost and
// that no value is torn.

#include "platform/system/error_or.h"
#include "tunes/record_notes.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace durability {

// Save number n's content: slot name "take-n", a tune whose length and notes depend on n, and labels on
// for odd n. Any mix of two saves' contents is therefore visible.
std::string TuneName(int n);
Tune TuneFor(int n);
bool KeyLabelsFor(int n);

// The saver process: saves first, first + 1, … (count saves, or until it is killed when count is 0),
// writing "n\n" to ack_fd after each save. It stops itself after a minute in any case.
int RunSaver(const std::filesystem::path& dir, int first, int count, int ack_fd);

struct Saver {
    pid_t pid { -1 };
    int ack_fd { -1 }; // read end of the acknowledgement pipe
};

// Starts `saver_exe save --dir DIR --first N --count C` with its standard output on a pipe.
platform::ErrorOr<Saver> SpawnSaver(const std::filesystem::path& saver_exe, const std::filesystem::path& dir, int first, int count);

// Waits (at most the time-out) for the next acknowledgement; nothing on time-out or end of the pipe.
std::optional<int> ReadAck(int ack_fd, std::chrono::milliseconds timeout);

// Kills the saver with SIGKILL, reaps it and gives the last save it acknowledged (including those still
// in the pipe), or the given previous value when it acknowledged none.
std::optional<int> KillAndDrain(Saver& saver, std::optional<int> last_ack);

struct Outcome {
    std::optional<int> saved; // the save number found in the store; none when nothing was saved yet
    bool lost { false };      // an acknowledged save is missing
    bool torn { false };      // name, tune and labels do not belong to one save (or its predecessor's labels)
    bool integrity_ok { false };
    std::vector<std::string> faults;
};

// The save number the store in dir holds now; none when it holds no save of the saver's.
std::optional<int> SavedIn(const std::filesystem::path& dir);

// Opens the store in dir afresh and checks it against the last acknowledged save and the save the store
// held before this saver started (an unacknowledged save of an earlier round may have landed).
Outcome CheckStore(const std::filesystem::path& dir, std::optional<int> last_ack, std::optional<int> held_before);

}
