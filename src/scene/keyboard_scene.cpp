// The keyboard's scene content. Sections: sprites, sound objects, main keys, information panel, mini
// keyboard bar (resize buttons, mini keys, slider).

#include "scene/keyboard_scene.h"

#include "keyboard/instruments_and_notes.h"
#include "keyboard/keyboard.h"
#include "keyboard/midi_funcs.h"
#include "keyboard/mini_keys.h"
#include "keyboard/piano_key_note.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/engine/graphic.h"
#include "platform/engine/scene_object.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_trigger.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"

#include <array>
#include <cctype>
#include <string>

namespace scene {

namespace {

using engine::Color;

// --- sprites

constexpr const char* kWhiteNormal = "key_white_normal";
// These strings tie a sprite to its users: DefineKeyboardSprites registers a style under the name,
// and the images and the sprite fields of Keyboard and MiniKeys are given the same constant. A new
// state for a key needs both halves.
constexpr const char* kWhitePressed = "key_white_pressed";
constexpr const char* kWhiteLit = "key_white_lit";
constexpr const char* kBlackNormal = "key_black_normal";
constexpr const char* kBlackPressed = "key_black_pressed";
constexpr const char* kBlackLit = "key_black_lit";
constexpr const char* kMiniWhiteNormal = "mini_white_normal";
constexpr const char* kMiniWhiteLit = "mini_white_lit";
constexpr const char* kMiniBlackNormal = "mini_black_normal";
constexpr const char* kMiniBlackLit = "mini_black_lit";

// Runs before the builders below, because their images refer to these sprites by name. The states
// of one kind of key share a corner radius, so swapping the sprite changes the colours and leaves
// the shape alone.
void DefineKeyboardSprites()
{
    // Ivory keys darken a little towards the player, with rounded front corners and a thin grey
    // outline where they touch; a pressed key sinks into shadow, a lit key glows amber.
    widgets::DefineSprite(kWhiteNormal, { .top = Color::Rgb(236, 233, 224), .bottom = Color::Rgb(252, 251, 246), .bottom_radius = 0.09f,
        .border = Color::Rgb(120, 116, 108), .border_width = 1 });
    widgets::DefineSprite(kWhitePressed, { .top = Color::Rgb(178, 184, 196), .bottom = Color::Rgb(214, 219, 229), .bottom_radius = 0.09f,
        .border = Color::Rgb(100, 104, 114), .border_width = 1 });
    widgets::DefineSprite(kWhiteLit, { .top = Color::Rgb(250, 196, 92), .bottom = Color::Rgb(255, 228, 160), .bottom_radius = 0.09f,
        .border = Color::Rgb(150, 104, 30), .border_width = 1 });
    // Ebony keys: nearly black with a lighter front bevel and a soft gloss along their top.
    widgets::DefineSprite(kBlackNormal, { .top = Color::Rgb(14, 14, 16), .bottom = Color::Rgb(62, 62, 68), .bottom_radius = 0.14f,
        .border = Color::Rgb(0, 0, 0), .border_width = 1, .gloss = { 1, 1, 1, 0.10f }, .gloss_height = 0.5f });
    widgets::DefineSprite(kBlackPressed, { .top = Color::Rgb(40, 46, 62), .bottom = Color::Rgb(82, 92, 118), .bottom_radius = 0.14f,
        .border = Color::Rgb(0, 0, 0), .border_width = 1 });
    widgets::DefineSprite(kBlackLit, { .top = Color::Rgb(168, 98, 16), .bottom = Color::Rgb(232, 150, 44), .bottom_radius = 0.14f,
        .border = Color::Rgb(60, 30, 0), .border_width = 1, .gloss = { 1, 1, 1, 0.12f }, .gloss_height = 0.5f });

    // Mini keys have no border; the single free pixel that BuildMiniKeys leaves beside a white key
    // separates it from the next one.
    widgets::DefineSprite(kMiniWhiteNormal, { .top = Color::Rgb(246, 245, 240), .bottom = Color::Rgb(226, 224, 216), .bottom_radius = 0.15f });
    widgets::DefineSprite(kMiniWhiteLit, { .top = Color::Rgb(255, 196, 90), .bottom = Color::Rgb(240, 160, 40), .bottom_radius = 0.15f });
    widgets::DefineSprite(kMiniBlackNormal, { .top = Color::Rgb(20, 20, 22), .bottom = Color::Rgb(48, 48, 52), .bottom_radius = 0.15f });
    widgets::DefineSprite(kMiniBlackLit, { .top = Color::Rgb(200, 110, 10), .bottom = Color::Rgb(255, 150, 30), .bottom_radius = 0.15f });

    widgets::DefineSprite("keyboard_bar", { .top = Color::Rgb(30, 28, 30), .bottom = Color::Rgb(12, 11, 12) });
    widgets::DefineSprite("keyboard_felt", { .top = Color::Rgb(120, 18, 28), .bottom = Color::Rgb(86, 10, 18) });
    // The alpha of 0.82 lets the keys behind the panel show through faintly.
    widgets::DefineSprite("keyboard_info", { .top = Color::Rgb(20, 22, 30, 0.82f), .bottom = Color::Rgb(10, 11, 16, 0.82f) });
    widgets::DefineSprite("resize_button", { .top = Color::Rgb(88, 90, 100), .bottom = Color::Rgb(50, 52, 60), .top_radius = 0.3f, .bottom_radius = 0.3f,
        .border = Color::Rgb(20, 20, 24), .border_width = 2, .gloss = { 1, 1, 1, 0.18f } });
    widgets::DefineSprite("slider_track", { .top = Color::Rgb(36, 36, 42), .bottom = Color::Rgb(64, 64, 72), .top_radius = 0.5f, .bottom_radius = 0.5f });
    widgets::DefineSprite("slider_handle", { .top = Color::Rgb(236, 236, 240), .bottom = Color::Rgb(176, 178, 186), .top_radius = 0.5f, .bottom_radius = 0.5f,
        .border = Color::Rgb(60, 60, 66), .border_width = 1 });
}

// The note's name as a player reads it: "C4" for middle C, "A#0" for the second key.
std::string NoteName(int midi)
{
    // Names repeat every 12 semitones and octaves start one below the plain division: 60 gives
    // index 0 and 60 / 12 - 1 = 4, so "C4", while 22 gives index 10 and octave 0, so "A#0". The
    // number must not be negative, since the remainder could then point before the array.
    static constexpr std::array<const char*, 12> kNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return std::string(kNames[midi % 12]) + std::to_string(midi / 12 - 1);
}

std::string LowerCase(std::string text)
{
    // std::tolower is defined for unsigned char values and EOF, and a plain char can be negative,
    // hence the cast before the call.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// --- sound objects

PianoKeysAudio& BuildSound(engine::SceneObject& canvas, InstrumentsAndNotes*& table)
{
    // The voice template is registered ahead of the component that manages the voices. Two
    // components go back to the caller: the voice manager as the result and the sample table
    // through `table`, which has to be set before it is stored in instrumentNotes.
    PianoKeyNote::RegisterTemplate();
    auto& instruments = canvas.AddChild("InstrumentsAndNotes");
    table = &instruments.AddComponent<InstrumentsAndNotes>();

    auto& audio = canvas.AddChild("PianoKeysAudio");
    auto& voices = audio.AddComponent<PianoKeysAudio>();
    voices.pianoKeysPlaying = &audio.AddChild("pianoKeysPlaying");
    voices.instrumentNotes = table;
    return voices;
}

// --- main keys

void AddKey(engine::SceneObject& panel, Keyboard& keyboard, const std::string& name, bool white)
{
    // The name does double duty: it identifies the object, and ConvertPianoKeysToMidiNo turns it
    // into the note number shown on the label. A changed naming scheme must therefore still be one
    // that function can convert. Size and position are not set here.
    auto& key = panel.AddChild(name);
    // With the pivot in the middle of the bottom edge, a key's x position is its centre line.
    key.SetPivot({ 0.5f, 0 });
    key.AddComponent<widgets::Image>(white ? kWhiteNormal : kBlackNormal);
    auto& trigger = key.AddComponent<widgets::EventTrigger>();
    // Pressing and sliding onto a key are passed on as different calls, as are lifting and sliding
    // off, so Keyboard can tell a glide from a fresh touch. The lambdas hold a plain reference to
    // the keyboard, which sits on the view, an ancestor of the key.
    trigger.pointerDown.Subscribe([&keyboard](engine::SceneObject& go) { keyboard.PlayKeyDown(go); });
    trigger.pointerEnter.Subscribe([&keyboard](engine::SceneObject& go) { keyboard.PlayKeyEnter(go); });
    trigger.pointerUp.Subscribe([&keyboard](engine::SceneObject& go) { keyboard.ReleaseKey(go); });
    trigger.pointerExit.Subscribe([&keyboard](engine::SceneObject& go) { keyboard.Exitkey(go); });

    auto& label = key.AddChild("Label");
    auto& text = label.AddComponent<widgets::Text>(NoteName(MidiFuncs::ConvertPianoKeysToMidiNo(name)));
    text.SetColor(white ? Color::Rgb(90, 86, 80) : Color::Rgb(210, 210, 215));
}

// The view, the panel and the Keyboard component must exist before the keys, because AddKey puts
// keys into the panel and binds their events to the keyboard. The keys get no layout here;
// Keyboard reaches them through keysPanel.
Keyboard& BuildMainKeys(engine::SceneObject& canvas, engine::Vec2 screen)
{
    // The viewport covers the screen; the keys fill its lower part and the bar above is drawn over it.
    auto& view = canvas.AddChild("KeyboardScrollView");
    view.SetPivot({ 0, 0 });
    view.SetSize(screen);
    // The mask sits on the view and not on the panel: the view is the fixed window, the panel is
    // the content that scrolls behind it.
    view.AddComponent<engine::RectMask>();
    auto& scroll = view.AddComponent<widgets::ScrollView>();
    auto& panel = view.AddChild("keysPanel");
    panel.SetPivot({ 0, 0 });
    scroll.SetContent(&panel);

    auto& keyboard = view.AddComponent<Keyboard>();
    keyboard.keysPanel = &panel;
    // The two normal names are the ones AddKey gives a new key, so a key set back to normal looks
    // as it did when built.
    keyboard.sp_whitenormal = kWhiteNormal;
    keyboard.sp_blacknormal = kBlackNormal;
    keyboard.sp_whitepressed = kWhitePressed;
    keyboard.sp_blackpressed = kBlackPressed;
    keyboard.sp_whitehilite = kWhiteLit;
    keyboard.sp_blackkeyhilite = kBlackLit;

    // White keys first and black keys after them, so black keys are drawn and hit above their neighbours.
    for (int n = 1; n <= MidiFuncs::kWhiteKeys; ++n)
        AddKey(panel, keyboard, "WhiteKey" + std::to_string(n), true);
    for (int n = 1; n <= MidiFuncs::kBlackKeys; ++n)
        AddKey(panel, keyboard, "BlackKey" + std::to_string(n), false);
    return keyboard;
}

// --- information panel

engine::SceneObject& BuildInfoPanel(engine::SceneObject& canvas, engine::Vec2 screen)
{
    // Sizes follow the screen height: at 720 the panel is 144 high with a font of 36. It stays
    // hidden until something activates it.
    auto& panel = canvas.AddChild("keyboardInfoPanel");
    panel.SetPivot({ 0, 0 });
    panel.SetSize({ screen.x, screen.y / 5 });
    // The background does not catch touches, so a press on it can still reach the keys underneath.
    panel.AddComponent<widgets::Image>("keyboard_info").SetRaycastTarget(false);
    auto& text_object = panel.AddChild("Text");
    text_object.SetPivot({ 0, 0 });
    text_object.SetSize(panel.size());
    auto& text = text_object.AddComponent<widgets::Text>("", static_cast<int>(screen.y / 20));
    text.SetColor(Color::White());
    panel.SetActive(false);
    return panel;
}

// --- mini keyboard bar

engine::SceneObject& AddResizeButton(engine::SceneObject& bar, MiniKeys& mini, const char* name, const char* glyph, engine::Vec2 size, float x,
    void (MiniKeys::*hold)())
{
    // Works by holding, not by clicking: pointer down runs `hold`, and pointer up ends the
    // adjustment, so both buttons share one release call. The bar must already have its size,
    // because the button is centred from it: in a bar 84 high, a button 52 high stands at (84 -
    // 52) / 2 = 16.
    auto& button = bar.AddChild(name);
    button.SetPivot({ 0, 0 });
    button.SetSize(size);
    button.SetLocalPosition({ x, (bar.size().y - size.y) / 2 });
    button.AddComponent<widgets::Image>("resize_button");
    button.AddComponent<widgets::Button>();
    auto& trigger = button.AddComponent<widgets::EventTrigger>();
    // `hold` is a parameter and is copied into the lambda; the MiniKeys component sits on the bar,
    // the button's parent, and is kept by reference.
    trigger.pointerDown.Subscribe([&mini, hold](engine::SceneObject&) { (mini.*hold)(); });
    trigger.pointerUp.Subscribe([&mini](engine::SceneObject&) { mini.ReleaseAdjustingKeyboardSize(); });
    auto& label = button.AddChild("Label");
    label.SetPivot({ 0, 0 });
    label.SetSize(size);
    label.AddComponent<widgets::Text>(glyph, static_cast<int>(size.y * 0.6f)).SetColor(Color::White());
    return button;
}

// Mini keys sit on whole pixels, one white key every `d` pixels, so the window mapping's boundaries
// fall exactly between keys.
void BuildMiniKeys(engine::SceneObject& panel, int d, float height)
{
    for (int n = 1; n <= MidiFuncs::kWhiteKeys; ++n) {
        // The object ends up named "miniwhitekey1", all in lower case, so a lookup by name has to
        // use that spelling.
        auto& key = panel.AddChild(LowerCase("miniWhiteKey" + std::to_string(n)));
        key.SetPivot({ 0, 0 });
        // One pixel less than the step leaves a gap between neighbours: with d = 19 the first key
        // covers 0 to 18 and the second starts at 19. A step of 1 would leave the keys no width.
        key.SetSize({ static_cast<float>(d - 1), height });
        key.SetLocalPosition({ static_cast<float>((n - 1) * d), 0 });
        key.AddComponent<widgets::Image>(kMiniWhiteNormal);
    }
    // A black mini key stands where its main key does: its left edge at its anchor's centre plus the
    // key's offset, less half its own width (0.6 of a white key).
    float black_height = std::round(height * 0.6f);
    for (int n = 1; n <= MidiFuncs::kBlackKeys; ++n) {
        int note = MidiFuncs::BlackKeyNote(n);
        int anchor = 0;
        // Counts the white keys below the white neighbour one semitone under this black key, which
        // makes `anchor` that neighbour's zero-based index. For note 25, with white notes starting
        // 21, 23, 24, it passes 21 and 23 and stops at 24 with anchor 2. This relies on
        // WhiteKeyNote rising with its argument.
        while (MidiFuncs::WhiteKeyNote(anchor + 1) < note - 1)
            ++anchor;
        // Offsets are in white key widths from the anchor's centre, indexed by the note within its
        // octave; the zeros belong to white notes. Note 25 has index 1 and offset 0.4, so its
        // centre is 2 + 0.5 + 0.4 = 2.9, just left of the boundary at 3.
        static constexpr std::array<float, 12> kOffsets { 0, 0.4f, 0, 0.6f, 0, 0, 0.4f, 0, 0.5f, 0, 0.6f, 0 };
        // The first black key is centred exactly on the boundary at 1.0; as an A# it would get 0.5
        // + 0.6 = 1.1 from the table.
        float centre = n == 1 ? 1.0f : static_cast<float>(anchor) + 0.5f + kOffsets[note % 12];
        auto& key = panel.AddChild(LowerCase("miniBlackKey" + std::to_string(n)));
        key.SetPivot({ 0, 0 });
        key.SetSize({ std::round(d * 0.6f), black_height });
        // For a centre of 2.9 and d = 19 the left edge is 2.6 * 19 = 49.4, rounded to 49.
        // Positions count upwards from the bottom, so height - black_height lines the key's top up
        // with the top of the white keys: 47 - 28 = 19.
        key.SetLocalPosition({ std::round((centre - 0.3f) * d), height - black_height });
        key.AddComponent<widgets::Image>(kMiniBlackNormal);
    }
}

// The bar is placed and sized first, because the felt, the buttons, the slider and the mini keys
// take their measures from it. The keyboard must already be built, as it and MiniKeys are given
// pointers to one another here.
MiniKeys& BuildMiniKeyboard(engine::SceneObject& canvas, engine::Vec2 screen, Keyboard& keyboard)
{
    int H = static_cast<int>(screen.y);
    // H / 3 is a whole-number division: a height of 720 gives 240, so the keys take 636 and the
    // bar the remaining 84; a height of 1000 gives 333, so 882.45 and 117.55.
    float keys_height = 2.65f * static_cast<float>(H / 3);
    auto& bar = canvas.AddChild("MiniKeyboard");
    bar.SetPivot({ 0, 0 });
    bar.SetLocalPosition({ 0, keys_height });
    bar.SetSize({ screen.x, screen.y - keys_height });
    bar.AddComponent<widgets::Image>("keyboard_bar");
    auto& mini = bar.AddComponent<MiniKeys>();
    mini.keyboard = &keyboard;
    mini.sp_minikeywhitehilite = kMiniWhiteLit;
    mini.sp_minikeyblackhilite = kMiniBlackLit;
    mini.sp_miniwhitekeynormal = kMiniWhiteNormal;
    mini.sp_minikeyblacknormal = kMiniBlackNormal;
    keyboard.miniKeys = &mini;

    // A strip of red felt where the keys disappear under the case.
    auto& felt = bar.AddChild("KeyboardFelt");
    felt.SetPivot({ 0, 0 });
    // The minimum of 3 pixels keeps the strip visible in a low bar; it takes over once the bar is
    // less than 60 high.
    felt.SetSize({ screen.x, std::max(3.f, bar.size().y * 0.05f) });
    felt.AddComponent<widgets::Image>("keyboard_felt").SetRaycastTarget(false);

    float bar_h = bar.size().y;
    // Dividing whole numbers drops the remainder, and the width is then computed back from `d` so
    // that the panel ends exactly with the last key's step. With 52 white keys on a screen 1280
    // wide, 1024 / 52 gives 19, a width of 988 and margins of 146.
    int d = static_cast<int>(screen.x * 0.8f) / MidiFuncs::kWhiteKeys;
    float mini_width = static_cast<float>(d * MidiFuncs::kWhiteKeys);
    float left = std::round((screen.x - mini_width) / 2);
    // The buttons stand in the side margins, and taking 16 off keeps at least 8 pixels free on
    // either side. With margins of 146 and a bar of 84, the limit is 130, the wanted width 117.6
    // is used, and the left button starts at 14.2.
    engine::Vec2 button_size { std::min(left - 16, bar_h * 1.4f), bar_h * 0.62f };
    AddResizeButton(bar, mini, "ShrinkKeyboardButton", "+", button_size, (left - button_size.x) / 2, &MiniKeys::HoldShrinkKeyboard);
    AddResizeButton(bar, mini, "ExpandKeyboardButton", "-", button_size, left + mini_width + (left - button_size.x) / 2, &MiniKeys::HoldExpandKeyboard);

    // The shares of the bar are chosen together with the offsets below so that slider and keys do
    // not overlap: in a bar of 84 the slider spans 8 to 25 and the keys 30 to 77.
    float slider_h = std::round(bar_h * 0.2f);
    float keys_h = std::round(bar_h * 0.56f);
    auto& panel = bar.AddChild("miniKeysPanel");
    panel.SetPivot({ 0, 0 });
    panel.SetSize({ mini_width, keys_h });
    panel.SetLocalPosition({ left, std::round(bar_h * 0.36f) });
    BuildMiniKeys(panel, d, keys_h);
    mini.miniKeysPanel = &panel;

    // The name comes from MiniKeys, so the object and the class agree on it.
    auto& slider_object = bar.AddChild(std::string(MiniKeys::kSliderName));
    slider_object.SetPivot({ 0, 0 });
    slider_object.SetSize({ mini_width, slider_h });
    slider_object.SetLocalPosition({ left, std::round(bar_h * 0.09f) });
    slider_object.AddComponent<widgets::Image>("slider_track");
    auto& handle = slider_object.AddChild("Handle");
    handle.SetPivot({ 0.5f, 0 });
    // The handle is two and a half times as wide as it is high, but at least 24 pixels, to stay
    // easy to grab on a small screen.
    handle.SetSize({ std::max(24.f, slider_h * 2.5f), slider_h });
    handle.AddComponent<widgets::Image>("slider_handle");
    auto& slider = slider_object.AddComponent<widgets::Slider>();
    // The handle starts where the keyboard's start window lies.
    slider.SetValueWithoutNotify(Keyboard::kStartScrollPosition);
    slider.onDrag.Subscribe([&mini] { mini.KeyboardSlideDraging(); });
    slider.onEndDrag.Subscribe([&mini] { mini.KeyboardEndDrag(); });
    return mini;
}

}

// Sprites come first, since the images name them, and the mini keyboard comes after the main keys,
// since it needs the Keyboard. The order of the calls also sets the drawing order: the information
// panel lies above the scroll view and the bar above both. BuildSound fills `table`, so it is set
// by the time the parts are returned. The returned pointers own nothing; the components belong to
// objects under the canvas.
KeyboardParts BuildKeyboard(engine::SceneObject& canvas, engine::Vec2 screen)
{
    DefineKeyboardSprites();
    InstrumentsAndNotes* table = nullptr;
    auto& audio = BuildSound(canvas, table);
    auto& keyboard = BuildMainKeys(canvas, screen);
    keyboard.pianoKeysAudio = &audio;
    keyboard.keyboardInfoPanel = &BuildInfoPanel(canvas, screen);
    auto& mini = BuildMiniKeyboard(canvas, screen, keyboard);
    return { &keyboard, &mini, &audio, table };
}

}
