#pragma once
// The mini keyboard: all 88 keys small enough to be seen whole. The keys whose main keys are on screen
// are drawn bright and the others dimmed; pressed and lit keys are echoed; a slider scrolls the main
// keyboard and two hold-to-repeat buttons make its keys narrower or wider, one step per frame.
//
// Sections: scene wiring, control handlers, lighting, the window mapping, dump.

#include "platform/engine/component.h"
#include "platform/engine/geometry.h"
#include "platform/engine/weak_ref.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

class Keyboard;

namespace engine {
class SceneObject;
}

namespace widgets {
class Image;
class Slider;
}

class MiniKeys : public engine::Component {
public:
    enum class KeyboardAdjust { Expand = 0, Shrink = 1, None = 2 };

    // The slider object that scrolls the main keyboard, found by this name.
    static constexpr std::string_view kSliderName = "KeyboardSlider";

    // --- scene wiring (set by the scene before Awake)
    engine::WeakRef<Keyboard> keyboard;
    engine::WeakRef<engine::SceneObject> miniKeysPanel;
    std::string sp_minikeywhitehilite;
    std::string sp_minikeyblackhilite;
    std::string sp_miniwhitekeynormal;
    std::string sp_minikeyblacknormal;

    // True while the slider is dragged; the main keys ignore pointer events meanwhile.
    static inline bool sliderDraging { false };

    void Awake() override;
    void Update() override;

    // --- control handlers
    void HoldShrinkKeyboard();
    void HoldExpandKeyboard();
    void ReleaseAdjustingKeyboardSize();
    void KeyboardSlideDraging();
    void KeyboardEndDrag();

    // --- lighting
    void HiliteWhiteMiniKey(std::string_view name, bool on);
    void HiliteBlackMiniKey(std::string_view name, bool on);
    void ResetMiniKeysToNormal();
    void HiliteMiniKeysAccordingToMainKeysView();

    KeyboardAdjust keyboardAdjustState() const { return keyboardAdjust; }
    // Every mini key's sprite and colour, the slider's value and the flags, for the automation's dump.
    nlohmann::json StateJson() const;

private:
    struct MiniKey {
        widgets::Image* image;
        bool white;
    };

    void ResizeFollowUp();
    void SetMiniKeySprite(std::string_view name, const std::string& sprite);
    widgets::Slider* slider() const;

    bool initHiliteMiniKeysView { true };
    KeyboardAdjust keyboardAdjust { KeyboardAdjust::None };

    std::vector<MiniKey> m_keys; // every child of the panel, in child order
};
