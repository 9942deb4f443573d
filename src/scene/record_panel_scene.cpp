// Sections: sprites; buttons; the panel and its slide; the automation dump.

#include "scene/record_panel_scene.h"

#include "keyboard/keyboard.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/backend/automation.h"
#include "scene/panel_slide.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"
#include "scene/keyboard_scene.h"
#include "tunes/record_and_play_panel.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace scene {

namespace {

// ---- sprites ----

constexpr const char* kPanelSprite = "tunes_panel";
// The recorder is given the record, stopped and play names below, so it can change a button's look
// by name; the plain one is used for the other two buttons.
constexpr const char* kRecordSprite = "tunes_record";
constexpr const char* kStoppedSprite = "tunes_stopped";
constexpr const char* kPlaySprite = "tunes_play";
constexpr const char* kPlainSprite = "tunes_button";

void DefineRecordPanelSprites()
{
    // One shape for the button sprites, with the colours as the only difference, so exchanging the
    // record and stopped sprites does not alter the button's outline.
    auto round = [](engine::Color top, engine::Color bottom, engine::Color border) {
        return widgets::SpriteStyle { .top = top, .bottom = bottom, .top_radius = 0.3f, .bottom_radius = 0.3f, .border = border, .border_width = 2, .gloss = { 1, 1, 1, 0.22f } };
    };
    widgets::DefineSprite(kPanelSprite, { .top = engine::Color::Rgb(48, 50, 60, 0.96f), .bottom = engine::Color::Rgb(28, 29, 36, 0.96f), .top_radius = 0.12f, .bottom_radius = 0.12f,
        .border = engine::Color::Rgb(14, 14, 18), .border_width = 2 });
    widgets::DefineSprite(kRecordSprite, round(engine::Color::Rgb(236, 76, 70), engine::Color::Rgb(176, 30, 34), engine::Color::Rgb(110, 14, 18)));
    widgets::DefineSprite(kStoppedSprite, round(engine::Color::Rgb(92, 94, 104), engine::Color::Rgb(56, 58, 66), engine::Color::Rgb(230, 70, 64)));
    widgets::DefineSprite(kPlaySprite, round(engine::Color::Rgb(92, 200, 110), engine::Color::Rgb(40, 146, 70), engine::Color::Rgb(18, 86, 38)));
    widgets::DefineSprite(kPlainSprite, round(engine::Color::Rgb(98, 160, 234), engine::Color::Rgb(53, 108, 190), engine::Color::Rgb(30, 60, 110)));
}

// ---- buttons ----

engine::SceneObject& AddButton(engine::SceneObject& panel, const char* name, const char* sprite, const char* text, engine::Vec2 size, float x, int font)
{
    // `x` is the button's left edge and y = 0 the row's middle line, because both the row and the
    // button have their pivot halfway up the left side.
    auto& button = panel.AddChild(name);
    button.SetPivot({ 0, 0.5f });
    button.SetSize(size);
    button.SetLocalPosition({ x, 0 });
    button.AddComponent<widgets::Image>(sprite);
    button.AddComponent<widgets::Button>();
    auto& label = button.AddChild("Text");
    label.SetPivot({ 0, 0.5f });
    label.SetSize(size);
    label.AddComponent<widgets::Text>(text, font).SetColor(engine::Color::White());
    return button;
}

// Connects a click to a method of the recorder through a weak reference, so a click that arrives
// after the recorder is gone does nothing.
void Bind(engine::SceneObject& button, RecordAndPlayPanel& recorder, void (RecordAndPlayPanel::*handler)())
{
    engine::WeakRef<RecordAndPlayPanel> target(&recorder);
    button.GetComponent<widgets::Button>()->onClick.Subscribe([target, handler] {
        if (auto* live = target.get())
            (live->*handler)();
    });
}

// ---- the automation dump ----

void RegisterDump(RecordAndPlayPanel& panel)
{
    // The section stays registered independently of the panel, so it too holds a weak reference
    // and reports a JSON null once the recorder no longer exists.
    engine::WeakRef<RecordAndPlayPanel> recorder(&panel);
    automation::RegisterDumpSection("recorder", [recorder] {
        auto* live = recorder.get();
        return live ? live->StateJson() : nlohmann::json(nullptr);
    });
}

}

// ---- the panel and its slide ----

