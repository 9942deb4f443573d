// The key-label setting and the booleans beneath it, over a real settings file.

#include "core/prefs.h"
#include "core/prefshelper.h"
#include "prefs_fixture.h"

namespace {

// Each load case puts an integer, or nothing, under "KeyLabelsOn", reopens the store and loads it
// into Globals::keyLabelsOn. The toggle test goes the other way, from the global through a save
// into a reopened file. Both lean on Restart(), which closes the store without flushing it and
// sets the global to false. The remaining tests stay within one run, one on typed access to a
// single key and one with no store installed.
struct LabelCase {
    const char* name;
    std::optional<int> stored; // none: the key is absent
    bool before;
    bool after;
};

// Test names in listings show the case name rather than the bytes of the case.
void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }

class KeyLabelsLoadTest : public PrefsTest, public ::testing::WithParamInterface<LabelCase> { };

TEST_P(KeyLabelsLoadTest, Loads)
{
    const LabelCase& c = GetParam();
    if (c.stored) {
        m_store->SetInt("KeyLabelsOn", *c.stored);
        ASSERT_FALSE(m_store->Flush().is_error());
    }
    Restart();
    // Has to follow Restart(), which sets the global to false: AbsentKeepsOn would otherwise start
    // from false and fail.
    Globals::keyLabelsOn = c.before;
    Prefs::LoadKeyLabelsSetting();
    EXPECT_EQ(Globals::keyLabelsOn, c.after);
}

INSTANTIATE_TEST_SUITE_P(Values, KeyLabelsLoadTest,
    ::testing::Values(
        LabelCase { "AbsentKeepsOff", std::nullopt, false, false },
        LabelCase { "AbsentKeepsOn", std::nullopt, true, true },
        LabelCase { "OneIsOn", 1, false, true },
        LabelCase { "ZeroIsOff", 0, true, false },
        LabelCase { "TwoIsOff", 2, true, false },
        LabelCase { "MinusOneIsOff", -1, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, KeyLabelTogglesAreFlushedAsOneOrZero)
{
    Globals::keyLabelsOn = true;
    Prefs::SaveKeyLabelsSetting();
    // Closing a store drops unflushed writes, so the 1 is found below only if the save flushed it.
    Restart();
    EXPECT_EQ(m_store->GetInt("KeyLabelsOn", -1), 1);
    Globals::keyLabelsOn = false;
    Prefs::SaveKeyLabelsSetting();
    Restart();
    EXPECT_EQ(m_store->GetInt("KeyLabelsOn", -1), 0);
}

TEST_F(PrefsTest, BooleansReadTheirDefaultOnlyWhenAbsent)
{
    EXPECT_FALSE(Prefshelper::GetBool("consent"));
    EXPECT_TRUE(Prefshelper::GetBool("consent", true));
    Prefshelper::SetBool("consent", false);
    EXPECT_FALSE(Prefshelper::GetBool("consent", true));
    Prefshelper::SetBool("consent", true);
    EXPECT_TRUE(Prefshelper::GetBool("consent"));
    EXPECT_EQ(Prefshelper::GetInt("consent", 7), 1);
    // 5 is present, so the default true is not used, and as only 1 means true the answer is false.
    Prefshelper::SetInt("consent", 5);
    EXPECT_FALSE(Prefshelper::GetBool("consent", true));
    EXPECT_EQ(Prefshelper::GetInt("absent", 7), 7);
}

TEST_F(PrefsTest, WithoutAStoreEverythingReadsAsFreshAndNothingCrashes)
{
    platform::SettingsStore::SetInstance(nullptr);
    Globals::keyLabelsOn = true;
    Prefs::LoadKeyLabelsSetting();
    Prefs::SaveKeyLabelsSetting();
    Prefs::SaveTuneInSlot(1, "lost", Tune {});
    Prefs::LoadRateSongsDict();
    EXPECT_TRUE(Globals::keyLabelsOn);
    EXPECT_EQ(Globals::tuneSlot[0], "lost");
    EXPECT_FALSE(Prefs::LoadSong(1).has_value());
}

}
