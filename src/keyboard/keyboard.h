#pragma once
// The main keyboard: 88 key objects in a horizontal scroll view over the full screen width. The
// component lays the keys out from the screen size at start, places every black key from its white
// anchor, sizes and shows the key labels, narrows or widens the keys one step at a time, shows a
// one-line information panel, and turns pointer events on the keys into sound, key images and
// recorded tune events.
//
// Sections: scene wiring and sprites, layout, resizing, information panel, pointer handlers,
// lighting by name for playback.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class MiniKeys;
class PianoKeysAudio;
class RecordAndPlayPanel;

namespace engine {
class SceneObject;
}

namespace widgets {
class Image;
class ScrollView;
}

class Keyboard : public engine::Component {
public:
    // --- scene wiring (set by the scene before Awake; the recorder attaches itself later)
    engine::WeakRef<engine::SceneObject> keysPanel;
    engine::WeakRef<PianoKeysAudio> pianoKeysAudio;
    engine::WeakRef<MiniKeys> miniKeys;
    // Null until the recorder is attached; nothing is recorded then.
    engine::WeakRef<RecordAndPlayPanel> recordAndPlay;
    int minKeysOnScreen { 8 };
    int noofkeysonstart { 15 };
    std::string sp_whitenormal;
    std::string sp_blacknormal;
    std::string sp_whitepressed;
    std::string sp_blackpressed;
    std::string sp_whitehilite;
    std::string sp_blackkeyhilite;
    engine::WeakRef<engine::SceneObject> keyboardInfoPanel;

    // The scroll position the keyboard starts at: the window's left edge 4/13 of the way along.
    static constexpr float kStartScrollPosition = 0.30769232f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- layout
    void ConfigureKeyboard();
    void SetKeyboardSize();
    void ScaleKeyLabels();
    void DisplayKeyLabels(bool okon);
    void ResetMainKeysToNormal();
    void ResetMiniKeysToNomral();
    void ReposBlackKeys();
    void RePosBlackKey(engine::SceneObject& bp, float xpos);

    // --- resizing, one step per call
    void ShrinkKeyBoard();
    void ExpandKeyboard();

    // --- information panel
    void DisplayKeyboardInfoPanel(const std::string& txt);
    void HideKeyboardInfoPanel();

    // --- pointer handlers (the key object is the argument; its name is the key name)
    void PlayKeyDown(engine::SceneObject& _go);
    void PlayKeyEnter(engine::SceneObject& _go);
    // Releases the key under the mouse: after a slide that is not _go, and off the keyboard it is none.
    void ReleaseKey(engine::SceneObject& _go);
    void Exitkey(engine::SceneObject& _go);
    void PlayPressedKey(std::string_view _key, float _vol);
    void FadeOutReleasedKey(std::string_view _key);

    // --- lighting by name, for tune and song playback; names that are no key name change nothing
    void HiliteKeyForSongPlay(std::string_view key);
    void ResetKeyForSongPlay(std::string_view key);

    // The scroll view that shows the keys (the component's own object).
    widgets::ScrollView* scrollView() const;
    // The panel width P, the whole of the resizing state.
    float PanelWidth() const;
    // Panel size, scroll position and every key's sprite, for the automation's dump.
    nlohmann::json StateJson() const;

private:
    struct BlackKey {
        engine::SceneObject* key;
        engine::SceneObject* anchor; // the white key a semitone below
        float divisor;               // the white-key width over this is the offset from the anchor's centre
    };

    // Collects the keys of the panel once: white keys in child order, black keys with their anchors.
    void CollectKeys();
    void ResizeStep(float new_width);
    bool Guarded() const;
    bool TouchOrMouseButton() const;
    void Press(engine::SceneObject& key);
    engine::SceneObject* KeyUnderMouse() const;
    void Record(int notevent, std::string_view key);
    // A key's image gets its family's sprite (white or black, by its name) and its mini key is lit or not.
    void ShowKey(std::string_view name, widgets::Image* image, bool mini_lit, const std::string& white_sprite,
        const std::string& black_sprite);
    // The image of a key by name, without a search; null for a name that is no key name.
    widgets::Image* KeyImage(std::string_view key) const;
    float WhiteKeyWidth() const;
    bool LabelsShown() const;

    std::vector<engine::SceneObject*> m_whiteKeys;
    std::vector<BlackKey> m_blackKeys;
    std::vector<widgets::Image*> m_keyImages; // white keys, then black keys
    std::array<widgets::Image*, 88> m_imageByNote {}; // by MIDI note number - 21
    // The key the mouse sounds while its button is held. A press that began off the keys sends its up
    // event where it began, so this is how such a key still gets its release.
    engine::WeakRef<engine::SceneObject> m_mouseKey;
};
