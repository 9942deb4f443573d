// Sections: sprites; the panel and its slide; the slots; the controls; the automation dump.

#include "scene/slots_panel_scene.h"

#include "platform/backend/automation.h"
#include "scene/panel_slide.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"
#include "tunes/record_and_play_panel.h"
#include "tunes/save_load_tunes_panel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace scene {

namespace {

// ---- sprites ----

constexpr const char* kPanelSprite = "slots_panel";
constexpr const char* kSlotSprite = "slots_slot";
constexpr const char* kButtonSprite = "slots_button";

// Registers the sprite names that the panel, the slots and the buttons below refer to by string,
// so a name and its definition have to change together.
void DefineSlotsSprites()
{
    widgets::DefineSprite(kPanelSprite, { .top = engine::Color::Rgb(44, 47, 58), .bottom = engine::Color::Rgb(26, 27, 34), .top_radius = 0.04f, .bottom_radius = 0.04f,
        .border = engine::Color::Rgb(12, 12, 16), .border_width = 2 });
    widgets::DefineSprite(kSlotSprite, { .top = engine::Color::Rgb(66, 70, 84), .bottom = engine::Color::Rgb(54, 57, 69), .top_radius = 0.2f, .bottom_radius = 0.2f });
    widgets::DefineSprite(kButtonSprite, { .top = engine::Color::Rgb(98, 160, 234), .bottom = engine::Color::Rgb(53, 108, 190), .top_radius = 0.3f, .bottom_radius = 0.3f,
        .border = engine::Color::Rgb(30, 60, 110), .border_width = 2, .gloss = { 1, 1, 1, 0.22f } });
}

// The pivot at the lower-left corner makes every later SetLocalPosition on the label mean that
// corner. A label nobody moves stays at its parent's origin, which AddButton relies on.
engine::SceneObject& AddLabel(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec2 size, int font, widgets::TextAlign align)
{
    auto& label = parent.AddChild(name);
    label.SetPivot({ 0, 0 });
    label.SetSize(size);
    label.AddComponent<widgets::Text>(text, font, align).SetColor(engine::Color::White());
    return label;
}

// Returns the button without a position or a click handler; the caller sets both. The label gets
// the button's full size and centred text, so it covers the whole face.
engine::SceneObject& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& text, engine::Vec2 size, int font)
{
    auto& button = parent.AddChild(name);
    button.SetPivot({ 0, 0 });
    button.SetSize(size);
    button.AddComponent<widgets::Image>(kButtonSprite);
    button.AddComponent<widgets::Button>();
    AddLabel(button, "Text", text, size, font, widgets::TextAlign::Center);
    return button;
}

void RegisterDump(SaveLoadTunesPanel& panel)
{
    // The dump callback stays registered independently of the panel, so it holds a weak reference
    // and reports JSON null once the panel is gone.
    engine::WeakRef<SaveLoadTunesPanel> slots(&panel);
    automation::RegisterDumpSection("tune_slots", [slots]() -> nlohmann::json {
        auto* live = slots.get();
        if (!live)
            return nullptr;
        // The two name and value pairs become one JSON object, with the enums written as words
        // that a test can compare directly.
        return {
            { "slotmode", live->slotmode == SaveLoadTunesPanel::SlotMode::SaveTunes ? "SaveTunes" : "LoadTunes" },
            { "lastTuneAction", live->lastTuneAction == SaveLoadTunesPanel::LastTuneAction::Recorded ? "Recorded" : "Loaded" },
        };
    });
}

}

// ---- the panel and its slide ----

