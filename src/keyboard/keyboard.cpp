// The main keyboard component. Sections: key collection and start-up, layout, resizing, information
// panel, pointer handlers, lighting by name, one key's look, dump.

#include "keyboard/keyboard.h"

#include "core/globals.h"
#include "keyboard/instruments_and_notes.h"
#include "keyboard/midi_funcs.h"
#include "keyboard/mini_keys.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/backend/automation.h"
#include "platform/engine/engine.h"
#include "platform/engine/pointer_events.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/text.h"
#include "songs/songs_data.h"
#include "tunes/record_and_play_panel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A black key sits right of its anchor's centre by the white-key width divided by this, by the black
// key's pitch class (C#, D#, F#, G#, A#). The divisors are the layout's own, not rounder fractions.
float BlackKeyDivisor(int midi_note)
{
    switch (midi_note % 12) {
    case 1: return 2.5f;
    case 3: return 1.6666f;
    case 6: return 2.5f;
    case 8: return 2.0f;
    default: return 1.6666f; // A#
    }
}

}

// --- key collection and start-up

void Keyboard::Awake()
{
    CollectKeys();
    engine::WeakRef<Keyboard> self(this);
    automation::RegisterDumpSection("keyboard", [self] {
        return self ? self->StateJson() : nlohmann::json();
    });
}

void Keyboard::Start() { ConfigureKeyboard(); }

// A mouse press that began off the keys (on a resize button, the mini keyboard) and slid onto one sends
// its up event to where it began, so no key handler hears the release; the key is released here, on the
// first frame the button is up, as it would be on the key itself.
void Keyboard::Update()
{
    auto* key = m_mouseKey.get();
    auto& input = engine().input();
    if (!key || input.MouseButtonHeld() || input.TouchCount() > 0)
        return;
    m_mouseKey = nullptr;
    ShowKey(key->name(), key->GetComponent<widgets::Image>(), false, sp_whitenormal, sp_blacknormal);
    Record(0, key->name());
    FadeOutReleasedKey(key->name());
}

void Keyboard::CollectKeys()
{
    m_whiteKeys.clear();
    m_blackKeys.clear();
    m_keyImages.clear();
    auto* panel = keysPanel.get();
    if (!panel)
        return;
    for (auto& child : panel->children())
        if (Contains(child->name(), "White"))
            m_whiteKeys.push_back(child.get());
    // Black keys are placed from their anchors, found once by name, so a resize step does no search.
    for (auto& child : panel->children()) {
        if (!Contains(child->name(), "Black"))
            continue;
        int note = MidiFuncs::ConvertPianoKeysToMidiNo(child->name());
        auto* anchor = panel->FindChild(MidiFuncs::ConvertMidiNoteNoToPianoKey(note - 1));
        float divisor = BlackKeyDivisor(note);
        // A#0 is the one exception: it sits centred on the border between A0 and B0, half a white key
        // left of B0's centre.
        if (child->name() == "BlackKey1") {
            anchor = panel->FindChild("WhiteKey2");
            divisor = -2.0f;
        }
        if (anchor)
            m_blackKeys.push_back({ child.get(), anchor, divisor });
    }
    for (auto* key : m_whiteKeys)
        if (auto* image = key->GetComponent<widgets::Image>())
            m_keyImages.push_back(image);
    for (auto& black : m_blackKeys)
        if (auto* image = black.key->GetComponent<widgets::Image>())
            m_keyImages.push_back(image);
    m_imageByNote.fill(nullptr);
    for (auto* image : m_keyImages)
        if (int note = MidiFuncs::ConvertPianoKeysToMidiNo(image->object().name()); note >= 0)
            m_imageByNote[static_cast<size_t>(note - MidiFuncs::kLowestNote)] = image;
}

// --- layout

void Keyboard::ConfigureKeyboard()
{
    SetKeyboardSize();
    ScaleKeyLabels();
    DisplayKeyLabels(Globals::keyLabelsOn);
    if (auto* scroll = scrollView())
        scroll->SetHorizontalNormalizedPosition(kStartScrollPosition);
    ResetMainKeysToNormal();
    if (auto* mini = miniKeys.get())
        mini->ResetMiniKeysToNormal();
}

