// The app's start-up, top bar and instrument menu, driven in-process like a player would: taps through
// the headless harness, reading the scene and the dump.

#include "app_rig.h"

#include "core/app_controller.h"
#include "core/piano_top_menu_icons.h"
#include "keyboard/instruments_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/pointer_events.h"
#include "platform/system/screen.h"
#include "platform/widgets/image.h"

namespace {

// Starts the whole app headless through the AppRig fixture, sends it script lines such as tap,
// wait and key, and checks the scene, the static state and the JSON dump. The start-up tests
// prepare the settings file first, since it is read during Start(). The menu tests judge the
// selection by what is drawn: SpriteOf returns an object's sprite name, or "<missing>" without
// object or image, and SelectedButtons compares it with each button's selected sprite.
std::string SpriteOf(engine::Engine& engine, std::string_view name)
{
    auto* object = engine.Find(name);
    auto* image = object ? object->GetComponent<widgets::Image>() : nullptr;
    return image ? image->sprite() : "<missing>";
}

// The button names whose image shows the selected sprite.
std::vector<std::string> SelectedButtons(engine::Engine& engine, const InstrumentsMenu& menu)
{
    std::vector<std::string> selected;
    // Each entry points to the menu member holding its selected sprite, so
    // menu.*entry.selectedSprite reads that button's own name. The result follows the order of
    // Buttons().
    for (const auto& entry : InstrumentsMenu::Buttons())
        if (SpriteOf(engine, entry.buttonName) == menu.*entry.selectedSprite)
            selected.emplace_back(entry.buttonName);
    return selected;
}

// Call this only while the panel is shown: Find gives null for the hidden menu, and the result is
// dereferenced here.
InstrumentsMenu& Menu(engine::Engine& engine) { return *engine.Find("InstrumentsPanel")->GetComponent<InstrumentsMenu>(); }

}

TEST_F(AppRig, FirstStartWithAnEmptyStore)
{
    Start();
    EXPECT_TRUE(SongsData::dict_songrated.empty());
    for (const auto& name : Globals::tuneSlot)
        EXPECT_EQ(name, "Empty");
    EXPECT_FALSE(Globals::keyLabelsOn);
    EXPECT_TRUE(platform::screen::kept_awake());
    EXPECT_NE(AppController::Instance(), nullptr);

    auto dump = Dump();
    // A first start must not write any settings of its own.
    EXPECT_EQ(dump["settings"], nlohmann::json::object());
    EXPECT_EQ(dump["globals"]["tuneSlot10"], "Empty");
    EXPECT_EQ(dump["globals"]["keyLabelsOn"], false);
    EXPECT_EQ(dump["dialogs"], nlohmann::json::array());
}

TEST_F(AppRig, StateSavedByAnEarlierRunIsInPlaceBeforeTheFirstFrame)
{
    Stored("ratedsongsv9", "17:4,203:5");
    Stored("Slot_3", "Lullaby");
    {
        // The block closes the test's own store before Start() opens the same file, and the flush
        // is checked so that a failed write is not mistaken for a loading error.
        auto store = platform::SettingsStore::Open(m_dir / "settings.sqlite3");
        store.value()->SetInt("KeyLabelsOn", 1);
        ASSERT_FALSE(store.value()->Flush().is_error());
    }
    Start();
    EXPECT_EQ(SongsData::dict_songrated.size(), 2u);
    // The stored keys count from 1 and the array from 0, so Slot_3 lands in tuneSlot[2]. Slot_4
    // was not stored and keeps "Empty".
    EXPECT_EQ(Globals::tuneSlot[2], "Lullaby");
    EXPECT_EQ(Globals::tuneSlot[3], "Empty");
    EXPECT_TRUE(Globals::keyLabelsOn);
    auto dump = Dump();
    EXPECT_EQ(dump["settings"]["Slot_3"], "Lullaby");
    EXPECT_EQ(dump["settings"]["KeyLabelsOn"], 1);
}

TEST_F(AppRig, ABrokenSettingsFileIsKeptAsideAndTheAppStartsEmpty)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // app starts.
    std::ofstream(m_dir / "settings.sqlite3") << "not a database, but a player's data all the same";
    Start();
    EXPECT_EQ(Dump()["settings"], nlohmann::json::object());
    // The name's ending is not fixed, so files are counted by prefix. Exactly one means that the
    // broken file was moved aside once.
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        kept += entry.path().filename().string().starts_with("settings.sqlite3.broken-");
    EXPECT_EQ(kept, 1u);
}

TEST_F(AppRig, ASettingsFileThatCannotBeOpenedStopsTheStartWithItsName)
{
    // The app is created directly here because the test needs the error that creation returns.
    app::Options options;
    options.headless = true;
    options.font = widgets::fonts::kDefaultFontPath;
    // The data folder's path names a plain file, so no settings file can be opened inside it.
    options.data_dir = (m_dir / "not-a-folder").string();
    std::ofstream(options.data_dir) << "a plain file where the data folder should be";
    auto created = app::App::Create(options);
    ASSERT_TRUE(created.is_error());
    EXPECT_NE(created.error().message.find("not-a-folder"), std::string::npos) << created.error().message;
}