SaveLoadTunesPanel& BuildSlotsPanel(engine::SceneObject& canvas, engine::Vec2 screen, RecordAndPlayPanel& recorder)
{
    // The sprites are defined before anything is built that names them.
    DefineSlotsSprites();

    // Sizes and positions are rounded to whole units. On a 1000 by 500 screen the panel is 640 by
    // 400 and rests centred at (180, 50). Y grows upwards, so the hidden position (180, -404) puts
    // the whole panel below the bottom edge with 4 units to spare.
    engine::Vec2 size { std::round(screen.x * 0.64f), std::round(screen.y * 0.8f) };
    engine::Vec2 shown { std::round((screen.x - size.x) / 2), std::round((screen.y - size.y) / 2) };
    engine::Vec2 hidden { shown.x, -size.y - 4 };
    auto [panel, animator] = AddSlidingPanel(canvas, "SlotsPanel", kPanelSprite, size, shown, hidden, "SongsPanelSlideIn", "SongsPanelSlideOut");

    auto& slots = panel.AddComponent<SaveLoadTunesPanel>();
    // The links run both ways: the slots panel gets its animator and the recorder, and the
    // recorder gets the slots panel. That is why the recorder has to be built first and passed in.
    slots.animator = &animator;
    slots.recordAndPlay = &recorder;
    recorder.saveLoadTunes = &slots;
    // The click handlers below share this weak reference; a click that arrives after the component
    // is gone does nothing.
    engine::WeakRef<SaveLoadTunesPanel> target(&slots);

    // Vertical measures derive from the panel's height. For a height of 400 the margin is 16 and
    // the title is 40 high, so its lower edge lies at 400 - 16 - 40 = 344.
    float margin = std::round(size.y * 0.04f);
    float title_h = std::round(size.y * 0.1f);
    auto& title = AddLabel(panel, "SlotsPanelTitle", "Saved tunes", { size.x, title_h }, static_cast<int>(title_h * 0.55f), widgets::TextAlign::Center);
    title.SetLocalPosition({ 0, size.y - margin - title_h });

    // ---- the slots: two columns of five, each a title and its action button ----
    float controls_h = std::round(size.y * 0.1f);
    // The grid takes what is left between the title and the controls, with a margin on both sides
    // of each. In the 640 by 400 example it runs from 72 up to 328, which gives rows of 51 (256 /
    // 5, rounded) and two columns of 296 with three margins around them.
    float grid_top = size.y - 2 * margin - title_h;
    float grid_bottom = 2 * margin + controls_h;
    float row_h = std::round((grid_top - grid_bottom) / 5);
    float column_w = std::round((size.x - 3 * margin) / 2);
    // A slot fills 0.8 of its row and the rest is the gap above it: 41 of 51 in the example, with
    // a button 107 wide and a pad of 6.
    float slot_h = std::round(row_h * 0.8f);
    float button_w = std::round(column_w * 0.36f);
    float pad = std::round(slot_h * 0.15f);
    // The sizes follow the rows' height, but each text a label can show must also fit its width with a
    // margin, or on a screen narrower than it is wide the slot titles run under their buttons.
    float title_w = column_w - button_w - 3 * pad;
    // One size serves all the slot titles, starting from the slot's height and fitted to the
    // placeholder text. Real tune names can be longer and are dealt with per label below.
    int font = widgets::fonts::FitSize(static_cast<int>(slot_h * 0.38f), title_w, { "Empty" });
    // Both button texts are measured, because the same button shows one or the other depending on
    // the mode; fitting just the first could let the second overflow.
    int button_font = widgets::fonts::FitSize(static_cast<int>(font * 0.9f), button_w - 2 * pad, { "Load Tune", "Save Tune" });
    for (int n = 1; n <= SaveLoadTunesPanel::kSlots; ++n) {
        // Slots fill the left column from top to bottom, then the right one. Slot 7 gets column 1
        // and row 1, so in the example it sits at x = 16 + 312 = 328 and y = 328 - 2 * 51 = 226.
        // Row + 1 is used because the position is the slot's lower edge.
        int column = (n - 1) / 5;
        int row = (n - 1) % 5;
        auto& slot = panel.AddChild("Slot" + std::to_string(n));
        slot.SetPivot({ 0, 0 });
        slot.SetSize({ column_w, slot_h });
        slot.SetLocalPosition({ margin + column * (column_w + margin), grid_top - (row + 1) * row_h });
        slot.AddComponent<widgets::Image>(kSlotSprite);

        auto& title_text = AddLabel(slot, "Slot" + std::to_string(n) + "Txt", "Empty", { title_w, slot_h }, font, widgets::TextAlign::Left);
        // A name of up to sixteen wide letters does not fit at the titles' size; it is drawn smaller instead.
        title_text.GetComponent<widgets::Text>()->SetShrinkToFit(true);
        // Starting at 2 * pad with width title_w, the title ends exactly where the button begins:
        // 12 + 171 = 183 = 296 - 107 - 6. Changing one of these offsets means changing title_w
        // too.
        title_text.SetLocalPosition({ 2 * pad, 0 });
        auto& button = AddButton(slot, "Slot" + std::to_string(n) + "Btn", "Load Tune", { button_w, slot_h - 2 * pad }, button_font);
        button.SetLocalPosition({ column_w - button_w - pad, pad });
        // The handler passes on the clicked button object, not a slot number. The init capture
        // stores the object's address, since the reference named button ends with this loop pass
        // while the object itself lives on in the panel.
        button.GetComponent<widgets::Button>()->onClick.Subscribe([target, object = &button] {
            if (auto* live = target.get())
                live->SelectSlot(*object);
        });
        // Names count from 1 and the arrays from 0, so Slot1 is entry 0. The title and button of
        // one slot must share an index.
        slots.slotBtn[static_cast<size_t>(n - 1)] = &button;
        slots.slottxt[static_cast<size_t>(n - 1)] = &title_text;
    }

    // ---- the controls: mode switch on the left, close on the right ----
    float switch_w = std::round(size.x * 0.42f);
    // This is the total space kept free beside a control's text, about half on each side when
    // centred.
    float controls_margin = std::round(controls_h * 0.4f);
    // The size is fitted to both texts the switch can show, so toggling the mode needs no new font
    // size. The initial text offers saving, which agrees with the slot buttons starting as "Load
    // Tune".
    int switch_font = widgets::fonts::FitSize(static_cast<int>(controls_h * 0.4f), switch_w - controls_margin, { "Switch to Save Tune", "Switch to Load a Tune" });
    auto& switch_mode = AddButton(panel, kSwitchModeButtonName, "Switch to Save Tune", { switch_w, controls_h }, switch_font);
    switch_mode.SetLocalPosition({ margin, margin });
    switch_mode.GetComponent<widgets::Button>()->onClick.Subscribe([target] {
        if (auto* live = target.get())
            live->ToggleMode();
    });
    slots.switchModeButton = &switch_mode;
    float close_w = std::round(size.x * 0.2f);
    auto& close = AddButton(panel, kSlotsPanelExitName, "Close", { close_w, controls_h }, widgets::fonts::FitSize(static_cast<int>(controls_h * 0.4f), close_w - controls_margin, { "Close" }));
    // Placed from the right edge: in the example the button is 128 wide and starts at 640 - 16 -
    // 128 = 496, well clear of the mode switch, which ends at 285.
    close.SetLocalPosition({ size.x - margin - close_w, margin });
    close.GetComponent<widgets::Button>()->onClick.Subscribe([target] {
        if (auto* live = target.get())
            live->Exit();
    });

    RegisterDump(slots);
    return slots;
}

}