void Keyboard::SetKeyboardSize()
{
    auto* panel = keysPanel.get();
    if (!panel)
        return;
    int W = engine().ScreenWidth();
    int H = engine().ScreenHeight();
    float P = (static_cast<float>(W) / static_cast<float>(noofkeysonstart)) * 52;
    float Ph = 2.65f * static_cast<float>(H / 3);
    panel->SetSize({ P, Ph });
    panel->SetLocalPosition({ 0, 0 });

    float panel_y = panel->local_position().y;
    // The first white key's width, before any key is sized: all white keys share it.
    float w = P / 52;
    for (size_t i = 0; i < m_whiteKeys.size(); ++i) {
        auto* key = m_whiteKeys[i];
        key->SetSize({ P / 52, Ph });
        key->SetLocalPosition({ w / 2 + static_cast<float>(i) * w, panel_y });
    }
    float bh = Ph / 6 * 3.75f;
    for (auto& black : m_blackKeys) {
        black.key->SetSize({ w / 10 * 6, bh });
        black.key->SetLocalPosition({ black.key->local_position().x, panel_y + (Ph - bh) + bh / -20 });
    }
    ReposBlackKeys();
}

void Keyboard::ReposBlackKeys()
{
    float w = WhiteKeyWidth();
    for (auto& black : m_blackKeys)
        RePosBlackKey(*black.key, black.anchor->local_position().x + w / black.divisor);
}

void Keyboard::RePosBlackKey(engine::SceneObject& bp, float xpos) { bp.SetLocalPosition({ xpos, bp.local_position().y }); }

void Keyboard::ScaleKeyLabels()
{
    int H = engine().ScreenHeight();
    float L = std::min(WhiteKeyWidth(), static_cast<float>(H / 16));
    auto scale = [L](engine::SceneObject& key) {
        for (auto& label : key.children()) {
            label->SetSize({ L, L });
            if (auto* text = label->GetComponent<widgets::Text>())
                text->SetFontSize(static_cast<int>(L * 0.5f));
            label->SetLocalPosition({ label->local_position().x, L / 1.2f });
        }
    };
    for (auto* key : m_whiteKeys)
        scale(*key);
    for (auto& black : m_blackKeys)
        scale(*black.key);
}

void Keyboard::DisplayKeyLabels(bool okon)
{
    auto* panel = keysPanel.get();
    if (!panel)
        return;
    for (auto& key : panel->children())
        for (auto& label : key->children())
            label->SetActive(okon);
}

void Keyboard::ResetMainKeysToNormal()
{
    for (size_t i = 0; i < m_keyImages.size(); ++i)
        m_keyImages[i]->SetSprite(i < m_whiteKeys.size() ? sp_whitenormal : sp_blacknormal);
}

void Keyboard::ResetMiniKeysToNomral()
{
    if (auto* mini = miniKeys.get())
        mini->ResetMiniKeysToNormal();
}

// --- resizing

void Keyboard::ShrinkKeyBoard()
{
    int W = engine().ScreenWidth();
    float P = PanelWidth() + static_cast<float>(-W / 20);
    if (P < static_cast<float>(W))
        P = static_cast<float>(W);
    ResizeStep(P);
}

void Keyboard::ExpandKeyboard()
{
    int W = engine().ScreenWidth();
    int widest = W / minKeysOnScreen;
    float P = PanelWidth() + static_cast<float>(W / 20);
    if (P / 52 > static_cast<float>(widest))
        P = static_cast<float>(widest) * 52;
    ResizeStep(P);
}

