/*
 * Builds the modal dialog and registers its builder under a template path, so that a new dialog
 * can be created by name. BuildPopups registers the template and then puts the EZPopUp facade on a
 * full-screen object. BuildDialog assembles a dialog from the outside in: canvas and fades,
 * backdrop, panel, texts, then the button row, and hands the pieces to an EZPopUpStd component,
 * whose methods the button clicks call. The buttons have no position until PopupButtonRow's Start
 * spreads out the active ones, so they must be shown or hidden before that runs.
 */
#include "scene/popup_template.h"

#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"
#include "ui/ez_popup.h"
#include "ui/ez_popup_std.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Spaces the shown buttons evenly across the row, so one, two or three buttons sit centred. A dialog
// shows its buttons when it is created, before its first frame, and never changes them, so the row is
// laid out once.
class PopupButtonRow : public engine::Component {
public:
    // Splits the row into equal slots, one for a shown button, and puts the button in the middle
    // of its slot, with x measured from the row's centre. In a row 600 wide, two buttons land at
    // -150 and 150, three at -200, 0 and 200. Counting at least one slot avoids a division by zero
    // when none is shown.
    void Start() override
    {
        size_t shown = 0;
        for (const auto& child : object().children())
            shown += child->active_self() ? 1 : 0;
        float width = object().size().x;
        float slot = width / static_cast<float>(std::max<size_t>(shown, 1));
        float i = 0;
        for (const auto& child : object().children())
            if (child->active_self())
                child->SetLocalPosition({ slot * (i++ + 0.5f) - width / 2, 0 });
    }
};

void DefinePopupSprites()
{
    widgets::DefineSprite("popup_backdrop", { .top = engine::Color { 0, 0, 0, 0.45f }, .bottom = engine::Color { 0, 0, 0, 0.45f } });
    widgets::DefineSprite("popup_panel", { .top = engine::Color::Rgb(62, 72, 92), .bottom = engine::Color::Rgb(38, 44, 58), .top_radius = 0.06f,
        .bottom_radius = 0.06f, .border = engine::Color::Rgb(140, 160, 196), .border_width = 2 });
    widgets::DefineSprite("popup_button", { .top = engine::Color::Rgb(110, 168, 236), .bottom = engine::Color::Rgb(62, 118, 200), .top_radius = 0.3f,
        .bottom_radius = 0.3f, .border = engine::Color::Rgb(24, 52, 96), .border_width = 2, .gloss = { 1, 1, 1, 0.2f } });
}

engine::SceneObject& AddText(engine::SceneObject& parent, const char* name, engine::Vec2 size, engine::Vec2 position, int font_size, engine::Color color)
{
    auto& object = parent.AddChild(name);
    object.SetSize(size);
    object.SetLocalPosition(position);
    object.AddComponent<widgets::Text>("", font_size).SetColor(color);
    return object;
}

// The label is a child named "Text" and starts empty, and the button itself is left at its default
// position for PopupButtonRow to move.
engine::SceneObject& AddButton(engine::SceneObject& row, int n, engine::Vec2 size, int font_size)
{
    auto& button = row.AddChild("Button" + std::to_string(n));
    button.SetSize(size);
    button.AddComponent<widgets::Image>("popup_button");
    button.AddComponent<widgets::Button>();
    // The callers choose the buttons' texts, so a long one, or a narrow screen, is drawn smaller to stay
    // inside its button with a margin.
    auto& label = AddText(button, "Text", { std::round(size.x * 0.88f), size.y }, {}, font_size, engine::Color::White());
    label.GetComponent<widgets::Text>()->SetShrinkToFit(true);
    return button;
}

