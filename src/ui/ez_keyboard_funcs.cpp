// Sections: the key table; the instance and showing; key handling; the input line; building and layout.

#include "ui/ez_keyboard_funcs.h"

#include "platform/audio/clip_cache.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/system/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// ---- the key table ----

enum class KeyRole { Type, Delete, CapsLock, Shift, Enter, Exit, Clear };
// Which modifier picks a typing key's second character: shift for digits and symbols, caps lock for letters.
enum class Alternate { None, ByShift, ByCapsLock };

// For a typing key the two strings hold the text to append. Role() leaves both empty, because
// KeyPressed handles the other roles in its switch without reading them. The views point at string
// literals, so no owner has to be kept alive for them.
struct KeyAction {
    KeyRole role { KeyRole::Type };
    std::string_view plain;
    std::string_view alternate;
    Alternate by { Alternate::None };
};

struct NamedKey {
    std::string_view name;
    KeyAction action;
};

// The builder chosen for a table entry decides which modifier the key obeys: a Symbol ignores caps
// lock, a Letter ignores shift and a Plain key ignores both.
constexpr KeyAction Symbol(std::string_view plain, std::string_view shifted) { return { KeyRole::Type, plain, shifted, Alternate::ByShift }; }
constexpr KeyAction Letter(std::string_view lower, std::string_view upper) { return { KeyRole::Type, lower, upper, Alternate::ByCapsLock }; }
constexpr KeyAction Plain(std::string_view text) { return { KeyRole::Type, text, {}, Alternate::None }; }
constexpr KeyAction Role(KeyRole role) { return { role, {}, {}, Alternate::None }; }

// Names must match the scene objects exactly: Awake builds the same names with KeyName to find the
// buttons, and KeyPressed looks the pressed object's name up here. The table has static storage,
// so the pointers FindKey returns into it stay valid. ButtonRow2_1 appends five spaces in one
// press.
constexpr NamedKey kKeys[] = {
    { "ButtonRow1_1", Symbol("`", "~") }, { "ButtonRow1_2", Symbol("1", "!") }, { "ButtonRow1_3", Symbol("2", "@") },
    { "ButtonRow1_4", Symbol("3", "#") }, { "ButtonRow1_5", Symbol("4", "$") }, { "ButtonRow1_6", Symbol("5", "%") },
    { "ButtonRow1_7", Symbol("6", "^") }, { "ButtonRow1_8", Symbol("7", "&") }, { "ButtonRow1_9", Symbol("8", "*") },
    { "ButtonRow1_10", Symbol("9", "(") }, { "ButtonRow1_11", Symbol("0", ")") }, { "ButtonRow1_12", Symbol("-", "_") },
    { "ButtonRow1_13", Symbol("=", "+") }, { "ButtonRow1_14", Role(KeyRole::Delete) },

    { "ButtonRow2_1", Plain("     ") }, { "ButtonRow2_2", Letter("q", "Q") }, { "ButtonRow2_3", Letter("w", "W") },
    { "ButtonRow2_4", Letter("e", "E") }, { "ButtonRow2_5", Letter("r", "R") }, { "ButtonRow2_6", Letter("t", "T") },
    { "ButtonRow2_7", Letter("y", "Y") }, { "ButtonRow2_8", Letter("u", "U") }, { "ButtonRow2_9", Letter("i", "I") },
    { "ButtonRow2_10", Letter("o", "O") }, { "ButtonRow2_11", Letter("p", "P") }, { "ButtonRow2_12", Symbol("[", "{") },
    { "ButtonRow2_13", Symbol("]", "}") }, { "ButtonRow2_14", Symbol("\\", "|") },

    { "ButtonRow3_1", Role(KeyRole::CapsLock) }, { "ButtonRow3_2", Letter("a", "A") }, { "ButtonRow3_3", Letter("s", "S") },
    { "ButtonRow3_4", Letter("d", "D") }, { "ButtonRow3_5", Letter("f", "F") }, { "ButtonRow3_6", Letter("g", "G") },
    { "ButtonRow3_7", Letter("h", "H") }, { "ButtonRow3_8", Letter("j", "J") }, { "ButtonRow3_9", Letter("k", "K") },
    { "ButtonRow3_10", Letter("l", "L") }, { "ButtonRow3_11", Symbol(";", ":") }, { "ButtonRow3_12", Symbol("'", "\"") },
    { "ButtonRow3_13", Role(KeyRole::Enter) },

    { "ButtonRow4_1", Role(KeyRole::Shift) }, { "ButtonRow4_2", Letter("z", "Z") }, { "ButtonRow4_3", Letter("x", "X") },
    { "ButtonRow4_4", Letter("c", "C") }, { "ButtonRow4_5", Letter("v", "V") }, { "ButtonRow4_6", Letter("b", "B") },
    { "ButtonRow4_7", Letter("n", "N") }, { "ButtonRow4_8", Letter("m", "M") }, { "ButtonRow4_9", Symbol(",", "<") },
    { "ButtonRow4_10", Symbol(".", ">") }, { "ButtonRow4_11", Symbol("/", "?") }, { "ButtonRow4_12", Role(KeyRole::Shift) },

    { "ButtonRow5_1", Role(KeyRole::Exit) }, { "ButtonRow5_2", Plain(" ") }, { "ButtonRow5_3", Role(KeyRole::Clear) },
};

