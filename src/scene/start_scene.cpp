#include "scene/start_scene.h"

#include "scene/app_core_scene.h"
#include "scene/catalogue_scene.h"
#include "scene/instruments_menu_scene.h"
#include "scene/keyboard_scene.h"
#include "scene/popup_template.h"
#include "scene/record_panel_scene.h"
#include "scene/slots_panel_scene.h"
#include "scene/text_keyboard_scene.h"
#include "scene/top_bar_scene.h"

#include "core/piano_top_menu_icons.h"
#include "keyboard/instruments_menu.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"
#include "tunes/record_and_play_panel.h"

namespace scene {

namespace {

void DefineSprites()
{
    widgets::DefineSprite("panel", { .top = engine::Color::Rgb(52, 54, 64), .bottom = engine::Color::Rgb(36, 37, 44), .top_radius = 0.08f, .bottom_radius = 0.08f });
    widgets::DefineSprite("button", { .top = engine::Color::Rgb(98, 160, 234), .bottom = engine::Color::Rgb(53, 108, 190), .top_radius = 0.25f, .bottom_radius = 0.25f,
        .border = engine::Color::Rgb(30, 60, 110), .border_width = 2, .gloss = { 1, 1, 1, 0.25f } });
}

}

void BuildStartScene(engine::Engine& engine, const SceneServices& services)
{
    DefineSprites();
    auto screen = engine.screen_size();
    BuildCatalogue(engine, services);

    // The main canvas covers the screen; each part of the interface is built into it in drawing order
    // (the keyboard at the bottom, panels above it, dialogs on canvases of their own above everything).
    auto& canvas = engine.CreateObject("MainCanvas");
    canvas.AddComponent<engine::Canvas>(0);
    canvas.SetPivot({ 0, 0 });
    canvas.SetSize(screen);

    auto keyboard = BuildKeyboard(canvas, screen);
    auto& topBar = BuildTopBar(canvas, screen);
    topBar.instrumentsMenu = &BuildInstrumentsMenu(canvas, screen, *keyboard.instrumentsAndNotes);
    auto& recorder = BuildRecordPanel(canvas, screen, keyboard);
    topBar.recordAndPlay = &recorder;
    BuildSlotsPanel(canvas, screen, recorder);
    BuildTextKeyboard(engine);
    // The controller's loads run with every other Awake at boot, before any component's first frame,
    // so its place after the interface changes nothing for the components that read what it loads.
    BuildAppCore(engine);
    BuildPopups(engine);
}

}
