/*
 * Builds the instrument panel: background, title, close button and a grid of tiles, all sized from
 * the screen. The menu component's button table drives both the sprite definitions and the grid,
 * so each tile's object name, picture and click action come from one entry. Sprites are defined
 * and their names stored in the menu before the tiles read them. The panel starts inactive below
 * the screen, with two clips for sliding it in and out.
 */
#include "scene/instruments_menu_scene.h"

#include "keyboard/instruments_menu.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"

#include <cmath>
#include <map>
#include <string_view>

namespace scene {

namespace {

using I = INSTRUMENT_SELECTED;

struct TileLook {
    const char* label;
    // The base shade, from which the gradients of both the plain and the selected sprite are
    // scaled.
    engine::Color color;
};

// The name shown on each tile and its colour, so the fourteen are told apart at a glance.
const std::map<I, TileLook>& TileLooks()
{
    // Looked up with at(), which throws for a missing key, so every instrument in the menu's
    // button table needs an entry here.
    static const std::map<I, TileLook> looks {
        { I::GrandPiano, { "Grand Piano", engine::Color::Rgb(70, 74, 86) } },
        { I::JazzGuitar, { "Jazz Guitar", engine::Color::Rgb(168, 96, 40) } },
        { I::Violin, { "Violin", engine::Color::Rgb(160, 58, 36) } },
        { I::Cello, { "Cello", engine::Color::Rgb(112, 52, 30) } },
        { I::Clarinet, { "Clarinet", engine::Color::Rgb(40, 40, 52) } },
        { I::Harp, { "Harp", engine::Color::Rgb(176, 140, 40) } },
        { I::Voice, { "Voice", engine::Color::Rgb(150, 60, 140) } },
        { I::Marimba, { "Marimba", engine::Color::Rgb(190, 120, 60) } },
        { I::Aguiitar, { "Acoustic Guitar", engine::Color::Rgb(150, 118, 70) } },
        { I::Accordian, { "Accordion", engine::Color::Rgb(170, 36, 56) } },
        { I::Drumkit, { "Drum Kit", engine::Color::Rgb(40, 110, 170) } },
        { I::Eguitar, { "Electric Guitar", engine::Color::Rgb(200, 50, 40) } },
        { I::Epiano, { "Electric Piano", engine::Color::Rgb(40, 140, 120) } },
        { I::RockOrgan, { "Rock Organ", engine::Color::Rgb(100, 60, 170) } },
    };
    return looks;
}

// Channels are capped at 1 and alpha is kept: 0.8 scaled by 1.7 gives 1.36, stored as 1.
engine::Color Scaled(engine::Color c, float k) { return { std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a }; }

// Each tile's two sprites are named after its instrument: "instrument_GrandPiano" for sp_piano and
// "instrument_GrandPiano_sel" for sp_piano_sel.
void DefineTileSprites(InstrumentsMenu& menu)
{
    for (const auto& entry : InstrumentsMenu::Buttons()) {
        auto look = TileLooks().at(entry.instrument);
        std::string base = "instrument_" + std::string(InstrumentsAndNotes::Name(entry.instrument));
        // The table holds member pointers, so this fills the menu's own name fields, which the
        // tile loop reads later.
        menu.*entry.sprite = base;
        menu.*entry.selectedSprite = base + "_sel";
        widgets::DefineSprite(base, { .top = Scaled(look.color, 1.25f), .bottom = Scaled(look.color, 0.8f), .top_radius = 0.14f, .bottom_radius = 0.14f,
            .border = engine::Color::Rgb(20, 20, 24), .border_width = 2, .gloss = { 1, 1, 1, 0.15f } });
        // The selected look is brighter in both gradient ends and has a yellow border of 6 instead
        // of a dark one of 2.
        widgets::DefineSprite(base + "_sel", { .top = Scaled(look.color, 1.7f), .bottom = Scaled(look.color, 1.15f), .top_radius = 0.14f,
            .bottom_radius = 0.14f, .border = engine::Color::Rgb(255, 214, 64), .border_width = 6, .gloss = { 1, 1, 1, 0.3f } });
    }
    widgets::DefineSprite("instruments_panel", { .top = engine::Color::Rgb(44, 48, 60), .bottom = engine::Color::Rgb(26, 28, 36), .top_radius = 0.05f,
        .bottom_radius = 0.05f, .border = engine::Color::Rgb(120, 126, 146), .border_width = 2 });
    widgets::DefineSprite("instruments_close", { .top = engine::Color::Rgb(226, 90, 80), .bottom = engine::Color::Rgb(170, 44, 40), .top_radius = 0.5f,
        .bottom_radius = 0.5f, .border = engine::Color::Rgb(90, 20, 20), .border_width = 2 });
}

engine::SceneObject& AddLabel(engine::SceneObject& parent, const std::string& text, engine::Vec2 size, int font_size)
{
    auto& label = parent.AddChild("Label");
    label.SetSize(size);
    auto& widget = label.AddComponent<widgets::Text>(text, font_size);
    widget.SetColor(engine::Color::White());
    // Wrapping lets a longer name such as "Acoustic Guitar" take a second line in a narrow tile.
    widget.SetWrap(true);
    return label;
}

}

InstrumentsMenu& BuildInstrumentsMenu(engine::SceneObject& canvas, engine::Vec2 screen, InstrumentsAndNotes& instrumentsAndNotes)
{
    // The height is divided as an integer, dropping the remainder: 1000 gives 333, and keys_top is
    // 882.45. On a screen 2000 wide, the panel is then 1840 by 688.
    float keys_top = 2.65f * static_cast<float>(static_cast<int>(screen.y) / 3);
    engine::Vec2 size { std::round(screen.x * 0.92f), std::round(keys_top * 0.78f) };
    engine::Vec2 shown { screen.x / 2, keys_top / 2 };
    // Positions refer to the panel's centre, so this leaves its top edge 8 below the screen's
    // bottom: for height 688 the centre is at -352.
    engine::Vec2 hidden { screen.x / 2, -size.y / 2 - 8 };

    auto& panel = canvas.AddChild("InstrumentsPanel");
    panel.SetSize(size);
    panel.SetLocalPosition(hidden);
    panel.SetActive(false);
    panel.AddComponent<widgets::Image>("instruments_panel");
    auto& anim = panel.AddComponent<engine::Animator>();
    // Both clips use the same two end points in opposite directions, so sliding out ends exactly
    // where the next slide in begins.
    anim.AddClip("InstrumentsPanelSlideIn", { .duration = 0.35f, .from_position = hidden, .to_position = shown, .active_at_start = true });
    anim.AddClip("InstrumentsPanelSlideOut", { .duration = 0.35f, .from_position = shown, .to_position = hidden, .active_at_end = false });
    auto& menu = panel.AddComponent<InstrumentsMenu>();
    menu.animator = &anim;
    menu.instrumentsAndNotes = &instrumentsAndNotes;
    // Must precede the grid below, whose images take their sprite names from the menu.
    DefineTileSprites(menu);

    // The title height also sets the close button's size and the space left for the grid; a panel
    // height of 688 gives 110.
    float title_h = std::round(size.y * 0.16f);
    auto& title = panel.AddChild("Title");
    title.SetSize({ size.x * 0.6f, title_h });
    title.SetLocalPosition({ 0, size.y / 2 - title_h * 0.6f });
    title.AddComponent<widgets::Text>("Instruments", static_cast<int>(title_h * 0.55f)).SetColor(engine::Color::White());

    float close_d = std::round(title_h * 0.8f);
    auto& close = panel.AddChild("InstrumentsCloseButton");
    close.SetSize({ close_d, close_d });
    close.SetLocalPosition({ size.x / 2 - close_d * 0.8f, size.y / 2 - close_d * 0.8f });
    close.AddComponent<widgets::Image>("instruments_close");
    // The reference is to a component of the panel that this button is a child of.
    close.AddComponent<widgets::Button>().onClick.Subscribe([&menu] { menu.Exit(); });
    // The escapes are the UTF-8 bytes of the ✕ sign.
    AddLabel(close, "\xE2\x9C\x95", close.size(), static_cast<int>(close_d * 0.5f));

    // Two rows of seven tiles below the title.
    constexpr int kColumns = 7;
    float gap = std::round(size.x * 0.015f);
    // Seven columns need eight gaps, counting both outer edges. For width 1840 the gap is 28 and a
    // tile is 230 wide; rounding down keeps the row inside the panel.
    float tile_w = std::floor((size.x - gap * (kColumns + 1)) / kColumns);
    float grid_h = size.y - title_h * 1.3f;
    float tile_h = std::floor((grid_h - gap * 3) / 2);
    // The tighter of height and width decides: tiles of 230 by 230 allow 46 and 32.2, so the font
    // size is 32.
    int font = static_cast<int>(std::min(tile_h * 0.2f, tile_w * 0.14f));
    int index = 0;
    for (const auto& entry : InstrumentsMenu::Buttons()) {
        // Tiles fill row by row in table order: index 9 lands in column 2 of row 1.
        int column = index % kColumns;
        int row = index / kColumns;
        ++index;
        auto& tile = panel.AddChild(std::string(entry.buttonName));
        tile.SetSize({ tile_w, tile_h });
        // Offsets run from the panel's centre to the tile's. With the sizes above, row 0 is
        // centred at 85 and row 1 at -173, which leaves two gaps under the lower row.
        tile.SetLocalPosition({ -size.x / 2 + gap + tile_w / 2 + column * (tile_w + gap), -size.y / 2 + gap * 2 + tile_h * 1.5f + gap - row * (tile_h + gap) });
        tile.AddComponent<widgets::Image>(menu.*entry.sprite);
        // The member pointer is copied into the handler, so the click does not depend on the
        // loop's entry.
        tile.AddComponent<widgets::Button>().onClick.Subscribe([&menu, select = entry.select] { (menu.*select)(); });
        AddLabel(tile, TileLooks().at(entry.instrument).label, { tile_w * 0.9f, tile_h * 0.8f }, font);
    }
    return menu;
}

}
