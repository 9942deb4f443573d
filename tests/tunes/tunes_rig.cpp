/*
 * Builds the start scene on a loopback audio device and a settings store, then drives it by
 * touches while time moves in fixed frames. Construction has a set order: shared state is reset,
 * the store is published and the recorded slots are loaded before the scene is built and booted.
 * Touches find their targets by object name, so a target must be active at that moment. Within the
 * rig only Frames steps the engine, and it renders the sound up to the same time.
 */
#include "tunes_rig.h"

#include "core/globals.h"
#include "core/prefs.h"
#include "keyboard/instruments_and_notes.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/audio/clip_cache.h"
#include "platform/resources/resource_loader.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/text.h"
#include "scene/start_scene.h"
#include "songs/songs_data.h"
#include "ui/ez_popup.h"
#include "ui/ez_popup_std.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <unistd.h>

namespace {

std::unique_ptr<platform::audio::AudioDevice> OpenLoopback()
{
    platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
    platform::audio::ClearClipCache();
    auto opened = platform::audio::AudioDevice::OpenLoopback(TunesRig::kSampleRate);
    EXPECT_FALSE(opened.is_error()) << opened.error().message;
    // After a failed open the test is marked failed but the rig still runs: Frames skips the audio
    // when the device is null.
    return opened.is_error() ? nullptr : std::move(opened.value());
}

std::filesystem::path FreshDir()
{
    static int serial = 0;
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id separates test processes running side by side, and the serial separates
    // several rigs within one test.
    auto dir = std::filesystem::temp_directory_path()
        / ("tastivo-tunes-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "rig") + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// These statics outlive a rig, so both the constructor and the destructor reset them; otherwise
// one test's instrument or slot names would reach the next.
void ResetSharedState()
{
    InstrumentsAndNotes::instrumentselected = INSTRUMENT_SELECTED::GrandPiano;
    SongsData::songPlayMode = SongsData::SongPlayMode::watch;
    Globals::tuneSlot.fill("Empty");
}

// The key object that types a character, and whether shift must be on for it.
std::pair<std::string, bool> KeyFor(char c)
{
    // The index in a row plus one is the key's number, so 'q' at index 1 of the second row gives
    // ButtonRow2_2. The leading space in rows 2 to 4 stands in for a special key that types no
    // single character.
    static const std::string rows[] = { "`1234567890-=", " qwertyuiop[]\\", " asdfghjkl;'", " zxcvbnm,./" };
    if (c == ' ')
        return { "ButtonRow5_2", false };
    if (c == '_')
        return { "ButtonRow1_12", true };
    for (int row = 0; row < 4; ++row) {
        auto at = rows[row].find(c);
        if (at != std::string::npos && (at > 0 || row == 0))
            return { "ButtonRow" + std::to_string(row + 1) + "_" + std::to_string(at + 1), false };
    }
    throw std::invalid_argument(std::string("no key types '") + c + "'");
}

}

TunesRig::TunesRig(std::filesystem::path store_dir)
    : device(OpenLoopback())
    , engine({ 1920, 1080 })
{
    ResetSharedState();
    EXPECT_FALSE(widgets::fonts::Init().is_error());
    // A folder passed in is left on disk by the destructor, so a second rig can reopen its
    // settings.
    m_own_dir = store_dir.empty();
    m_dir = m_own_dir ? FreshDir() : store_dir;
    auto opened = platform::SettingsStore::Open(m_dir / "settings.sqlite3");
    if (opened.is_error())
        throw std::runtime_error(opened.error().message);
    m_store = opened.release_value();
    platform::SettingsStore::SetInstance(m_store.get());
    Prefs::LoadRecordedSlots();

    scene::BuildStartScene(engine);
    engine.Boot();
    Frames(2);
    m_recorder = engine.Find("RecordAndPlay")->GetComponent<RecordAndPlayPanel>();
}

TunesRig::~TunesRig()
{
    // Members are destroyed after this body, m_store before engine, so the shared pointer must be
    // cleared while the store still exists.
    platform::SettingsStore::SetInstance(nullptr);
    ResetSharedState();
    if (m_own_dir)
        std::filesystem::remove_all(m_dir);
}

void TunesRig::Frames(int count)
{
    for (int i = 0; i < count; ++i) {
        engine.Step(kFrame);
        if (device) {
            device->RenderUntil(engine.Time());
            device->Pump();
        }
    }
}

void TunesRig::Until(float time)
{
    // May overshoot by up to a frame, and runs none if the time has already passed.
    while (engine.Time() < time)
        Frames(1);
}

engine::SceneObject& TunesRig::Object(std::string_view name) const
{
    auto* object = engine.Find(name);
    if (!object)
        throw std::runtime_error("no active object " + std::string(name));
    return *object;
}

void TunesRig::Tap(std::string_view name)
{
    auto centre = Object(name).WorldRect().center();
    engine.pointers().TouchDown(100, centre);
    Frames(1);
    engine.pointers().TouchUp(100);
}

void TunesRig::TapAll(std::initializer_list<std::string_view> names)
{
    for (auto name : names) {
        Tap(name);
        // Tap lifts the finger without stepping, so this frame passes with it up before the same
        // finger id lands again.
        Frames(1);
    }
}

void TunesRig::KeyDown(int finger, std::string_view key)
{
    auto rect = Object(key).WorldRect();
    engine.pointers().TouchDown(finger, { rect.center().x, rect.y + rect.h * 0.1f });
}

void TunesRig::KeyUp(int finger) { engine.pointers().TouchUp(finger); }

void TunesRig::OpenRecordPanel()
{
    // The bar stays away after a panel took its place, until its tab brings it back.
    if (!engine.Find("RecordIcon")) {
        Tap("ShowTopBarButton");
        Seconds(0.5f);
    }
    Tap("RecordIcon");
    Seconds(0.5f);
}

void TunesRig::RecordShortTune()
{
    Tap("RecordAndPlayBtn");
    // Every later time counts from here, after the tap's own frame, so frame rounding does not add
    // up.
    float start = Now();
    Until(start + 0.2f);
    KeyDown(1, "WhiteKey24");
    Until(start + 0.5f);
    KeyUp(1);
    Until(start + 0.6f);
    KeyDown(1, "WhiteKey25");
    Until(start + 0.9f);
    KeyUp(1);
    Until(start + 1.2f);
    Tap("RecordAndPlayBtn");
    Frames(1);
}

void TunesRig::Type(std::string_view text)
{
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            // Caps lock and shift stay on until tapped again, so each is tapped before and after
            // its character: "A" becomes caps, a, caps.
            TapAll({ "ButtonRow3_1" });
            TapAll({ KeyFor(static_cast<char>(c - 'A' + 'a')).first });
            TapAll({ "ButtonRow3_1" });
            continue;
        }
        auto [key, shifted] = KeyFor(c);
        if (shifted)
            TapAll({ "ButtonRow4_1" });
        TapAll({ key });
        if (shifted)
            TapAll({ "ButtonRow4_1" });
    }
}