// Lays the keys out for a new panel width; heights and vertical positions stay as they are.
void Keyboard::ResizeStep(float P)
{
    auto* panel = keysPanel.get();
    if (!panel)
        return;
    panel->SetSize({ P, panel->size().y });
    float w = P / 52;
    for (size_t i = 0; i < m_whiteKeys.size(); ++i) {
        auto* key = m_whiteKeys[i];
        key->SetSize({ P / 52, key->size().y });
        key->SetLocalPosition({ -0.5f * w + w * static_cast<float>(i + 1), key->local_position().y });
    }
    for (auto& black : m_blackKeys)
        black.key->SetSize({ w / 10 * 6, black.key->size().y });
    ReposBlackKeys();
}

// --- information panel

void Keyboard::DisplayKeyboardInfoPanel(const std::string& txt)
{
    auto* panel = keyboardInfoPanel.get();
    if (!panel)
        return;
    int H = engine().ScreenHeight();
    panel->SetActive(true);
    panel->SetSize({ panel->size().x, static_cast<float>(H / 5) });
    panel->SetLocalPosition({ 0, static_cast<float>(H / 3) });
    for (auto& child : panel->children()) {
        if (auto* text = child->GetComponent<widgets::Text>()) {
            child->SetSize({ child->size().x, static_cast<float>(H / 5) });
            text->SetFontSize(H / 20);
            text->SetText(txt);
            break;
        }
    }
}

void Keyboard::HideKeyboardInfoPanel()
{
    if (auto* panel = keyboardInfoPanel.get())
        panel->SetActive(false);
}

// --- pointer handlers

// Key events are ignored while the mini keyboard's slider is dragged.
bool Keyboard::Guarded() const { return MiniKeys::sliderDraging; }

bool Keyboard::TouchOrMouseButton() const
{
    auto& input = engine().input();
    return input.TouchCount() > 0 || input.MouseButtonHeld();
}

void Keyboard::PlayKeyDown(engine::SceneObject& _go)
{
    // The mouse path only: a touch screen's fingers press through enter and release through exit.
    if (Guarded() || engine().input().TouchCount() > 0)
        return;
    Press(_go);
}

void Keyboard::PlayKeyEnter(engine::SceneObject& _go)
{
    // Hovering with the mouse and no button held does nothing.
    if (Guarded() || !TouchOrMouseButton())
        return;
    Press(_go);
}

void Keyboard::Press(engine::SceneObject& key)
{
    const auto& name = key.name();
    ShowKey(name, key.GetComponent<widgets::Image>(), true, sp_whitepressed, sp_blackpressed);
    Record(1, name);
    PlayPressedKey(name, Globals::currentInstrumentVolume);
    if (engine().input().TouchCount() == 0)
        m_mouseKey = &key;
}

void Keyboard::ReleaseKey(engine::SceneObject& /*_go*/)
{
    if (Guarded() || engine().input().TouchCount() > 0)
        return;
    m_mouseKey = nullptr;
    if (auto* mini = miniKeys.get())
        mini->ResetMiniKeysToNormal();
    ResetMainKeysToNormal();
    // The up event goes to the key where the press began, but after a slide that key was already
    // released on the way out and the key under the mouse is the one still sounding: release that
    // one, so that a mouse records and sounds the same sequence as a finger. With no key under the
    // mouse, the mouse has left the keyboard and its way out released the last key already.
    auto* under_mouse = KeyUnderMouse();
    if (!under_mouse)
        return;
    Record(0, under_mouse->name());
    FadeOutReleasedKey(under_mouse->name());
}

engine::SceneObject* Keyboard::KeyUnderMouse() const
{
    auto* hit = engine().pointers().ReceiverAt(engine().input().MousePosition());
    return hit && hit->parent() == keysPanel.get() ? hit : nullptr;
}

void Keyboard::Exitkey(engine::SceneObject& _go)
{
    if (Guarded() || !TouchOrMouseButton())
        return;
    if (m_mouseKey == &_go)
        m_mouseKey = nullptr;
    const auto& name = _go.name();
    ShowKey(name, _go.GetComponent<widgets::Image>(), false, sp_whitenormal, sp_blacknormal);
    Record(0, name);
    FadeOutReleasedKey(name);
}