RecordAndPlayPanel& BuildRecordPanel(engine::SceneObject& canvas, engine::Vec2 screen, const KeyboardParts& keyboard)
{
    // Needs the parts returned by BuildKeyboard, since the keyboard pointer is dereferenced below
    // to link it back to the recorder.
    DefineRecordPanelSprites();

    // The recorder gets an object of its own beside the panel. The panel is deactivated while
    // hidden, and the recorder does not share that state.
    auto& recorder_object = canvas.AddChild("RecordAndPlay");
    auto& recorder = recorder_object.AddComponent<RecordAndPlayPanel>();

    // A strip across the top of the screen, over the mini keyboard, leaving the keys free to play.
    engine::Vec2 size { std::round(screen.x * 0.72f), std::round(screen.y * 0.15f) };
    engine::Vec2 shown { std::round((screen.x - size.x) / 2), screen.y - size.y - std::round(screen.y * 0.01f) };
    // Four pixels above the top edge, so the panel is fully out of view. On a screen of 1280 by
    // 720 it is 922 by 108 and slides between y = 724 and y = 605.
    engine::Vec2 hidden { shown.x, screen.y + 4 };
    auto [panel, animator] = AddSlidingPanel(canvas, "RecordPanel", kPanelSprite, size, shown, hidden, "RecordPanelSlideIn", "RecordPanelSlideOut");

    // Four buttons in a row, centred on the panel's middle line: record and play wider than the others.
    auto& row = panel.AddChild("RecordPanelButtons");
    row.SetPivot({ 0, 0.5f });
    row.SetSize({ size.x, size.y });
    row.SetLocalPosition({ 0, size.y / 2 });
    float gap = std::round(size.x * 0.025f);
    float height = std::round(size.y * 0.62f);
    // Four buttons leave five gaps, the outer two included. The wide pair takes 30 percent of the
    // rest apiece and the narrow pair shares what remains: 922 less 5 * 23 is 807, giving 242 and
    // 162. Rounding can shift the last gap by a pixel.
    float wide = std::round((size.x - 5 * gap) * 0.3f);
    float narrow = std::round((size.x - 5 * gap - 2 * wide) / 2);
    // The size follows the buttons' height, but every text each button can show must also fit its width
    // with a margin, or on a screen narrower than it is wide the labels run over their neighbours.
    float margin = std::round(height * 0.3f);
    // The inner call fits the texts of the wide buttons, and its result is the starting size for
    // the narrow ones, so the four labels share one font size. "Tap to stop" is listed although
    // the button starts with another text; a new label has to be added here too. For buttons 67
    // high the search starts at 21, with widths of 222 and 142 to fill.
    int font = widgets::fonts::FitSize(widgets::fonts::FitSize(static_cast<int>(height * 0.32f), wide - margin, { "Tap to record", "Tap to stop", "Play current tune" }),
        narrow - margin, { "Save / Load", "Close" });
    float x = gap;
    auto& record = AddButton(row, kRecordButtonName, kRecordSprite, "Tap to record", { wide, height }, x, font);
    x += wide + gap;
    auto& play = AddButton(row, kPlayButtonName, kPlaySprite, "Play current tune", { wide, height }, x, font);
    x += wide + gap;
    auto& save_load = AddButton(row, kSaveLoadButtonName, kPlainSprite, "Save / Load", { narrow, height }, x, font);
    x += narrow + gap;
    auto& exit = AddButton(row, kRecordPanelExitName, kPlainSprite, "Close", { narrow, height }, x, font);

    // The handlers and the dump are attached after this wiring, so they find a recorder whose
    // fields are set. The link runs both ways: the recorder knows the keyboard, and the keyboard
    // is given the recorder.
    recorder.keyboard = keyboard.keyboard;
    recorder.pianoKeysAudio = keyboard.pianoKeysAudio;
    recorder.recordAndPlayBtn = &record;
    recorder.playCurrentTuneBtn = &play;
    recorder.saveLoadBtn = &save_load;
    recorder.sp_record = kRecordSprite;
    recorder.sp_stopped = kStoppedSprite;
    recorder.sp_play = kPlaySprite;
    recorder.animator = &animator;
    recorder.canvasRecordAndPlay = &panel;
    keyboard.keyboard->recordAndPlay = &recorder;

    Bind(record, recorder, &RecordAndPlayPanel::RecordTuneButton);
    Bind(play, recorder, &RecordAndPlayPanel::PlayTuneButton);
    Bind(save_load, recorder, &RecordAndPlayPanel::SaveLoadTunes);
    Bind(exit, recorder, &RecordAndPlayPanel::Exit);

    RegisterDump(recorder);
    return recorder;
}

}