const KeyAction* FindKey(std::string_view name)
{
    // Built once, on the first call. The map's keys are views of the names in kKeys, so neither
    // building nor lookup copies a string; emplace would keep the first entry if a name were
    // listed twice.
    static const auto table = [] {
        std::unordered_map<std::string_view, const KeyAction*> map;
        for (auto& key : kKeys)
            map.emplace(key.name, &key.action);
        return map;
    }();
    auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

// Every role but typing still acts when the text is over the length limit.
bool WorksOverLimit(KeyRole role) { return role != KeyRole::Type; }

constexpr engine::Color kModifierOnTint { 0, 180 / 255.f, 1, 1 };
const engine::Color kKeyPressedColor = engine::Color::Rgb(0, 100, 255, 180 / 255.f);

// The index counts from 0 but the name from 1, so KeyName(4, 11) gives "ButtonRow4_12".
std::string KeyName(int row, size_t index) { return "ButtonRow" + std::to_string(row) + "_" + std::to_string(index + 1); }

// Null both when the reference yields no object and when the object carries no Text, so callers
// need a single test.
widgets::Text* TextOf(const engine::WeakRef<engine::SceneObject>& ref)
{
    auto* object = ref.get();
    return object ? object->GetComponent<widgets::Text>() : nullptr;
}

// Does nothing when the object or its image is missing, so a key without an image still works,
// just without a tint.
void TintImage(const engine::WeakRef<engine::SceneObject>& ref, engine::Color color)
{
    if (auto* object = ref.get())
        if (auto* image = object->GetComponent<widgets::Image>())
            image->SetColor(color);
}

// ---- building and layout: label styles ----

enum class LabelStyle { A, B, C, D, M, MSmall, MLarge };

struct KeyShape {
    float keys; // width in standard keys
    float gaps; // plus this many key gaps
    LabelStyle style;
};

// The label fonts and insets a style gives, for the key size k.
struct LabelMetrics {
    bool two_labels;
    float first_font;
    float second_font;
    float further_font;
    float top_inset;
    float bottom_inset;
};

// Sizes scale with the key. For k = 96, s is 38.4 and f is 8, so style A gives both labels font
// 38.4 and insets of 8, while D gives a first label of 32 and a second of 48.
LabelMetrics MetricsOf(LabelStyle style, float k)
{
    float s = k / 2.5f;
    float f = k / 12.f;
    switch (style) {
    case LabelStyle::A:
        return { true, s, s, s, f, f };
    case LabelStyle::B:
        return { true, s / 1.5f, s / 1.5f, s / 1.5f, 1.5f * f, 2 * f };
    case LabelStyle::C:
        return { true, s / 1.2f, s / 1.2f, s / 1.2f, 1.5f * f, 1.5f * f };
    case LabelStyle::D:
        return { true, k / 3, k * 0.5f, k / 3, f, f };
    case LabelStyle::M:
        return { false, s, s, s, 0, 0 };
    case LabelStyle::MSmall:
        return { false, k / 3.5f, k / 3.5f, k / 3.5f, 0, 0 };
    case LabelStyle::MLarge:
        return { false, s * 1.2f, s * 1.2f, s * 1.2f, 0, 0 };
    }
    // Reached only by a value outside the enumerators; it gives the same metrics as M.
    return { false, s, s, s, 0, 0 };
}

// The height of one line of a label, so that a label box pinned to a key's top or bottom edge holds its
// text exactly (the renderer centres a line vertically in its box).
float LineHeight(int font_size)
{
    // Falls back to the font size when the font reports no usable height, so the label box still
    // gets one.
    int height = widgets::fonts::LineHeight(font_size);
    return static_cast<float>(height > 0 ? height : font_size);
}

// Labels span their key. A one-label key centres its first label; a two-label key pins the first label
// under its top edge and the second above its bottom edge, each by its inset.
void StyleLabels(engine::SceneObject& key, LabelStyle style, float k)
{
    auto metrics = MetricsOf(style, k);
    // The label boxes are derived from the key's size, so it must be set before this call, as
    // PlaceKey does.
    auto size = key.size();
    int index = 0;
    for (auto& child : key.children()) {
        auto* label = child->GetComponent<widgets::Text>();
        if (!label)
            continue;
        // The index counts labels, not children: a child without Text is skipped before the
        // increment, so an icon placed among the labels does not shift which one is first or
        // second. From the third label on, only font and pivot change, and the box stays where it
        // was.
        float font = index == 0 ? metrics.first_font : index == 1 ? metrics.second_font : metrics.further_font;
        // The cast drops the fraction, so 38.4 becomes font size 38.
        label->SetFontSize(static_cast<int>(font));
        child->SetPivot({ 0, 0 });
        if (!metrics.two_labels) {
            if (index == 0) {
                label->SetAlign(widgets::TextAlign::Center);
                child->SetSize(size);
                child->SetLocalPosition({ 0, 0 });
            }
        } else if (index < 2) {
            // Read back after SetFontSize, so the box height belongs to the truncated size
            // actually in use.
            float height = LineHeight(label->font_size());
            label->SetAlign(widgets::TextAlign::Center);
            child->SetSize({ size.x, height });
            // Y grows upward from the key's bottom edge. On a 96 pixel key with an inset of 8 and
            // a line height of 44, the first label starts at 96 - 8 - 44 = 44 and its box ends at
            // 88, 8 below the top; the second starts at 8.
            float y = index == 0 ? size.y - metrics.top_inset - height : metrics.bottom_inset;
            child->SetLocalPosition({ 0, y });
        }
        ++index;
    }
}

}

