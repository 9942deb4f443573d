#pragma once
// The tune slots panel: ten named slots over the record panel. In save mode a tapped slot asks for a
// name on the text keyboard and stores the record panel's current tune there; in load mode a tapped slot
// replaces the current tune with the stored one. Slot titles are Globals::tuneSlot.
//
// Sections: opening and closing; mode; slots; texts.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <array>
#include <string>

class RecordAndPlayPanel;

namespace engine {
class Animator;
class SceneObject;
}

class SaveLoadTunesPanel : public engine::Component {
public:
    enum class SlotMode { SaveTunes = 0, LoadTunes = 1 };
    enum class LastTuneAction { Recorded = 0, Loaded = 1 };

    static constexpr int kSlots = 10;
    // A name needs at least this many characters and no blank.
    static constexpr size_t kMinNameLength = 4;
    static constexpr int kMaxNameLength = 15;

    // Wired by the scene. slotBtn[0] is "Slot1Btn" (slot1Btn), slottxt[0] is slot1txt, and so on.
    engine::WeakRef<engine::Animator> animator;
    engine::WeakRef<RecordAndPlayPanel> recordAndPlay;
    std::array<engine::WeakRef<engine::SceneObject>, kSlots> slotBtn;
    std::array<engine::WeakRef<engine::SceneObject>, kSlots> slottxt;
    engine::WeakRef<engine::SceneObject> switchModeButton;

    SlotMode slotmode { SlotMode::LoadTunes };
    LastTuneAction lastTuneAction { LastTuneAction::Recorded };

    // --- opening and closing
    void SlideIn();
    void SlideOut();
    void Exit();

    // --- mode
    void ToggleMode();

    // --- slots: the slot comes from the object's name, "Slot1Btn" … "Slot10Btn"
    void SelectSlot(engine::SceneObject& slot);
    // 1 … 10 for a slot button's name, 0 for any other name.
    static int SlotNumber(const std::string& name);

    // --- texts
    void SetSlotsDetails();
    void SetTuneTitles();
    void SetSwitchModeButtonText();

private:
    void LoadSlot(int slot);
    void AskNameAndSave(int slot);
    void SaveNamed(int slot, const std::string& name);
    bool HasTune() const;
};
