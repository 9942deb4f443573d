// The mini keyboard component. Sections: start-up, per-frame resize, control handlers, lighting, the
// window mapping, dump.

#include "keyboard/mini_keys.h"

#include "keyboard/keyboard.h"
#include "platform/backend/automation.h"
#include "platform/engine/engine.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/slider.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace {

void SetBrightness(widgets::Image& image, float level)
{
    // Only the colour changes; each key keeps the alpha the scene gave it.
    auto color = image.color();
    image.SetColor({ level, level, level, color.a });
}

constexpr float kBright = 1.0f;
constexpr float kDimmed = 0.5f;

}

// --- start-up

void MiniKeys::Awake()
{
    m_keys.clear();
    if (auto* panel = miniKeysPanel.get()) {
        for (auto& child : panel->children())
            if (auto* image = child->GetComponent<widgets::Image>())
                m_keys.push_back({ image, child->name().find("white") != std::string::npos });
    }
    engine::WeakRef<MiniKeys> self(this);
    automation::RegisterDumpSection("miniKeys", [self] {
        return self ? self->StateJson() : nlohmann::json();
    });
}

// --- per-frame resize

void MiniKeys::Update()
{
    if (initHiliteMiniKeysView) {
        initHiliteMiniKeysView = false;
        HiliteMiniKeysAccordingToMainKeysView();
    }
    auto* main = keyboard.get();
    if (!main)
        return;
    if (keyboardAdjust == KeyboardAdjust::Expand) {
        main->ExpandKeyboard();
        ResizeFollowUp();
    }
    if (keyboardAdjust == KeyboardAdjust::Shrink) {
        main->ShrinkKeyBoard();
        ResizeFollowUp();
    }
}

// After a step the labels follow the key width and the window keeps its relative place, because the
// slider's value is applied again to the new panel width.
void MiniKeys::ResizeFollowUp()
{
    auto* main = keyboard.get();
    main->ScaleKeyLabels();
    if (auto* scroll = main->scrollView(); scroll && slider())
        scroll->SetHorizontalNormalizedPosition(slider()->value());
    HiliteMiniKeysAccordingToMainKeysView();
}

// --- control handlers

// The names say what happens to the keyboard's window: shrinking it shows fewer, wider keys.
void MiniKeys::HoldShrinkKeyboard() { keyboardAdjust = KeyboardAdjust::Expand; }
void MiniKeys::HoldExpandKeyboard() { keyboardAdjust = KeyboardAdjust::Shrink; }
void MiniKeys::ReleaseAdjustingKeyboardSize() { keyboardAdjust = KeyboardAdjust::None; }

void MiniKeys::KeyboardSlideDraging()
{
    sliderDraging = true;
    auto* main = keyboard.get();
    if (auto* scroll = main ? main->scrollView() : nullptr; scroll && slider())
        scroll->SetHorizontalNormalizedPosition(slider()->value());
    HiliteMiniKeysAccordingToMainKeysView();
}

void MiniKeys::KeyboardEndDrag() { sliderDraging = false; }

// --- lighting

void MiniKeys::SetMiniKeySprite(std::string_view name, const std::string& sprite)
{
    // "mini" and a key name fit the string's inline buffer: no allocation per press.
    std::string mini_name = "mini";
    for (char c : name)
        mini_name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto* key = engine().Find(mini_name))
        if (auto* image = key->GetComponent<widgets::Image>())
            image->SetSprite(sprite);
}

void MiniKeys::HiliteWhiteMiniKey(std::string_view name, bool on) { SetMiniKeySprite(name, on ? sp_minikeywhitehilite : sp_miniwhitekeynormal); }

void MiniKeys::HiliteBlackMiniKey(std::string_view name, bool on) { SetMiniKeySprite(name, on ? sp_minikeyblackhilite : sp_minikeyblacknormal); }

void MiniKeys::ResetMiniKeysToNormal()
{
    for (auto& key : m_keys) {
        const auto& name = key.image->object().name();
        if (key.white)
            key.image->SetSprite(sp_miniwhitekeynormal);
        if (name.find("black") != std::string::npos)
            key.image->SetSprite(sp_minikeyblacknormal);
    }
}

// --- the window mapping

// A mini key is bright when the left edge of its main key is on screen: its own x (its reference
// point) is mapped onto the main keyboard through the ratio of the two keyboards' lengths.
void MiniKeys::HiliteMiniKeysAccordingToMainKeysView()
{
    auto* main = keyboard.get();
    auto* panel = main ? main->keysPanel.get() : nullptr;
    auto* first = engine().Find("miniwhitekey1");
    auto* second = engine().Find("miniwhitekey2");
    if (!panel || !first || !second)
        return;
    float s = -panel->WorldRect().x;
    float P = panel->size().x;
    float W = static_cast<float>(engine().ScreenWidth());
    float g = first->WorldPosition().x;
    float d = second->WorldPosition().x - g;
    float D = 52 * d;
    float leftEdge = g + D * s / P;
    float rightEdge = g + D * (s + W) / P;
    for (auto& key : m_keys) {
        float x = key.image->object().WorldPosition().x;
        bool dimmed = (x >= g && x < leftEdge) || x >= rightEdge;
        SetBrightness(*key.image, dimmed ? kDimmed : kBright);
    }
}

widgets::Slider* MiniKeys::slider() const
{
    auto* object = engine().Find(kSliderName);
    return object ? object->GetComponent<widgets::Slider>() : nullptr;
}

// --- dump

nlohmann::json MiniKeys::StateJson() const
{
    auto keys = nlohmann::json::object();
    for (auto& key : m_keys) {
        auto c = key.image->color();
        keys[key.image->object().name()] = { { "sprite", key.image->sprite() }, { "color", { c.r, c.g, c.b, c.a } } };
    }
    auto* s = slider();
    return {
        { "sliderValue", s ? s->value() : 0 },
        { "sliderDraging", sliderDraging },
        { "keyboardAdjust", static_cast<int>(keyboardAdjust) },
        { "keys", std::move(keys) },
    };
}
