// Sections: opening and closing; mode; slots; texts.

#include "tunes/save_load_tunes_panel.h"

#include "core/audio_effects.h"
#include "core/globals.h"
#include "core/prefs.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/text.h"
#include "tunes/record_and_play_panel.h"
#include "ui/ez_keyboard.h"
#include "ui/ez_popup.h"

namespace {

widgets::Text* ChildText(const engine::WeakRef<engine::SceneObject>& ref)
{
    auto* object = ref.get();
    if (!object)
        return nullptr;
    if (auto* own = object->GetComponent<widgets::Text>())
        return own;
    for (auto& child : object->children())
        if (auto* text = child->GetComponent<widgets::Text>())
            return text;
    return nullptr;
}

void SetChildText(const engine::WeakRef<engine::SceneObject>& ref, const std::string& text)
{
    if (auto* label = ChildText(ref))
        label->SetText(text);
}

// Characters as the text keyboard delivers them (UTF-8): every byte that does not continue a sequence.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

}

// ---- opening and closing ----

void SaveLoadTunesPanel::SlideIn()
{
    if (auto* anim = animator.get())
        anim->Play("SongsPanelSlideIn");
    slotmode = !HasTune() || lastTuneAction == LastTuneAction::Loaded ? SlotMode::LoadTunes : SlotMode::SaveTunes;
    SetSlotsDetails();
    SetTuneTitles();
    SetSwitchModeButtonText();
}

void SaveLoadTunesPanel::SlideOut()
{
    if (auto* anim = animator.get())
        anim->Play("SongsPanelSlideOut");
}

void SaveLoadTunesPanel::Exit()
{
    AudioEffects::PlayIconClick();
    SlideOut();
}

// ---- mode ----

void SaveLoadTunesPanel::ToggleMode()
{
    AudioEffects::PlayIconClick();
    if (slotmode == SlotMode::SaveTunes) {
        slotmode = SlotMode::LoadTunes;
    } else {
        if (!HasTune()) {
            EZPopUp::Show("No tune", "There is currently no tune to save right now");
            return;
        }
        slotmode = SlotMode::SaveTunes;
    }
    SetSwitchModeButtonText();
    SetSlotsDetails();
}

bool SaveLoadTunesPanel::HasTune() const
{
    auto* recorder = recordAndPlay.get();
    return recorder && !recorder->recordedNotes.empty();
}

// ---- slots ----

int SaveLoadTunesPanel::SlotNumber(const std::string& name)
{
    for (int n = 1; n <= kSlots; ++n)
        if (name == "Slot" + std::to_string(n) + "Btn")
            return n;
    return 0;
}

void SaveLoadTunesPanel::SelectSlot(engine::SceneObject& slot)
{
    // The record panel's buttons stay in reach while this panel is open, so a recording or a playback can
    // start under it. The slots wait until it ends: saving would store an unfinished recording, and
    // loading would swap the tune out from under the recorder's counters.
    if (auto* recorder = recordAndPlay.get(); recorder && recorder->recordStatus != RecordAndPlayPanel::RecordStatus::stopped)
        return;
    int number = SlotNumber(slot.name());
    if (slotmode == SlotMode::LoadTunes) {
        if (number != 0)
            LoadSlot(number);
        return;
    }
    AskNameAndSave(number == 0 ? 1 : number);
}

void SaveLoadTunesPanel::LoadSlot(int slot)
{
    auto* title = ChildText(slottxt[static_cast<size_t>(slot - 1)]);
    if (title && title->text() == "Empty") {
        EZPopUp::Show("No tune", "This slot is empty, no tune to load");
        return;
    }
    // A slot whose name is stored but whose tune is not loads as no tune at all.
    if (auto* recorder = recordAndPlay.get())
        recorder->recordedNotes = Prefs::LoadSong(slot).value_or(Tune {});
    AudioEffects::PlayIconClick();
    SlideOut();
}

void SaveLoadTunesPanel::AskNameAndSave(int slot)
{
    engine::WeakRef<SaveLoadTunesPanel> self(this);
    EZKeyBoard::Show("Enter name of tune to save", kMaxNameLength, [self, slot](const std::string& name) {
        if (auto* panel = self.get())
            panel->SaveNamed(slot, name); }, [] {});
}

void SaveLoadTunesPanel::SaveNamed(int slot, const std::string& name)
{
    if (CharacterCount(name) < kMinNameLength || name.find(' ') != std::string::npos) {
        EZPopUp::Show("Invalid", "Must be > 3 chrs and contain no spaces");
        return;
    }
    auto* recorder = recordAndPlay.get();
    Prefs::SaveTuneInSlot(slot, name, recorder ? recorder->recordedNotes : Tune {});
    EZPopUp::Show("Success", "Your tune has been saved");
    lastTuneAction = LastTuneAction::Loaded;
    SetTuneTitles();
    AudioEffects::PlayIconClick();
    SlideOut();
}

// ---- texts ----

void SaveLoadTunesPanel::SetSlotsDetails()
{
    const char* action = slotmode == SlotMode::LoadTunes ? "Load Tune" : "Save Tune";
    for (auto& button : slotBtn)
        SetChildText(button, action);
}

void SaveLoadTunesPanel::SetTuneTitles()
{
    for (size_t n = 0; n < slottxt.size(); ++n)
        SetChildText(slottxt[n], Globals::tuneSlot[n]);
}

void SaveLoadTunesPanel::SetSwitchModeButtonText()
{
    SetChildText(switchModeButton, slotmode == SlotMode::LoadTunes ? "Switch to Save Tune" : "Switch to Load a Tune");
}