// ---- the instance and showing ----

namespace {
// A function-local static reached through this one accessor, so Existing() and Instance() share
// the same reference. Being weak, it does not keep the component alive.
engine::WeakRef<EZKeyBoardFuncs>& InstanceRef()
{
    static engine::WeakRef<EZKeyBoardFuncs> instance;
    return instance;
}
}

EZKeyBoardFuncs* EZKeyBoardFuncs::Existing() { return InstanceRef().get(); }

EZKeyBoardFuncs* EZKeyBoardFuncs::Instance()
{
    if (auto* existing = Existing())
        return existing;
    // A failed search stores nothing, so a later call searches again and succeeds once the root is
    // shown.
    auto* root = engine::Find(kRootName);
    if (!root) {
        platform::log::Once(platform::log::Level::Error, "ezkeyboard-root", std::string("text keyboard: no shown object named ") + kRootName);
        return nullptr;
    }
    auto& created = root->AddComponent<EZKeyBoardFuncs>();
    // Stored after AddComponent has returned; until then Existing() still gives null, also to code
    // that runs inside that call.
    InstanceRef() = &created;
    return &created;
}

// Starts a fresh entry: text, modifiers and scroll position of the last one are dropped. An
// entry_maxchrs of 0 or less means no length limit, since KeyPressed applies the limit only when
// it is positive.
void EZKeyBoardFuncs::ShowKeyboard(const std::string& message, int entry_maxchrs)
{
    maxchrs = entry_maxchrs;
    if (auto* root = ezkeyboardobject.get())
        root->SetActive(true);
    dispmessage = message;
    ResetKeyBoard();
    // Must follow ResetKeyBoard, which blanks the message label but leaves dispmessage alone. Set
    // earlier, the message would be wiped before it was seen.
    if (!dispmessage.empty())
        SetMessageLabel(dispmessage);
    DisplayText();
}

