/*
 * Builds the keyboard scene for a test and reads its state back by object name. The constructor
 * restores the shared settings, lays the scene out on a canvas as large as the screen, boots the
 * engine and runs one frame, so a test starts from a finished layout. From then on Frames drives
 * time, while the lookups by name go through Object, which throws when a name is missing. The
 * settings are static and outlive a rig, so they are reset both before and after its life.
 */
#include "keyboard_rig.h"

#include "core/globals.h"
#include "platform/audio/clip_cache.h"
#include "platform/resources/resource_loader.h"
#include "songs/songs_data.h"

#include <gtest/gtest.h>

namespace {

// Shared settings start every rig as they start the app.
void ResetSharedState()
{
    MiniKeys::sliderDraging = false;
    SongsData::songPlayMode = SongsData::SongPlayMode::watch;
    InstrumentsAndNotes::instrumentselected = INSTRUMENT_SELECTED::GrandPiano;
    Globals::keyLabelsOn = false;
    Globals::songPlayAlongStepThru = false;
    Globals::currentInstrumentVolume = 1.0f;
}

std::unique_ptr<platform::audio::AudioDevice> OpenLoopback(bool with_audio)
{
    if (!with_audio)
        return nullptr;
    platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
    platform::audio::ClearClipCache();
    auto opened = platform::audio::AudioDevice::OpenLoopback(KeyboardRig::kSampleRate);
    EXPECT_FALSE(opened.is_error()) << opened.error().message;
    // A failed open marks the test as failed and leaves a null device, so the scene still runs,
    // without sound.
    return opened.is_error() ? nullptr : std::move(opened.value());
}

}

KeyboardRig::KeyboardRig(engine::Vec2 screen, bool with_audio)
    : device(OpenLoopback(with_audio))
    , engine(screen)
{
    ResetSharedState();
    platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
    auto& canvas = engine.CreateObject("MainCanvas");
    canvas.SetPivot({ 0, 0 });
    canvas.SetSize(screen);
    parts = scene::BuildKeyboard(canvas, screen);
    engine.Boot();
    Frames(1);
}

KeyboardRig::~KeyboardRig() { ResetSharedState(); }

void KeyboardRig::Frames(int count)
{
    for (int i = 0; i < count; ++i) {
        engine.Step(kFrame);
        // The step comes first because it moves the clock that the rendering then catches up with.
        if (device) {
            device->RenderUntil(engine.Time());
            device->Pump();
        }
    }
}

engine::SceneObject& KeyboardRig::Object(std::string_view name) const
{
    auto* object = engine.Find(name);
    if (!object)
        throw std::runtime_error("no object " + std::string(name));
    return *object;
}

const std::string& KeyboardRig::Sprite(std::string_view name) const { return Object(name).GetComponent<widgets::Image>()->sprite(); }

engine::Color KeyboardRig::Tint(std::string_view name) const { return Object(name).GetComponent<widgets::Image>()->color(); }

engine::Vec2 KeyboardRig::PointOn(std::string_view key) const
{
    auto rect = Object(key).WorldRect();
    bool white = key.find("White") != std::string_view::npos;
    // A tenth of the way up is clear of the black keys, whose bottoms lie about a third up (327.9
    // of 954 in the start layout).
    return { rect.center().x, white ? rect.y + rect.h * 0.1f : rect.center().y };
}

std::vector<std::string> KeyboardRig::Voices() const
{
    std::vector<std::string> names;
    for (auto& voice : parts.pianoKeysAudio->pianoKeysPlaying->children())
        names.push_back(voice->name());
    return names;
}

float KeyboardRig::VoiceVolume(size_t index) const
{
    return parts.pianoKeysAudio->pianoKeysPlaying->child(index)->GetComponent<PianoKeyNote>()->audioSource.volume();
}

std::vector<int> KeyboardRig::BrightWhiteMiniKeys() const
{
    std::vector<int> bright;
    // Exact comparison works because a bright tint is 1 and a dimmed one 0.5.
    for (int n = 1; n <= 52; ++n)
        if (Tint("miniwhitekey" + std::to_string(n)).r == 1.0f)
            bright.push_back(n);
    return bright;
}
