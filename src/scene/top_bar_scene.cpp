/*
 * Builds two siblings on the canvas: a bar as wide as the screen that holds three icon buttons,
 * and a small tab at the left edge that lies beneath it. Clicks on all of them go to the one
 * PianoTopMenuIcons component on the bar, which drives the slide through the animator given to it
 * here. The handlers hold that component by plain reference, so the bar must live as long as the
 * tab. The returned component still needs its instruments menu and recorder, which BuildStartScene
 * assigns once they are built.
 */
#include "scene/top_bar_scene.h"

#include "core/audio_effects.h"
#include "core/piano_top_menu_icons.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"

#include <cmath>
#include <functional>

namespace scene {

namespace {

void DefineTopBarSprites()
{
    // An alpha of 0.82 lets the keys under the bar show through.
    widgets::DefineSprite("topbar_strip", { .top = engine::Color { 0.09f, 0.1f, 0.13f, 0.82f }, .bottom = engine::Color { 0.05f, 0.05f, 0.07f, 0.82f },
        .bottom_radius = 0.2f });
    widgets::DefineSprite("topbar_icon", { .top = engine::Color::Rgb(250, 206, 110), .bottom = engine::Color::Rgb(214, 150, 44), .top_radius = 0.22f,
        .bottom_radius = 0.22f, .border = engine::Color::Rgb(110, 70, 10), .border_width = 2, .gloss = { 1, 1, 1, 0.25f } });
    widgets::DefineSprite("topbar_tab", { .top = engine::Color::Rgb(92, 98, 116), .bottom = engine::Color::Rgb(58, 62, 76), .bottom_radius = 0.35f,
        .border = engine::Color::Rgb(30, 32, 40), .border_width = 1.5f });
}

// The position is the middle of the button's left edge, because of the pivot at (0, 0.5), so
// callers pass half the bar's height as y. The label uses the same pivot and size and thus covers
// the button exactly.
engine::SceneObject& AddIconButton(engine::SceneObject& parent, const char* name, const char* sprite, const char* label, engine::Vec2 size,
    engine::Vec2 position, engine::Color label_color, std::function<void()> onClick)
{
    auto& button = parent.AddChild(name);
    button.SetPivot({ 0, 0.5f });
    button.SetSize(size);
    button.SetLocalPosition(position);
    button.AddComponent<widgets::Image>(sprite);
    button.AddComponent<widgets::Button>().onClick.Subscribe(std::move(onClick));
    auto& text = button.AddChild("Label");
    text.SetPivot({ 0, 0.5f });
    text.SetSize(size);
    text.AddComponent<widgets::Text>(label, static_cast<int>(size.y * 0.42f)).SetColor(label_color);
    return button;
}

}

PianoTopMenuIcons& BuildTopBar(engine::SceneObject& canvas, engine::Vec2 screen)
{
    DefineTopBarSprites();
    // The keys fill the screen below the mini keyboard's strip; the bar lies over the top of the keys.
    float keys_top = 2.65f * static_cast<float>(static_cast<int>(screen.y) / 3);
    float bar_h = std::round(screen.y * 0.1f);
    // The screen height is cut to an integer before the division by 3. At a height of 720 the
    // keys' top is 2.65 * 240 = 636 and the bar is 72 high, so its lower edge lies at 564 and its
    // top meets the keys' top.
    engine::Vec2 shown { 0, keys_top - bar_h };

    // Drawn below the bar, so the bar covers it while shown.
    auto& tab = canvas.AddChild("ShowTopBarButton");
    auto& bar = canvas.AddChild("PianoTopMenuIcons");
    // The component is created before the tab's click handler, which captures it.
    auto& icons = bar.AddComponent<PianoTopMenuIcons>();
    engine::Vec2 tab_size { std::round(bar_h * 0.9f), std::round(bar_h * 0.8f) };
    tab.SetPivot({ 0, 0.5f });
    tab.SetSize(tab_size);
    // The tab is centred on the bar's height, at 564 + 36 = 600 in the example. It is 58 high
    // against the bar's 72, so the bar hides it completely.
    tab.SetLocalPosition({ 0, shown.y + bar_h / 2 });
    tab.AddComponent<widgets::Image>("topbar_tab");
    tab.AddComponent<widgets::Button>().onClick.Subscribe([&icons] {
        AudioEffects::PlayIconClick();
        icons.DisplayPianoTopIcons();
    });
    auto& tab_label = tab.AddChild("Label");
    tab_label.SetSize(tab_size);
    // The label keeps its default pivot, unlike those in AddIconButton, and is moved half a tab
    // width from the tab's pivot on the left edge.
    tab_label.SetLocalPosition({ tab_size.x / 2, 0 });
    tab_label.AddComponent<widgets::Text>("\xE2\x96\xB6", static_cast<int>(tab_size.y * 0.45f)).SetColor(engine::Color::White());

    bar.SetPivot({ 0, 0 });
    bar.SetSize({ screen.x, bar_h });
    bar.SetLocalPosition(shown);
    // Only the icons take touches: a finger on the bar's empty strip still reaches the keys below it.
    bar.AddComponent<widgets::Image>("topbar_strip").SetRaycastTarget(false);
    auto& anim = bar.AddComponent<engine::Animator>();
    // The bar is as wide as the screen, so moving it left by that width puts its right edge
    // exactly at x = 0 and uncovers the tab.
    engine::Vec2 hidden { -screen.x, shown.y };
    // The bar is switched on before it slides in and off after it has slid out. Both clips share
    // the same two end positions, so one ends where the other begins.
    anim.AddClip("PianoTopSlideIn", { .duration = 0.3f, .from_position = hidden, .to_position = shown, .active_at_start = true });
    anim.AddClip("PianoTopSlideOut", { .duration = 0.3f, .from_position = shown, .to_position = hidden, .active_at_end = false });
    icons.anim = &anim;

    // In the 720 example the pad is 9, the hide button 58 wide and each icon 230 wide. The three
    // start at x = 9, 76 and 315, each 9 past the end of the one before; a new icon has to add one
    // more pad and width.
    float pad = std::round(bar_h * 0.12f);
    engine::Vec2 hide_size { std::round(bar_h * 0.8f), bar_h - 2 * pad };
    AddIconButton(bar, "HideTopBarButton", "topbar_tab", "\xE2\x97\x80", hide_size, { pad, bar_h / 2 }, engine::Color::White(),
        [&icons] {
            AudioEffects::PlayIconClick();
            icons.HidePianoTopIcons();
        });
    engine::Vec2 icon_size { std::round(bar_h * 3.2f), bar_h - 2 * pad };
    AddIconButton(bar, "InstrumentsIcon", "topbar_icon", "\xE2\x99\xAB Instruments", icon_size,
        { 2 * pad + hide_size.x, bar_h / 2 }, engine::Color::Rgb(60, 36, 4), [&icons] { icons.InstrumentsIconClick(); });
    AddIconButton(bar, "RecordIcon", "topbar_icon", "\xE2\x97\x8F Record", icon_size,
        { 3 * pad + hide_size.x + icon_size.x, bar_h / 2 }, engine::Color::Rgb(60, 36, 4), [&icons] { icons.RecordClick(); });
    return icons;
}

}