// Only deactivates the root. The typed text and the modifiers stay as they are until the next
// ShowKeyboard resets them.
void EZKeyBoardFuncs::HideKeyboard()
{
    if (auto* root = ezkeyboardobject.get())
        root->SetActive(false);
}

bool EZKeyBoardFuncs::isActive() const
{
    auto* root = ezkeyboardobject.get();
    return root && root->active_self();
}

// ---- key handling ----

void EZKeyBoardFuncs::KeyPressed(engine::SceneObject& _go)
{
    // The message goes away on the first press of whatever kind, because this runs ahead of the
    // length check and the key lookup. Clearing dispmessage as well makes later presses skip the
    // label update.
    if (!dispmessage.empty()) {
        dispmessage.clear();
        SetMessageLabel("");
    }
    // Both flags describe the current press and tell DisplayText how to scroll. Left set from an
    // earlier delete or clear, they would make the next typed character scroll the line the wrong
    // way or not at all.
    delallchrs = false;
    delchrpressed = false;

    // The limit comes before the key's own action, so over it an object that is no key at all does
    // nothing either; refreshing the line would hide one more character of a text already too wide.
    const KeyAction* key = FindKey(_go.name());
    // Testing maxchrs > 0 first also protects the cast, since a negative value would turn into a
    // huge unsigned one. With maxchrs = 15, a text of 15 still accepts a key; at 16 the typing
    // keys stop.
    if (maxchrs > 0 && ActualText.size() > static_cast<size_t>(maxchrs) && !(key && WorksOverLimit(key->role)))
        return;
    if (!key) {
        DisplayText();
        return;
    }

    switch (key->role) {
    case KeyRole::Type: {
        // With shift on and caps lock off, ButtonRow1_2 types "!" while ButtonRow2_2 still types
        // "q". Typing does not switch shift off, so it applies to the following keys too.
        bool alternate = (key->by == Alternate::ByShift && shiftdown) || (key->by == Alternate::ByCapsLock && capslockon);
        PlayClick();
        ActualText += alternate ? key->alternate : key->plain;
        DisplayText();
        break;
    }
    case KeyRole::Delete:
        PlayClick();
        // Set even when there is nothing to delete; DisplayText then moves the scroll position
        // back by one, stopping at 0. The empty test below is required, as pop_back on an empty
        // string is undefined. The table types plain ASCII, so one byte is one character and the
        // five-space key takes five deletes to undo.
        delchrpressed = true;
        if (!ActualText.empty())
            ActualText.pop_back();
        DisplayText();
        break;
    case KeyRole::Clear:
        PlayClick();
        // Makes DisplayText return the scroll position to 0 at once instead of stepping it by one.
        delallchrs = true;
        ActualText.clear();
        DisplayText();
        break;
    case KeyRole::Shift:
        shiftdown = !shiftdown;
        // Both shift keys drive the same flag, so they are tinted together whichever was pressed.
        TintShiftKeys(shiftdown);
        DisplayText();
        break;
    case KeyRole::CapsLock:
        capslockon = !capslockon;
        TintImage(buttonrow3[0], capslockon ? kModifierOnTint : engine::Color::White());
        break;
    case KeyRole::Enter: {
        // The handlers may show the keyboard again for another entry; hand them a copy of the text.
        std::string entered = ActualText;
        OnKeyBoardInputEnteredEvent.Invoke(entered);
        HideKeyboard();
        break;
    }
    case KeyRole::Exit:
        // Hidden before the handlers run, so a handler that shows the keyboard again leaves it
        // shown.
        HideKeyboard();
        OnKeyBoardExitEvent.Invoke();
        break;
    }
}

void EZKeyBoardFuncs::KeyReleased(engine::SceneObject& _go)
{
    // These names repeat the two Shift entries of the key table; renaming those keys means
    // changing both places.
    if (_go.name() == "ButtonRow4_1" || _go.name() == "ButtonRow4_12")
        shiftdown = false;
}

void EZKeyBoardFuncs::PlayClick()
{
    // Without a loaded clip the keys work silently.
    if (audio_keyclick)
        m_source.PlayOneShot(audio_keyclick);
}

void EZKeyBoardFuncs::TintShiftKeys(bool on)
{
    auto tint = on ? kModifierOnTint : engine::Color::White();
    // Indexes 0 and 11 are ButtonRow4_1 and ButtonRow4_12, the shift keys at the two ends of the
    // row.
    TintImage(buttonrow4[0], tint);
    TintImage(buttonrow4[11], tint);
}

