// The settings store over a real SQLite file in a temporary folder: values by type across restarts,
// grouped flushes, and files that cannot be used.

#include "platform/store/settings_store.h"
#include "platform/system/log.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace {

using platform::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() / ("tastivo-store-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_dir);
        m_file = m_dir / "nested" / "settings.sqlite3";
        platform::log::SetSink([this](platform::log::Level, std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override
    {
        platform::log::SetSink({});
        std::filesystem::remove_all(m_dir);
    }

    std::unique_ptr<SettingsStore> OpenStore()
    {
        auto store = SettingsStore::Open(m_file);
        EXPECT_FALSE(store.is_error()) << (store.is_error() ? store.error().message : "");
        return store.is_error() ? nullptr : store.release_value();
    }

    std::vector<std::filesystem::path> BrokenFiles() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_file.parent_path()))
            if (entry.path().filename().string().starts_with("settings.sqlite3.broken-"))
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_file;
    std::vector<std::string> m_log;
};

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file with the sqlite3 program, as another tool touching the file would.
void RunSqlite(const std::filesystem::path& file, const std::string& sql)
{
    std::vector<std::string> args { "sqlite3", file.string(), sql };
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawnp(&pid, "sqlite3", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SettingsStoreTest, FlushedValuesOfEveryTypeSurviveARestart)
{
    const std::string with_nul("a\0b", 3);
    {
        auto store = OpenStore();
        store->SetInt("int", -2147483647 - 1);
        store->SetInt("zero", 0);
        store->SetFloat("float", 3e-06f);
        store->SetFloat("huge", 3.4028235e38f);
        store->SetString("text", "Für Elise, take 2: 17:4");
        store->SetString("empty", "");
        store->SetString("nul", with_nul);
        store->SetString("'; DROP TABLE settings; --", "quoted key");
        ASSERT_FALSE(store->Flush().is_error());
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("int"), -2147483647 - 1);
    EXPECT_TRUE(store->HasKey("zero"));
    EXPECT_EQ(store->GetFloat("float"), 3e-06f);
    EXPECT_EQ(store->GetFloat("huge"), 3.4028235e38f);
    EXPECT_EQ(store->GetString("text"), "Für Elise, take 2: 17:4");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("nul"), with_nul);
    EXPECT_EQ(store->GetString("'; DROP TABLE settings; --"), "quoted key");
    EXPECT_EQ(store->Entries().size(), 8u);
}

TEST_F(SettingsStoreTest, GettersGiveTheDefaultForAbsentKeysAndOtherTypes)
{
    auto store = OpenStore();
    store->SetString("name", "7");
    store->SetInt("count", 7);
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 5), 5);
    EXPECT_EQ(store->GetFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("missing", "Empty"), "Empty");
    EXPECT_EQ(store->GetInt("name", -1), -1);
    EXPECT_EQ(store->GetString("count", "none"), "none");
    EXPECT_EQ(store->GetFloat("count", 0.25f), 0.25f);

    // Writing a key with another type replaces the value, in memory and in the file.
    store->SetFloat("count", 1.5f);
    ASSERT_FALSE(store->Flush().is_error());
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetFloat("count"), 1.5f);
    EXPECT_EQ(store->GetInt("count", -1), -1);
}

TEST_F(SettingsStoreTest, OnlyFlushedWritesReachTheFile)
{
    auto store = OpenStore();
    store->SetString("Slot_1", "first");
    store->SetString("SlotSong_1", "Key:0,n_e:1,mn:60,et:0,");
    EXPECT_EQ(store->GetString("Slot_1"), "first"); // visible at once to the writer
    EXPECT_FALSE(OpenStore()->HasKey("Slot_1"));    // but not in the file before Flush

    ASSERT_FALSE(store->Flush().is_error());
    store->SetString("Slot_1", "second");
    {
        auto reader = OpenStore();
        EXPECT_EQ(reader->GetString("Slot_1"), "first");
        EXPECT_EQ(reader->GetString("SlotSong_1"), "Key:0,n_e:1,mn:60,et:0,");
    }
    store.reset(); // closing does not flush: the unflushed write is dropped
    EXPECT_EQ(OpenStore()->GetString("Slot_1"), "first");
}

