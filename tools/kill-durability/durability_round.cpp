// Sections: the saves' contents; the saver process; spawning and killing; checking the store.

#include "durability_round.h"

#include "core/globals.h"
#include "core/prefs.h"
#include "platform/store/settings_path.h"
#include "platform/store/settings_store.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

// Runs both ends of a crash test on the settings store, with the save number n linking them. The
// saver derives a name, a tune and a label flag from n, stores them through Prefs and reports n on
// its standard output. The parent spawns it, kills it, drains the pipe and reopens the store,
// where it recomputes the same content from the number in the slot name and compares. Prefs works
// on the instance given to SettingsStore::SetInstance, so both sides set that before touching
// Prefs.
extern char** environ;

namespace durability {

// Counted from one: Globals::tuneSlot is indexed with kSlot - 1.
constexpr int kSlot = 3;

// ---- the saves' contents ----

std::string TuneName(int n) { return "take-" + std::to_string(n); }

// Must stay deterministic, as CheckStore calls it again to get the expected tune. For n = 41 it
// gives 2 events, with notes 62 and 63 at 0.125 and 0.375. Times are multiples of 1/8, which a
// float holds exactly, so comparing for equality does not hinge on rounding.
Tune TuneFor(int n)
{
    Tune tune;
    int events = 1 + n % 40;
    for (int i = 0; i < events; ++i)
        tune[i] = RecordNotes { i % 2 == 0 ? 1 : 0, 21 + (n + i) % 88, 0.25f * static_cast<float>(i) + 0.125f * static_cast<float>(n % 8) };
    return tune;
}

bool KeyLabelsFor(int n) { return n % 2 == 1; }

// ---- the saver process ----

int RunSaver(const std::filesystem::path& dir, int first, int count, int ack_fd)
{
    auto file = platform::SettingsFilePath(dir);
    auto store = platform::SettingsStore::Open(file.value());
    if (store.is_error()) {
        std::fprintf(stderr, "%s\n", store.error().message.c_str());
        return 2;
    }
    platform::SettingsStore::SetInstance(store.value().get());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // With first 5 and count 3 this saves 5, 6 and 7.
    for (int n = first; (count == 0 || n < first + count) && std::chrono::steady_clock::now() < deadline; ++n) {
        Prefs::SaveTuneInSlot(kSlot, TuneName(n), TuneFor(n));
        Globals::keyLabelsOn = KeyLabelsFor(n);
        Prefs::SaveKeyLabelsSetting();
        std::string ack = std::to_string(n) + "\n";
        // Sent only after both Prefs calls have returned; sending it earlier would make the parent
        // demand a save that may not have landed.
        if (write(ack_fd, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size()))
            return 3;
    }
    // Done saving: wait to be killed, but never outlive a lost parent by long.
    while (std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    return 0;
}

// ---- spawning and killing ----

platform::ErrorOr<Saver> SpawnSaver(const std::filesystem::path& saver_exe, const std::filesystem::path& dir, int first, int count)
{
    int fds[2];
    if (pipe(fds) != 0)
        return platform::Error { std::string("pipe: ") + std::strerror(errno) };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order added, so standard output is duplicated before the original
    // descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    std::vector<std::string> args { saver_exe.string(), "save", "--dir", dir.string(), "--first", std::to_string(first), "--count", std::to_string(count) };
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay alive and unchanged until posix_spawn
    // returns.
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, saver_exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, the pipe would never report its end and draining would
    // run into the time-out.
    close(fds[1]);
    // posix_spawn returns the error number itself, so rc is used here instead of errno.
    if (rc != 0) {
        close(fds[0]);
        return platform::Error { "starting " + saver_exe.string() + ": " + std::strerror(rc) };
    }
    return Saver { pid, fds[0] };
}

namespace {

// Reads one line from the pipe a byte at a time, so that nothing past the line is consumed.
std::optional<std::string> ReadLine(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string line;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready { fd, POLLIN, 0 };
        // The deadline covers the whole line, not each byte. The wait is clamped at 0 because poll
        // takes a negative time-out as waiting forever.
        if (poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
            return std::nullopt;
        char c;
        ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

}

std::optional<int> ReadAck(int ack_fd, std::chrono::milliseconds timeout)
{
    auto line = ReadLine(ack_fd, std::chrono::steady_clock::now() + timeout);
    if (!line)
        return std::nullopt;
    int n = 0;
    auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), n);
    // The whole line must be a number: "12x" or an empty line counts as no acknowledgement.
    if (error != std::errc() || end != line->data() + line->size())
        return std::nullopt;
    return n;
}

// Call it once per started saver: it closes the descriptor and resets the pid to -1, which kill
// would take as every process the caller may signal.
std::optional<int> KillAndDrain(Saver& saver, std::optional<int> last_ack)
{
    kill(saver.pid, SIGKILL);
    int status = 0;
    while (waitpid(saver.pid, &status, 0) < 0 && errno == EINTR) { }
    // The writer is gone, so the pipe ends after what it wrote; a partial last line was never an ack.
    while (auto ack = ReadAck(saver.ack_fd, std::chrono::milliseconds(1000)))
        last_ack = *ack;
    close(saver.ack_fd);
    saver = {};
    return last_ack;
}

// ---- checking the store ----

Outcome CheckStore(const std::filesystem::path& dir, std::optional<int> last_ack, std::optional<int> held_before)
{
    Outcome outcome;
    auto fault = [&](std::string text) { outcome.faults.push_back(std::move(text)); };

    auto file = platform::SettingsFilePath(dir).value();
    auto store = platform::SettingsStore::Open(file);
    if (store.is_error()) {
        fault(store.error().message);
        outcome.lost = last_ack.has_value();
        return outcome;
    }
    // Scanned after Open, so that a file set aside during this very opening is found too.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            fault("the store was found broken and moved aside: " + entry.path().string());
    auto integrity = store.value()->CheckIntegrity();
    outcome.integrity_ok = !integrity.is_error();
    if (!outcome.integrity_ok)
        fault(integrity.error().message);

    platform::SettingsStore::SetInstance(store.value().get());
    Prefs::LoadRecordedSlots();
    std::string name = Globals::tuneSlot[kSlot - 1];
    auto tune = Prefs::LoadSong(kSlot);
    // Cleared first so that a value left from an earlier check cannot pass for a loaded one;
    // has_labels tells a missing setting from one stored as off.
    Globals::keyLabelsOn = false;
    bool has_labels = store.value()->HasKey("KeyLabelsOn");
    Prefs::LoadKeyLabelsSetting();
    // Unset before the local store is destroyed, on every path that follows.
    platform::SettingsStore::SetInstance(nullptr);

    if (name != "Empty") {
        if (name.rfind("take-", 0) != 0 || name.size() == 5) {
            fault("slot name is not one the saver wrote: \"" + name + "\"");
            outcome.torn = true;
            return outcome;
        }
        int number = -1;
        auto digits = std::string_view(name).substr(5);
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            fault("slot name is not one the saver wrote: \"" + name + "\"");
            outcome.torn = true;
            return outcome;
        }
        outcome.saved = number;
    }
    // -1 stands for none and sorts below save 0, so an empty store with acknowledged save 4 counts
    // as lost, while none against none passes.
    int saved = outcome.saved.value_or(-1);
    int acked = last_ack.value_or(-1);
    if (saved < acked) {
        outcome.lost = true;
        fault("acknowledged save " + std::to_string(acked) + " lost; the store holds " + std::to_string(saved));
    }
    // A killed saver can be at most one save past its last acknowledgement. With acked 7 and held
    // 8, the saver began at 9, so 9 is accepted and 10 is a fault.
    int newest_possible = std::max(acked, held_before.value_or(-1)) + 1;
    if (saved > newest_possible)
        fault("the store holds save " + std::to_string(saved) + ", which no saver had reached");
    if (!outcome.saved)
        return outcome;

    if (!tune || *tune != TuneFor(saved)) {
        outcome.torn = true;
        fault("the tune of slot " + std::to_string(kSlot) + " does not belong to save " + std::to_string(saved));
    }
    // The labels are flushed just after the tune. Once a save is acknowledged its labels must be there;
    // an unacknowledged save may still show any earlier save's labels, or none if none was acknowledged.
    bool labels_fault = saved == acked ? !(has_labels && Globals::keyLabelsOn == KeyLabelsFor(saved)) : (!has_labels && acked >= 0);
    // With save 4 acknowledged and 5 in the store, labels on or off both pass and only a missing
    // setting is a fault; with 4 in the store they must be present and off.
    if (labels_fault) {
        outcome.torn = true;
        fault("the key-label setting does not belong to save " + std::to_string(saved));
    }
    return outcome;
}

// A store holding save 12 does raise the "no saver had reached" fault here, but it is dropped with
// the rest of the outcome.
std::optional<int> SavedIn(const std::filesystem::path& dir)
{
    // A check against no acknowledged save reads the store the same way; only the number is wanted.
    return CheckStore(dir, std::nullopt, std::nullopt).saved;
}

}