// ---- the input line ----

void EZKeyBoardFuncs::DisplayText()
{
    auto* label = TextOf(inputfield);
    if (!label)
        return;
    // The whole text goes in first because the width is measured on the label's current content.
    // Measuring the shortened text would make the line look as if it fitted, and the scrolling
    // would stop.
    label->SetText(ActualText);
    float width = label->PreferredWidth();
    // ActualText is already empty after a clear, so the label set above is final and no scrolling
    // is left to work out.
    if (delallchrs) {
        inputfieldoverflow = 0;
        return;
    }
    // The scroll position moves by one character per call. With 3 characters hidden and the full
    // text still too wide, typing one more hides 4, and a delete after that goes back to 3. A
    // delete steps back whatever the width is.
    if (delchrpressed)
        inputfieldoverflow = std::max(0, inputfieldoverflow - 1);
    else if (width > inputfieldwidth - 1)
        inputfieldoverflow += 1;
    // Taps that add nothing (shift, for one) still count while the text is too wide; never hide more
    // characters than there are.
    inputfieldoverflow = std::min(inputfieldoverflow, static_cast<int>(ActualText.size()));
    // substr throws when the start lies beyond the end, which the clamp above rules out. "HELLO"
    // with an overflow of 2 shows "LLO".
    label->SetText(ActualText.substr(static_cast<size_t>(inputfieldoverflow)));
}

void EZKeyBoardFuncs::SetMessageLabel(const std::string& text)
{
    if (auto* label = TextOf(inputfieldmessage))
        label->SetText(text);
}

void EZKeyBoardFuncs::ResetKeyBoard()
{
    // State is cleared before DisplayText runs, so the empty line is drawn with nothing hidden.
    // dispmessage is left untouched, because ShowKeyboard sets it just before calling this.
    inputfieldoverflow = 0;
    delchrpressed = shiftdown = capslockon = false;
    TintImage(buttonrow3[0], engine::Color::White());
    TintShiftKeys(false);
    delallchrs = false;
    ActualText.clear();
    SetMessageLabel("");
    DisplayText();
    for (int row = 1; row <= 5; ++row) {
        // The keys are reached here through their row containers rather than the buttonrow arrays;
        // a missing container is skipped and its buttons keep their own pressed colour.
        auto* container = FindInRoot(("ezkeyboardbuttons_row" + std::to_string(row)).c_str());
        if (!container)
            continue;
        for (auto& key : container->children()) {
            if (auto* button = key->GetComponent<widgets::Button>()) {
                // Works on a copy of the button's colours and changes the pressed one alone, so
                // the others survive SetColors.
                auto colors = button->colors();
                colors.pressed = kKeyPressedColor;
                button->SetColors(colors);
            }
        }
    }
}

// ---- building and layout ----

engine::SceneObject* EZKeyBoardFuncs::FindInRoot(const char* name) const
{
    // Gives null until Awake has set ezkeyboardobject, and also when no descendant has the name.
    auto* root = ezkeyboardobject.get();
    return root ? root->FindDescendant(name) : nullptr;
}

