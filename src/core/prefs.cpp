// Sections: flushing; ratings; tune slots; the tune string (writing, reading); key labels.

#include "core/prefs.h"

#include "core/globals.h"
#include "core/prefshelper.h"
#include "platform/store/settings_store.h"
#include "platform/system/log.h"
#include "platform/system/split.h"
#include "songs/songs_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kRatingsKey = "ratedsongsv9";
constexpr const char* kKeyLabelsKey = "KeyLabelsOn";

std::string SlotNameKey(int slotno) { return "Slot_" + std::to_string(slotno); }
std::string SlotSongKey(int slotno) { return "SlotSong_" + std::to_string(slotno); }

// ---- flushing ----

void FlushStore(platform::SettingsStore& store)
{
    auto flushed = store.Flush();
    if (flushed.is_error())
        platform::log::Error(flushed.error().message);
}

// ---- the tune string: writing ----

// The time in the general format with at most 7 significant digits: fixed notation for decimal exponents
// -4 … 6, otherwise d.ddddddE±XX. Digits come from std::to_chars, which ignores the locale, so the
// decimal point is always ".".
std::string FormatTime(float value)
{
    if (value == 0.0f)
        return "0";
    if (!std::isfinite(value)) {
        char text[16];
        auto result = std::to_chars(text, text + sizeof text, value);
        return std::string(text, result.ptr);
    }
    // Scientific with 6 decimals is exactly the value rounded to 7 significant digits: [-]d.dddddde±XX.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    std::string_view scientific(text, static_cast<size_t>(result.ptr - text));
    bool negative = scientific.front() == '-';
    if (negative)
        scientific.remove_prefix(1);
    size_t e = scientific.find('e');
    std::string digits { scientific[0] };
    digits += scientific.substr(2, e - 2);
    int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent <= 6) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int magnitude = std::abs(exponent);
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

std::string TuneString(const Tune& tune)
{
    std::string text;
    for (const auto& [index, note] : tune) {
        text += "Key:" + std::to_string(index) + ",";
        text += "n_e:" + std::to_string(note.notevent) + ",";
        text += "mn:" + std::to_string(note.midinoteno) + ",";
        text += "et:" + FormatTime(note.eventtime) + ",";
    }
    return text;
}

// ---- the tune string: reading ----

// The value of a "label:value" piece: the second part when split at ":"; the label itself is not checked.
template<typename T>
std::optional<T> FieldValue(std::string_view piece)
{
    auto parts = platform::SplitDroppingEmpty(piece, ":");
    if (parts.size() < 2)
        return std::nullopt;
    T value {};
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), value);
    if (error != std::errc() || end != parts[1].data() + parts[1].size())
        return std::nullopt;
    return value;
}

// Nothing when the text does not follow the format: a piece count that is not a multiple of four, a piece
// without a value, a value that is not a number (an infinite or NaN time included), or an event index
// given twice.
std::optional<Tune> ParseTuneString(std::string_view text)
{
    auto pieces = platform::SplitDroppingEmpty(text, ",");
    if (pieces.size() % 4 != 0)
        return std::nullopt;
    Tune tune;
    for (size_t i = 0; i < pieces.size(); i += 4) {
        auto index = FieldValue<int>(pieces[i]);
        auto notevent = FieldValue<int>(pieces[i + 1]);
        auto midinoteno = FieldValue<int>(pieces[i + 2]);
        auto eventtime = FieldValue<float>(pieces[i + 3]);
        if (!index || !notevent || !midinoteno || !eventtime)
            return std::nullopt;
        // from_chars also reads "inf" and "nan", which are not times: an infinite time never comes due,
        // so playback of the tune would never end, and a NaN time compares as always due.
        if (!std::isfinite(*eventtime))
            return std::nullopt;
        if (!tune.emplace(*index, RecordNotes { *notevent, *midinoteno, *eventtime }).second)
            return std::nullopt;
    }
    return tune;
}

}

// ---- ratings ----

void Prefs::LoadRateSongsDict()
{
    SongsData::dict_songrated.clear();
    auto* store = Prefshelper::Store();
    if (!store)
        return;
    std::string text = store->GetString(kRatingsKey, "");
    if (!text.empty())
        SongsData::ConvertStringToDict(text);
}

void Prefs::SaveRateSongsDict()
{
    auto* store = Prefshelper::Store();
    if (!store)
        return;
    if (!SongsData::dict_songrated.empty())
        store->SetString(kRatingsKey, SongsData::ConvertDictToString());
    FlushStore(*store);
}

// ---- tune slots ----

void Prefs::LoadRecordedSlots()
{
    auto* store = Prefshelper::Store();
    for (int n = 1; n <= 10; ++n)
        Globals::tuneSlot[static_cast<size_t>(n - 1)] = store ? store->GetString(SlotNameKey(n), "Empty") : "Empty";
}

void Prefs::SaveTuneInSlot(int slotno, const std::string& nameOfTune, const Tune& recordedNotes)
{
    if (slotno >= 1 && slotno <= 10)
        Globals::tuneSlot[static_cast<size_t>(slotno - 1)] = nameOfTune;
    auto* store = Prefshelper::Store();
    if (!store)
        return;
    store->SetString(SlotNameKey(slotno), nameOfTune);
    SaveSong(slotno, recordedNotes);
    FlushStore(*store);
}

void Prefs::SaveSong(int slotno, const Tune& sng)
{
    if (auto* store = Prefshelper::Store())
        store->SetString(SlotSongKey(slotno), TuneString(sng));
}

std::optional<Tune> Prefs::LoadSong(int slotno)
{
    auto* store = Prefshelper::Store();
    if (!store)
        return std::nullopt;
    std::string key = SlotSongKey(slotno);
    std::string text = store->GetString(key, "");
    if (text.empty())
        return std::nullopt;
    auto tune = ParseTuneString(text);
    if (!tune)
        platform::log::Once(platform::log::Level::Warning, "prefs.malformed:" + key, "prefs: the tune stored under \"" + key + "\" is malformed; the slot reads as holding no tune");
    return tune;
}

// ---- key labels ----

void Prefs::LoadKeyLabelsSetting()
{
    Globals::keyLabelsOn = Prefshelper::GetBool(kKeyLabelsKey, Globals::keyLabelsOn);
}

void Prefs::SaveKeyLabelsSetting()
{
    Prefshelper::SetBool(kKeyLabelsKey, Globals::keyLabelsOn);
    if (auto* store = Prefshelper::Store())
        FlushStore(*store);
}