TEST_F(SettingsStoreTest, NaNIsRefusedAndLaterFlushesStillWork)
{
    auto store = OpenStore();
    store->SetFloat("volume", 0.5f);
    store->SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    store->SetInt("after", 1);
    ASSERT_FALSE(store->Flush().is_error());
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_EQ(store->GetInt("after"), 1);
    EXPECT_FALSE(m_log.empty());
}

TEST_F(SettingsStoreTest, ValuesThisStoreNeverWritesReadAsAbsent)
{
    {
        auto store = OpenStore();
        store->SetFloat("kept", 0.5f);
        store->SetFloat("loud", std::numeric_limits<float>::infinity());
        ASSERT_FALSE(store->Flush().is_error());
    }
    RunSqlite(m_file, "INSERT INTO settings VALUES ('beyond_float', 1e300), ('beyond_int', 3000000000), ('blob', x'00');");
    auto store = OpenStore();
    EXPECT_EQ(store->GetFloat("kept"), 0.5f);
    EXPECT_EQ(store->GetFloat("loud"), std::numeric_limits<float>::infinity());
    for (const char* key : { "beyond_float", "beyond_int", "blob" })
        EXPECT_FALSE(store->HasKey(key)) << key;
}

// The ways a settings file can be unusable, each made from a real store file with one value in it.
struct BrokenCase {
    const char* name;
    void (*spoil)(const std::filesystem::path& file);
};

// Test names in listings show the case name rather than the bytes of the case.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

void Garbage(const std::filesystem::path& file) { WriteAll(file, std::string(5000, 'x')); }

void ZeroedHeader(const std::filesystem::path& file)
{
    std::string bytes = ReadAll(file);
    std::fill_n(bytes.begin(), 16, '\0');
    WriteAll(file, bytes);
}

void Truncated(const std::filesystem::path& file)
{
    std::string bytes = ReadAll(file);
    WriteAll(file, bytes.substr(0, bytes.size() / 2 + 100));
}