std::optional<std::pair<std::string, std::string>> TunesRig::Popup() const
{
    auto* dialog = EZPopUp::Newest();
    if (!dialog || dialog->closing())
        return std::nullopt;
    return std::pair { dialog->title(), dialog->message() };
}

void TunesRig::ClosePopups()
{
    while (auto* dialog = EZPopUp::Newest()) {
        // A dialog already closing is only waited for, 30 frames at a time, until none remains.
        if (!dialog->closing())
            dialog->ExitDialog();
        Frames(30);
    }
}

std::string TunesRig::Text(std::string_view name) const
{
    auto& object = Object(name);
    if (auto* own = object.GetComponent<widgets::Text>())
        return own->text();
    // Only direct children are searched, and the first with a text wins.
    for (auto& child : object.children())
        if (auto* text = child->GetComponent<widgets::Text>())
            return text->text();
    return {};
}

bool TunesRig::Interactable(std::string_view button) const
{
    auto* object = engine.FindAll(button).empty() ? nullptr : engine.FindAll(button).front();
    return object && object->GetComponent<widgets::Button>()->interactable();
}

std::vector<std::string> TunesRig::Voices() const
{
    std::vector<std::string> names;
    auto json = recorder().pianoKeysAudio->VoicesJson();
    for (auto& voice : json["voices"])
        names.push_back(voice["name"]);
    return names;
}

// The index follows the order of Voices() at this moment, so take it without running frames in
// between.
float TunesRig::VoiceVolume(size_t index) const { return recorder().pianoKeysAudio->VoicesJson()["voices"][index]["volume"]; }