void Keyboard::Record(int notevent, std::string_view key)
{
    auto* recorder = recordAndPlay.get();
    if (!recorder || recorder->recordStatus != RecordAndPlayPanel::RecordStatus::recording)
        return;
    recorder->recordedNotes[recorder->eventctr] = { notevent, MidiFuncs::ConvertPianoKeysToMidiNo(key), recorder->currenttime };
    ++recorder->eventctr;
}

void Keyboard::PlayPressedKey(std::string_view _key, float _vol)
{
    if (SongsData::songPlayMode == SongsData::SongPlayMode::watch) {
        if (auto* audio = pianoKeysAudio.get())
            audio->PlayNote(_key, _vol);
        return;
    }
    // Play-along: the press lets the song run on to its next step instead of sounding.
    ResetMainKeysToNormal();
    if (auto* mini = miniKeys.get())
        mini->ResetMiniKeysToNormal();
    Globals::songPlayAlongStepThru = true;
    if (auto* panel = keyboardInfoPanel.get(); panel && panel->active_self())
        HideKeyboardInfoPanel();
}

void Keyboard::FadeOutReleasedKey(std::string_view _key)
{
    // Drum samples are short hits: they always play to their end.
    if (InstrumentsAndNotes::instrumentselected == INSTRUMENT_SELECTED::Drumkit)
        return;
    if (auto* audio = pianoKeysAudio.get())
        audio->ReleaseNote(_key, 0.3f);
}

// --- lighting by name

void Keyboard::HiliteKeyForSongPlay(std::string_view key) { ShowKey(key, KeyImage(key), true, sp_whitehilite, sp_blackkeyhilite); }

void Keyboard::ResetKeyForSongPlay(std::string_view key) { ShowKey(key, KeyImage(key), false, sp_whitenormal, sp_blacknormal); }

// --- one key's look

void Keyboard::ShowKey(std::string_view name, widgets::Image* image, bool mini_lit, const std::string& white_sprite,
    const std::string& black_sprite)
{
    auto* mini = miniKeys.get();
    if (Contains(name, "White")) {
        if (mini)
            mini->HiliteWhiteMiniKey(name, mini_lit);
        if (image)
            image->SetSprite(white_sprite);
    }
    if (Contains(name, "Black")) {
        if (mini)
            mini->HiliteBlackMiniKey(name, mini_lit);
        if (image)
            image->SetSprite(black_sprite);
    }
}

widgets::Image* Keyboard::KeyImage(std::string_view key) const
{
    int note = MidiFuncs::ConvertPianoKeysToMidiNo(key);
    return note < 0 ? nullptr : m_imageByNote[static_cast<size_t>(note - MidiFuncs::kLowestNote)];
}

// --- queries and dump

widgets::ScrollView* Keyboard::scrollView() const { return object().GetComponent<widgets::ScrollView>(); }

float Keyboard::PanelWidth() const
{
    auto* panel = keysPanel.get();
    return panel ? panel->size().x : 0;
}

bool Keyboard::LabelsShown() const
{
    return !m_whiteKeys.empty() && m_whiteKeys.front()->child_count() > 0 && m_whiteKeys.front()->child(0)->active_self();
}

float Keyboard::WhiteKeyWidth() const { return m_whiteKeys.empty() ? 0 : m_whiteKeys.front()->size().x; }

nlohmann::json Keyboard::StateJson() const
{
    auto keys = nlohmann::json::object();
    for (auto* image : m_keyImages)
        keys[image->object().name()] = image->sprite();
    auto* scroll = scrollView();
    auto* panel = keysPanel.get();
    return {
        { "panelWidth", PanelWidth() },
        { "panelHeight", panel ? panel->size().y : 0 },
        { "whiteKeyWidth", WhiteKeyWidth() },
        { "scrollPosition", scroll ? scroll->horizontalNormalizedPosition() : 0 },
        { "scrolledLeft", panel ? -panel->WorldRect().x : 0 },
        { "labelsShown", LabelsShown() },
        { "infoPanelShown", keyboardInfoPanel && keyboardInfoPanel->active_self() },
        { "keys", std::move(keys) },
    };
}