void ScribbledPages(const std::filesystem::path& file)
{
    std::string bytes = ReadAll(file);
    for (size_t i = 4096; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(i * 31);
    WriteAll(file, bytes);
}

void ForeignSchema(const std::filesystem::path& file)
{
    std::filesystem::remove(file);
    RunSqlite(file, "CREATE TABLE settings (name TEXT, data BLOB); INSERT INTO settings VALUES ('a', x'00');");
}

// Reads like a settings table, but its keys are not unique, so no value could ever be written to it.
void ForeignTableWithoutUniqueKeys(const std::filesystem::path& file)
{
    std::filesystem::remove(file);
    RunSqlite(file, "CREATE TABLE settings (key TEXT, value TEXT); INSERT INTO settings VALUES ('Slot_1', 'old');");
}

class BrokenFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<BrokenCase> { };

TEST_P(BrokenFileTest, IsKeptAsideAndTheStoreStartsEmpty)
{
    {
        auto store = OpenStore();
        for (int i = 0; i < 400; ++i) // several pages, so that damage past the first page matters
            store->SetString("key" + std::to_string(i), std::string(50, static_cast<char>('a' + i % 26)));
        ASSERT_FALSE(store->Flush().is_error());
    }
    GetParam().spoil(m_file);
    const std::string spoiled = ReadAll(m_file);

    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Entries().empty());
    auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(ReadAll(broken[0]) == spoiled) << "the kept copy differs from the file as it was found";
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log.back().find("not a usable settings database"), std::string::npos) << m_log.back();
    EXPECT_NE(m_log.back().find(broken[0].filename().string()), std::string::npos) << m_log.back();

    // The fresh store is a working one.
    store->SetInt("KeyLabelsOn", 1);
    ASSERT_FALSE(store->Flush().is_error());
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("KeyLabelsOn"), 1);
    EXPECT_EQ(BrokenFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFileTest,
    ::testing::Values(BrokenCase { "Garbage", Garbage }, BrokenCase { "ZeroedHeader", ZeroedHeader }, BrokenCase { "Truncated", Truncated },
        BrokenCase { "ScribbledPages", ScribbledPages }, BrokenCase { "ForeignSchema", ForeignSchema },
        BrokenCase { "ForeignTableWithoutUniqueKeys", ForeignTableWithoutUniqueKeys }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, RepeatedBreakdownsKeepEveryCopy)
{
    WriteAll(m_file, "not a database");
    ASSERT_TRUE(OpenStore());
    WriteAll(m_file, "broken again");
    ASSERT_TRUE(OpenStore());

    auto broken = BrokenFiles();
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(ReadAll(broken[0]), "not a database");
    EXPECT_EQ(ReadAll(broken[1]), "broken again");
}

TEST_F(SettingsStoreTest, AFileOutOfReachIsReportedAndLeftAlone)
{
    std::filesystem::create_directories(m_file); // a folder where the file should be
    auto store = SettingsStore::Open(m_file);
    ASSERT_TRUE(store.is_error());
    EXPECT_NE(store.error().message.find("cannot open"), std::string::npos) << store.error().message;
    EXPECT_TRUE(std::filesystem::is_directory(m_file));
    EXPECT_TRUE(BrokenFiles().empty());
}

// A file the user may read but not write, in a folder the user may write (so SQLite can add its journal
// files): the store refuses to open rather than losing every later save. Root writes any file, so the
// opening runs in a child process as the unprivileged user "nobody" when the test runs as root.
TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    {
        auto store = OpenStore();
        store->SetString("Slot_1", "Lullaby");
        ASSERT_FALSE(store->Flush().is_error());
    }
    const std::string before = ReadAll(m_file);
    std::filesystem::permissions(m_file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    std::filesystem::permissions(m_file.parent_path(), std::filesystem::perms::all);

    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        auto store = SettingsStore::Open(m_file);
        if (!store.is_error())
            _exit(1);
        bool named = store.error().message.find(m_file.string()) != std::string::npos;
        bool says_why = store.error().message.find("can only be read") != std::string::npos;
        _exit(named && says_why ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened anyway, 2: the message lacks the file or the reason, 3: could not drop privileges";
    EXPECT_EQ(ReadAll(m_file), before);
    EXPECT_TRUE(BrokenFiles().empty());
}

// Another process holds the write lock (the sqlite3 shell inside an open transaction) for longer than
// the store waits: Flush fails, keeps its writes pending, and stores them once the lock is gone.
TEST_F(SettingsStoreTest, AFailedFlushKeepsItsWritesForTheNextFlush)
{
    auto store = OpenStore();
    ASSERT_FALSE(store->Flush().is_error());
    int to_shell[2];
    int from_shell[2];
    ASSERT_EQ(pipe(to_shell), 0);
    ASSERT_EQ(pipe(from_shell), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_shell[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_shell[1], STDOUT_FILENO);
    for (int fd : { to_shell[0], to_shell[1], from_shell[0], from_shell[1] })
        posix_spawn_file_actions_addclose(&actions, fd);
    std::string file = m_file.string();
    char* argv[] = { const_cast<char*>("sqlite3"), file.data(), nullptr };
    pid_t pid;
    ASSERT_EQ(posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(to_shell[0]);
    close(from_shell[1]);

    const std::string lock = "BEGIN IMMEDIATE;\nSELECT 'locked';\n";
    ASSERT_EQ(write(to_shell[1], lock.data(), lock.size()), static_cast<ssize_t>(lock.size()));
    char answer[7] = {};
    ASSERT_EQ(read(from_shell[0], answer, 6), 6); // the shell holds the lock once it answers
    EXPECT_STREQ(answer, "locked");

    store->SetString("Slot_2", "kept");
    EXPECT_TRUE(store->Flush().is_error());
    close(to_shell[1]); // the shell ends, and its transaction with it
    waitpid(pid, nullptr, 0);
    close(from_shell[0]);
    EXPECT_FALSE(OpenStore()->HasKey("Slot_2"));

    ASSERT_FALSE(store->Flush().is_error());
    EXPECT_EQ(OpenStore()->GetString("Slot_2"), "kept");
}

TEST_F(SettingsStoreTest, IntegrityCheckPassesOnAWrittenStore)
{
    auto store = OpenStore();
    store->SetString("a", "b");
    ASSERT_FALSE(store->Flush().is_error());
    EXPECT_FALSE(store->CheckIntegrity().is_error());
}

}
