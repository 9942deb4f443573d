// Sections: sprites; the key labels; building; the automation dump.

#include "scene/text_keyboard_scene.h"

#include "platform/backend/automation.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"
#include "ui/ez_keyboard.h"
#include "ui/ez_keyboard_funcs.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace scene {

namespace {

// ---- sprites ----

void DefineTextKeyboardSprites()
{
    // The three names defined here are repeated as strings in AddKey and BuildTextKeyboard, so
    // renaming one means changing both places.
    widgets::DefineSprite("ezkb_panel", { .top = engine::Color::Rgb(58, 62, 74), .bottom = engine::Color::Rgb(34, 36, 44), .top_radius = 0.03f, .bottom_radius = 0.03f,
        .border = engine::Color::Rgb(20, 20, 26), .border_width = 2 });
    widgets::DefineSprite("ezkb_key", { .top = engine::Color::Rgb(250, 250, 252), .bottom = engine::Color::Rgb(214, 218, 226), .top_radius = 0.14f, .bottom_radius = 0.14f,
        .border = engine::Color::Rgb(120, 124, 136), .border_width = 1.5f, .gloss = { 1, 1, 1, 0.35f } });
    widgets::DefineSprite("ezkb_input", { .top = engine::Color::Rgb(236, 238, 242), .bottom = engine::Color::White(), .top_radius = 0.18f, .bottom_radius = 0.18f,
        .border = engine::Color::Rgb(90, 140, 220), .border_width = 2 });
}

// ---- the key labels ----
// Two-label keys carry the shifted character first (drawn at the top) and the plain one second.

using Labels = std::vector<std::string>;

// A key's place in its list decides its object name: the first key here becomes ButtonRow1_1 and
// the last ButtonRow1_14. Inserting a key in the middle therefore renames every key after it. The
// tables are built during static initialisation, so the scene must not be built from another
// file's static initialiser.
const std::vector<Labels> kRow1 = { { "~", "`" }, { "!", "1" }, { "@", "2" }, { "#", "3" }, { "$", "4" }, { "%", "5" }, { "^", "6" },
    { "&", "7" }, { "*", "8" }, { "(", "9" }, { ")", "0" }, { "_", "-" }, { "+", "=" }, { "Delete", "\xE2\x86\x90" } };
// Letter keys carry one lower-case label, unlike the symbol keys with their shifted and plain
// pair.
const std::vector<Labels> kRow2 = { { "Tab" }, { "q" }, { "w" }, { "e" }, { "r" }, { "t" }, { "y" }, { "u" }, { "i" }, { "o" }, { "p" },
    { "{", "[" }, { "}", "]" }, { "|", "\\" } };
const std::vector<Labels> kRow3 = { { "Caps Lock" }, { "a" }, { "s" }, { "d" }, { "f" }, { "g" }, { "h" }, { "j" }, { "k" }, { "l" },
    { ":", ";" }, { "\"", "'" }, { "Enter" } };
// Shift appears twice with the same label; the object names ButtonRow4_1 and ButtonRow4_12 tell
// the two apart.
const std::vector<Labels> kRow4 = { { "Shift" }, { "z" }, { "x" }, { "c" }, { "v" }, { "b" }, { "n" }, { "m" }, { "<", "," }, { ">", "." },
    { "?", "/" }, { "Shift" } };
const std::vector<Labels> kRow5 = { { "Exit" }, { "Space" }, { "Clear" } };

// ---- building ----

void AddKey(engine::SceneObject& row, const std::string& name, const Labels& labels)
{
    // Neither the key nor its labels get a size or position here; of the objects built for this
    // keyboard, just the root is given a size.
    auto& key = row.AddChild(name);
    key.SetPivot({ 0, 0 });
    key.AddComponent<widgets::Image>("ezkb_key");
    key.AddComponent<widgets::Button>();
    // Labels are numbered from 1 in list order, so the key { "!", "1" } gets Label1 with "!" and
    // Label2 with "1", while a letter key has Label1 alone. Code that looks for Label2 must expect
    // it to be absent.
    int index = 1;
    for (auto& text : labels) {
        auto& label = key.AddChild("Label" + std::to_string(index++));
        label.SetPivot({ 0, 0 });
        label.AddComponent<widgets::Text>(text, 24).SetColor(engine::Color::Rgb(30, 32, 40));
    }
}

// Row and key names are composed from the row number and a position counted from 1: the "a" key is
// ButtonRow3_2 under ezkeyboardbuttons_row3.
void AddRow(engine::SceneObject& root, int number, const std::vector<Labels>& keys)
{
    auto& row = root.AddChild("ezkeyboardbuttons_row" + std::to_string(number));
    row.SetPivot({ 0, 0 });
    for (size_t i = 0; i < keys.size(); ++i)
        AddKey(row, "ButtonRow" + std::to_string(number) + "_" + std::to_string(i + 1), keys[i]);
}

// ---- the automation dump ----

void RegisterDump()
{
    // The keyboard is looked up on each dump, not captured, so the section can be registered
    // before a keyboard exists and reports null until then.
    automation::RegisterDumpSection("text_keyboard", [] {
        auto* keyboard = EZKeyBoardFuncs::Existing();
        // The null is wrapped in a json value because the lambda declares no return type, and both
        // returns must deduce the same one.
        if (!keyboard)
            return nlohmann::json(nullptr);
        // Each step may yield null, either the object or its Text component; the dump then shows
        // an empty string instead of failing.
        auto* shown = keyboard->inputfield.get();
        auto* label = shown ? shown->GetComponent<widgets::Text>() : nullptr;
        auto* message = keyboard->inputfieldmessage.get();
        auto* message_label = message ? message->GetComponent<widgets::Text>() : nullptr;
        // The full typed text and the text on the label are reported separately, since the input
        // line can leave characters out; the hidden character count goes with them.
        return nlohmann::json {
            { "showing", keyboard->isActive() },
            { "text", keyboard->ActualText },
            { "visible_text", label ? label->text() : "" },
            { "message", message_label ? message_label->text() : "" },
            { "shift", keyboard->shiftdown },
            { "caps_lock", keyboard->capslockon },
            { "hidden_characters", keyboard->inputfieldoverflow },
            { "maxchrs", keyboard->maxchrs },
        };
    });
}

}