// Runs anew for a dialog created from the template, so the layout follows the screen size at that
// moment.
engine::SceneObject& BuildDialog(engine::SceneObject& parent)
{
    auto screen = parent.engine().screen_size();
    auto& dialog = parent.AddChild("EZPopUpStd");
    dialog.SetPivot({ 0, 0 });
    dialog.SetSize(screen);
    auto& canvas = dialog.AddComponent<engine::Canvas>(999);
    auto& animator = dialog.AddComponent<engine::Animator>();
    animator.AddClip("FadeIn", { .duration = 0.5f, .from_alpha = 0.f, .to_alpha = 1.f });
    animator.AddClip("FadeOut", { .duration = 0.5f, .from_alpha = 1.f, .to_alpha = 0.f });

    // The backdrop takes the touches meant for the panels below while a dialog is up.
    auto& backdrop = dialog.AddChild("Backdrop");
    backdrop.SetPivot({ 0, 0 });
    backdrop.SetSize(screen);
    backdrop.AddComponent<widgets::Image>("popup_backdrop");

    // Half the screen's width, but no less than 420 and no more than 900: 1280 gives 640 and 2000
    // gives 900. The inner minimum lets the panel shrink with a screen narrower than 420, so at
    // 400 it fills the width instead of sticking out.
    engine::Vec2 panel_size { std::round(std::clamp(screen.x * 0.5f, std::min(screen.x, 420.f), 900.f)), std::round(screen.y * 0.5f) };
    auto& panel = dialog.AddChild("Panel");
    panel.SetSize(panel_size);
    panel.SetLocalPosition({ screen.x / 2, screen.y / 2 });
    panel.AddComponent<widgets::Image>("popup_panel");

    int title_font = static_cast<int>(std::max(16.f, panel_size.y * 0.1f));
    int message_font = static_cast<int>(std::max(13.f, panel_size.y * 0.065f));
    auto& title = AddText(panel, "Title", { panel_size.x * 0.9f, panel_size.y * 0.18f }, { 0, panel_size.y * 0.36f }, title_font, engine::Color::White());
    auto& message = AddText(panel, "Message", { panel_size.x * 0.88f, panel_size.y * 0.42f }, { 0, panel_size.y * 0.04f }, message_font,
        engine::Color::Rgb(222, 228, 238));
    message.GetComponent<widgets::Text>()->SetWrap(true);

    auto& row = panel.AddChild("Buttons");
    row.SetSize({ panel_size.x * 0.92f, panel_size.y * 0.2f });
    row.SetLocalPosition({ 0, -panel_size.y * 0.33f });
    row.AddComponent<PopupButtonRow>();
    engine::Vec2 button_size { std::round(panel_size.x * 0.26f), std::round(panel_size.y * 0.17f) };
    auto& std_dialog = dialog.AddComponent<EZPopUpStd>();
    std_dialog.textTitle = title.GetComponent<widgets::Text>();
    std_dialog.textMessage = message.GetComponent<widgets::Text>();
    std_dialog.canvas = &canvas;
    std_dialog.animator = &animator;
    // The two arrays run in parallel: index n - 1 pairs "Button" n with its field and its click
    // handler, so their order must stay the same.
    engine::WeakRef<engine::SceneObject>* buttons[3] = { &std_dialog.button1, &std_dialog.button2, &std_dialog.button3 };
    void (EZPopUpStd::*clicks[3])() = { &EZPopUpStd::Button1Click, &EZPopUpStd::Button2Click, &EZPopUpStd::Button3Click };
    for (int n = 1; n <= 3; ++n) {
        auto& button = AddButton(row, n, button_size, message_font);
        *buttons[n - 1] = &button;
        // The handler is copied into the lambda because the array is local to this function; the
        // dialog component sits on an ancestor of the button.
        button.GetComponent<widgets::Button>()->onClick.Subscribe([&std_dialog, click = clicks[n - 1]] { (std_dialog.*click)(); });
    }
    return dialog;
}

}

void RegisterPopupTemplate()
{
    DefinePopupSprites();
    engine::Engine::RegisterTemplate(EZPopUp::kTemplatePath, BuildDialog);
}

// The template is registered before the facade exists, so a dialog can be requested as soon as the
// component is there.
void BuildPopups(engine::Engine& engine)
{
    RegisterPopupTemplate();
    auto& facade = engine.CreateObject("EZPopup");
    facade.SetPivot({ 0, 0 });
    facade.SetSize(engine.screen_size());
    facade.AddComponent<EZPopUp>();
}

}
