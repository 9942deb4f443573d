#pragma once
// The on-screen text keyboard itself: a full-screen overlay with an input line and 56 keys in five rows,
// laid out from the screen size when the component is created. It lives on the root object
// "QJ_EZKeyBoard" and is reached through Instance(); callers normally go through the EZKeyBoard facade.
//
// Keys are the scene objects "ButtonRow1_1" … "ButtonRow5_3" (row from the top, then position from the
// left). The text grows one key at a time; while it is longer than maxchrs only the editing keys
// (delete, clear, shift, caps lock, enter, exit) still act, so it reaches at most maxchrs + 1 characters
// (maxchrs + 5 through the five-space key). The input line scrolls by whole characters.
//
// Sections: the instance and showing; key handling; the input line; building and layout.

#include "platform/audio/clip.h"
#include "platform/audio/sound_instance.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/weak_ref.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class SceneObject;
}

class EZKeyBoardFuncs : public engine::Component {
public:
    using ObjectRef = engine::WeakRef<engine::SceneObject>;

    // Layout, in screen pixels, computed once from the screen size.
    float outsidemargins { 0 };
    float buttonsmargins { 0 };
    float keyboardwidth { 0 };
    float keyboardhieght { 0 };
    float keyboardxpos { 0 };
    float keyboardypos { 0 };
    float stdbuttonwidth { 0 };
    float stdbuttonheight { 0 };
    float keyfontoffset { 0 };
    float stdfontsize { 0 };
    float inputfieldwidth { 0 };

    // Scene objects, found by name when the component is created.
    ObjectRef ezkeyboardobject;
    ObjectRef ezkeyboardbackgrounddimmer;
    ObjectRef ezkeyboardbackgroundBase;
    // buttonrow1[0] is "ButtonRow1_1", and so on along each row.
    std::array<ObjectRef, 14> buttonrow1;
    std::array<ObjectRef, 14> buttonrow2;
    std::array<ObjectRef, 13> buttonrow3;
    std::array<ObjectRef, 12> buttonrow4;
    std::array<ObjectRef, 3> buttonrow5;
    ObjectRef inputfield;
    ObjectRef panelinput;
    ObjectRef inputfieldmessage;

    // Typing state.
    int inputfieldoverflow { 0 };
    bool delchrpressed { false };
    bool shiftdown { false };
    bool capslockon { false };
    bool delallchrs { false };
    std::string ActualText;
    std::string dispmessage;
    std::shared_ptr<const platform::audio::Clip> audio_keyclick;
    int maxchrs { 15 };

    engine::Event<> OnKeyBoardExitEvent;
    engine::Event<const std::string&> OnKeyBoardInputEnteredEvent;

    static constexpr const char* kRootName = "QJ_EZKeyBoard";
    static constexpr const char* kClickResource = "QJ_EZ_KB_keyclick";

    // --- the instance and showing
    // The one keyboard; on first use it is attached to the shown root object "QJ_EZKeyBoard" and builds
    // itself. Null (logged once) when no such object is shown.
    static EZKeyBoardFuncs* Instance();
    // The instance if one was created, without creating it.
    static EZKeyBoardFuncs* Existing();

    void ShowKeyboard(const std::string& message, int entry_maxchrs);
    void HideKeyboard();
    bool isActive() const;
    void Init() { HideKeyboard(); }

    // --- key handling
    void KeyPressed(engine::SceneObject& _go);
    // Only the shift keys react: shift goes off (their tint stays as it was).
    void KeyReleased(engine::SceneObject& _go);
    void PlayClick();

    // --- the input line
    void DisplayText();
    void ResetKeyBoard();

    // --- building and layout
    void Awake() override;
    void DrawInputField();
    void DrawRow1();
    void DrawRow2();
    void DrawRow3();
    void DrawRow4();
    void DrawRow5();

private:
    engine::SceneObject* FindInRoot(const char* name) const;
    void TintShiftKeys(bool on);
    void SetMessageLabel(const std::string& text);

    platform::audio::SoundInstance m_source;
};