// The order matters: the root reference comes first because FindInRoot searches below it, the
// measures come before the Draw calls that read them, and ResetKeyBoard comes last because its
// DisplayText compares against the inputfieldwidth set by DrawInputField.
void EZKeyBoardFuncs::Awake()
{
    ezkeyboardobject = &object();
    ezkeyboardbackgrounddimmer = FindInRoot("PanelKeyBackgroundDimmer");
    ezkeyboardbackgroundBase = FindInRoot("PanelKeyBackgroundBase");
    inputfield = FindInRoot("QJ_EZ_KB_TextInputField");
    panelinput = FindInRoot("QJ_EZ_KB_Panelinputbackground");
    inputfieldmessage = FindInRoot("QJ_EZ_KB_TextInputFieldMessage");

    auto wire = [this](auto& row, int number) {
        for (size_t i = 0; i < row.size(); ++i) {
            auto name = KeyName(number, i);
            auto* key = FindInRoot(name.c_str());
            // Stored before the button check, so an object without a Button is still laid out with
            // its row. The missing button is logged and the remaining keys are wired as usual.
            row[i] = key;
            auto* button = key ? key->GetComponent<widgets::Button>() : nullptr;
            if (!button) {
                platform::log::Error("text keyboard: no key button named " + name);
                continue;
            }
            // The handler captures this component and the key as raw pointers, so both must exist
            // for as long as the button can fire.
            button->onClick.Subscribe([this, key] { KeyPressed(*key); });
        }
    };
    wire(buttonrow1, 1);
    wire(buttonrow2, 2);
    wire(buttonrow3, 3);
    wire(buttonrow4, 4);
    wire(buttonrow5, 5);

    float width = static_cast<float>(engine().ScreenWidth());
    float height = static_cast<float>(engine().ScreenHeight());
    // Integer division keeps the key size whole: a 1920 pixel wide screen gives 96, a 1366 one
    // gives 68 rather than 68.3.
    float k = static_cast<float>(engine().ScreenWidth() / 20);
    stdbuttonwidth = stdbuttonheight = k;
    outsidemargins = k / 5;
    buttonsmargins = k / 10;
    // The width holds 15 keys and 14 gaps, the height six rows, input line included, and five
    // gaps. At 1920 by 1080, k = 96 gives margins of 19.2 and 9.6, a keyboard of 1612.8 by 662.4
    // and a corner at 153.6, 208.8.
    keyboardwidth = 2 * outsidemargins + 15 * k + 14 * buttonsmargins;
    keyboardhieght = 2 * outsidemargins + 6 * k + 5 * buttonsmargins;
    keyboardxpos = (width - keyboardwidth) * 0.5f;
    keyboardypos = (height - keyboardhieght) * 0.5f;
    keyfontoffset = k / 12;
    stdfontsize = k / 2.5f;

    auto place = [](const ObjectRef& ref, engine::Vec2 position, engine::Vec2 size) {
        if (auto* target = ref.get()) {
            // With the pivot at 0, 0 the position means the lower left corner, which the rest of
            // the layout relies on.
            target->SetPivot({ 0, 0 });
            target->SetSize(size);
            target->SetWorldPosition(position);
        }
    };
    place(ezkeyboardbackgrounddimmer, { 0, 0 }, { width, height });
    place(ezkeyboardbackgroundBase, { keyboardxpos, keyboardypos }, { keyboardwidth, keyboardhieght });

    DrawInputField();
    DrawRow1();
    DrawRow2();
    DrawRow3();
    DrawRow4();
    DrawRow5();

    audio_keyclick = platform::audio::LoadClip(kClickResource);
    ResetKeyBoard();
}