// Creates the keyboard as two top-level objects: the facade component on one, and everything
// visible under the other.
void BuildTextKeyboard(engine::Engine& engine)
{
    DefineTextKeyboardSprites();
    auto screen = engine.screen_size();

    // The facade is not placed under the root, so hiding the root does not deactivate the facade
    // with it.
    auto& facade = engine.CreateObject("EZKeyBoard");
    facade.AddComponent<EZKeyBoard>();

    // The root stays shown until the facade's Start has attached the keyboard to it and hidden it.
    auto& root = engine.CreateObject(EZKeyBoardFuncs::kRootName);
    // The canvas of its own, with a sort order above the main canvas's 0, lets the keyboard cover
    // the whole interface.
    root.AddComponent<engine::Canvas>(kTextKeyboardSortOrder);
    root.SetPivot({ 0, 0 });
    root.SetSize(screen);

    // Children are added from back to front: the dimmer over the scene, the panel, the input box,
    // then the text and the keys. Moving the dimmer later would darken the keyboard itself.
    root.AddChild("PanelKeyBackgroundDimmer").AddComponent<widgets::Image>("", engine::Color { 0, 0, 0, 0.55f });
    root.AddChild("PanelKeyBackgroundBase").AddComponent<widgets::Image>("ezkb_panel");
    root.AddChild("QJ_EZ_KB_Panelinputbackground").AddComponent<widgets::Image>("ezkb_input");
    // AddComponent returns the Text component, so input and message are components here and not
    // scene objects. Both start empty, typed text aligned left and the message centred.
    auto& input = root.AddChild("QJ_EZ_KB_TextInputField").AddComponent<widgets::Text>("", 24, widgets::TextAlign::Left);
    input.SetColor(engine::Color::Rgb(20, 22, 30));
    auto& message = root.AddChild("QJ_EZ_KB_TextInputFieldMessage").AddComponent<widgets::Text>("", 24, widgets::TextAlign::Center);
    message.SetColor(engine::Color::Rgb(110, 116, 130));

    int number = 1;
    // The loop walks pointers so that the tables are not copied, and their order must match the
    // row numbers 1 to 5 used in the object names.
    for (auto* row : { &kRow1, &kRow2, &kRow3, &kRow4, &kRow5 })
        AddRow(root, number++, *row);

    RegisterDump();
}

}