TEST_F(AppRig, EscapeQuitsAtOnceEvenWithPanelsAndDialogsOpen)
{
    Start();
    Run("tap InstrumentsIcon\nwait 0.5\npopup-show Error | Something | OK\nframes 1\n");
    // Checked before the key press, so that the quit below can only come from escape.
    EXPECT_FALSE(Engine().quit_requested());
    Run("key escape\nframes 1\n");
    EXPECT_TRUE(Engine().quit_requested());
}

TEST_F(AppRig, InstrumentMenuOpensOnTheGrandPiano)
{
    Start();
    EXPECT_FALSE(Engine().Find("InstrumentsPanel")) << "the menu starts hidden";
    Run("tap InstrumentsIcon\nwait 0.6\n");
    ASSERT_NE(Engine().Find("InstrumentsPanel"), nullptr);
    auto& menu = Menu(Engine());
    // Comparing the whole list also proves that no other button is highlighted.
    EXPECT_EQ(SelectedButtons(Engine(), menu), std::vector<std::string> { "PianoButton" });
    EXPECT_EQ(SpriteOf(Engine(), "PianoButton"), menu.sp_piano_sel);
    EXPECT_EQ(SpriteOf(Engine(), "HarpButton"), menu.sp_harp);
    // The bar made way for the menu.
    EXPECT_EQ(Engine().Find("PianoTopMenuIcons"), nullptr);
}

TEST_F(AppRig, ChoosingTheDrumKitSoundsItFromTheNextKeyPressAndKeepsTheMenuOpen)
{
    Start();
    Run("tap InstrumentsIcon\nwait 0.6\ntap DrumkitButton\nwait 0.5\n");
    ASSERT_NE(Engine().Find("InstrumentsPanel"), nullptr) << "the menu stays open";
    EXPECT_EQ(SelectedButtons(Engine(), Menu(Engine())), std::vector<std::string> { "DrumkitButton" });
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::Drumkit);

    // Middle C, touched below the open panel.
    auto key = Engine().Find("WhiteKey24")->WorldRect();
    // Touch 5 stays down while the dump is taken, so the voice is still sounding and listed; the
    // same number lifts it afterwards.
    Run("touch-down 5 " + std::to_string(key.center().x) + " 12\nframes 1\n");
    auto voices = Dump()["pianoKeysAudio"]["voices"];
    ASSERT_EQ(voices.size(), 1u) << voices;
    EXPECT_EQ(voices[0]["name"], "WhiteKey24");
    // The expected clip comes from the same lookup by instrument and key number, so this checks
    // that the new selection reached the key, not what the file is called.
    EXPECT_EQ(voices[0]["clip"], InstrumentsAndNotes::SampleName(INSTRUMENT_SELECTED::Drumkit, 24));
    Run("touch-up 5\nframes 1\n");
}

TEST_F(AppRig, ReselectingThePianoKeepsTheHighlightAndTheCloseButtonHidesTheMenu)
{
    Start();
    // The piano is already selected, and a second tap must not switch its highlight off.
    Run("tap InstrumentsIcon\nwait 0.6\ntap PianoButton\nframes 1\n");
    EXPECT_EQ(SelectedButtons(Engine(), Menu(Engine())), std::vector<std::string> { "PianoButton" });
    EXPECT_EQ(InstrumentsAndNotes::instrumentselected, INSTRUMENT_SELECTED::GrandPiano);
    Run("tap InstrumentsCloseButton\nwait 0.6\n");
    EXPECT_EQ(Engine().Find("InstrumentsPanel"), nullptr);
}

TEST_F(AppRig, TouchesOnTheBarsEmptyStripReachTheKeys)
{
    Start();
    auto strip = Engine().Find("PianoTopMenuIcons")->WorldRect();
    // Asks which object would receive a touch 5 units inside the bar's right edge, at mid-height.
    // It must be a key behind the bar; either colour will do, since that depends on the layout.
    auto* target = Engine().pointers().ReceiverAt({ strip.right() - 5, strip.center().y });
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->name().starts_with("WhiteKey") || target->name().starts_with("BlackKey")) << target->name();
}

TEST_F(AppRig, TheTopBarHidesAndComesBack)
{
    Start();
    // The pointer is taken while the bar is shown and kept, because a hidden object may not be
    // found by name.
    auto* bar = Engine().Find("PianoTopMenuIcons");
    ASSERT_NE(bar, nullptr);
    auto shown = bar->local_position();
    Run("tap HideTopBarButton\nwait 0.5\n");
    EXPECT_FALSE(bar->active_self());
    Run("tap ShowTopBarButton\nwait 0.5\n");
    EXPECT_TRUE(bar->active_self());
    EXPECT_EQ(bar->local_position(), shown);

    // Hiding and showing in one go, as panels do, also leaves the bar shown.
    auto& icons = *bar->GetComponent<PianoTopMenuIcons>();
    // No frame runs between the two calls, so the hide is still under way when the show begins. It
    // must not switch the bar off later or leave it out of place.
    icons.HidePianoTopIcons();
    icons.DisplayPianoTopIcons();
    Run("wait 0.5\n");
    EXPECT_TRUE(bar->active_self());
    EXPECT_EQ(bar->local_position(), shown);
}