namespace {

// The bottom edge of a row, counted down from the top: row 0 is the input line, 1 to 5 are the
// keys. At 1920 by 1080 row 0 lies at 756 and row 5 at 228, one outside margin above the
// keyboard's lower edge.
float RowY(const EZKeyBoardFuncs& kb, int row)
{
    float k = kb.stdbuttonheight;
    return kb.keyboardypos + kb.keyboardhieght - kb.outsidemargins - (row + 1) * k - row * kb.buttonsmargins;
}

void PlaceKey(const EZKeyBoardFuncs::ObjectRef& ref, float x, float y, float width, float k, LabelStyle style)
{
    auto* key = ref.get();
    if (!key)
        return;
    key->SetPivot({ 0, 0 });
    key->SetSize({ width, k });
    key->SetWorldPosition({ x, y });
    // Comes after SetSize, since StyleLabels reads the key's size to place the labels.
    StyleLabels(*key, style, k);
}

// Rows 1 to 4: keys side by side from the left margin, one gap apart.
template<size_t N>
void LayRow(const EZKeyBoardFuncs& kb, const std::array<EZKeyBoardFuncs::ObjectRef, N>& keys, int row, const std::vector<KeyShape>& shapes)
{
    float k = kb.stdbuttonwidth;
    float x = kb.keyboardxpos + kb.outsidemargins;
    float y = RowY(kb, row);
    // Stops at the shorter of the two lists, so a row whose shapes do not match its keys leaves
    // the surplus keys unplaced instead of reading past the end.
    for (size_t i = 0; i < N && i < shapes.size(); ++i) {
        float width = shapes[i].keys * k + shapes[i].gaps * kb.buttonsmargins;
        PlaceKey(keys[i], x, y, width, k, shapes[i].style);
        x += width + kb.buttonsmargins;
    }
}

std::vector<KeyShape> Repeat(size_t count, KeyShape shape) { return std::vector<KeyShape>(count, shape); }

std::vector<KeyShape> Join(std::initializer_list<std::vector<KeyShape>> parts)
{
    std::vector<KeyShape> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}

void EZKeyBoardFuncs::DrawInputField()
{
    float k = stdbuttonheight;
    float y = RowY(*this, 0);
    auto centred = [&](const ObjectRef& ref, float width) {
        auto* target = ref.get();
        if (!target)
            return;
        target->SetPivot({ 0, 0 });
        target->SetSize({ width, k });
        target->SetWorldPosition({ keyboardxpos + (keyboardwidth - width) * 0.5f, y });
    };
    // Also the limit DisplayText scrolls against. For a keyboard 1612.8 wide it is 1075.2, and the
    // panel behind is 1128.96, which leaves 26.88 on either side of the text.
    inputfieldwidth = keyboardwidth / 3 * 2;
    centred(panelinput, keyboardwidth / 3 * 2.1f);
    centred(inputfield, inputfieldwidth);
    // Shares the input line's rectangle, so the message stands where the typed text will appear;
    // KeyPressed blanks it on the first press.
    centred(inputfieldmessage, inputfieldwidth);
    for (auto* label : { TextOf(inputfield), TextOf(inputfieldmessage) })
        if (label)
            label->SetFontSize(static_cast<int>(k / 2));
}

void EZKeyBoardFuncs::DrawRow1()
{
    // 13 single keys and one of two keys plus a gap: 15 k and 14 gaps once the 13 gaps between
    // keys are added, which fills the space between the outside margins exactly.
    LayRow(*this, buttonrow1, 1, Join({ Repeat(13, { 1, 0, LabelStyle::A }), { { 2, 1, LabelStyle::D } } }));
}

void EZKeyBoardFuncs::DrawRow2()
{
    // 1.5 + 10 + 2 + 1.5 makes 15 k, and the extra gap in the last key brings the 13 between keys
    // to the 14 of row 1.
    LayRow(*this, buttonrow2, 2,
        Join({ { { 1.5f, 0, LabelStyle::M } }, Repeat(10, { 1, 0, LabelStyle::M }), Repeat(2, { 1, 0, LabelStyle::B }), { { 1.5f, 1, LabelStyle::C } } }));
}

void EZKeyBoardFuncs::DrawRow3()
{
    // With 13 keys there are two gaps fewer than the full width has. As a gap is k / 10, the
    // widths make up for it: 1.75 + 9 + 2 + 2.45 = 15.2 k.
    LayRow(*this, buttonrow3, 3,
        Join({ { { 1.75f, 0, LabelStyle::MSmall } }, Repeat(9, { 1, 0, LabelStyle::M }), Repeat(2, { 1, 0, LabelStyle::A }), { { 2.45f, 0, LabelStyle::MLarge } } }));
}

void EZKeyBoardFuncs::DrawRow4()
{
    // Twelve keys leave three gaps to make up, so the widths add up to 2.65 + 7 + 3 + 2.65 = 15.3
    // k.
    LayRow(*this, buttonrow4, 4,
        Join({ { { 2.65f, 0, LabelStyle::M } }, Repeat(7, { 1, 0, LabelStyle::M }), Repeat(3, { 1, 0, LabelStyle::A }), { { 2.65f, 0, LabelStyle::M } } }));
}

// Placed one by one instead of through LayRow, because the keys do not sit one gap apart: the
// outer two align with the margins and the seven-key-wide space key is centred. For k = 96 they
// start at 172.8, 624 and 1555.2.
void EZKeyBoardFuncs::DrawRow5()
{
    float k = stdbuttonwidth;
    float y = RowY(*this, 5);
    PlaceKey(buttonrow5[0], keyboardxpos + outsidemargins, y, 2 * k, k, LabelStyle::M);
    PlaceKey(buttonrow5[1], keyboardxpos + (keyboardwidth - 7 * k) * 0.5f, y, 7 * k, k, LabelStyle::MLarge);
    PlaceKey(buttonrow5[2], keyboardxpos + keyboardwidth - 2 * k - outsidemargins, y, 2 * k, k, LabelStyle::M);
}
