/*
 * Turns key names into sounding voices, each a child object of one container whose child order
 * stands for their age. PlayNote makes room and chooses sample and pitch, then StartVoice
 * instantiates the template, names it after the key and starts it; ReleaseNote finds a voice again
 * by that name and fades it. Awake offers the same calls to automation, with stricter checks on
 * the arguments. Without a container, playing, releasing and clearing do nothing.
 */
#include "keyboard/piano_keys_audio.h"

#include "keyboard/instruments_and_notes.h"
#include "keyboard/midi_funcs.h"
#include "platform/backend/automation.h"
#include "platform/engine/engine.h"

#include <nlohmann/json.hpp>

namespace {

PianoKeyNote* VoiceOf(engine::SceneObject& object) { return object.GetComponent<PianoKeyNote>(); }

void RemoveVoice(engine::SceneObject& object)
{
    // A child that carries no PianoKeyNote has no sound to stop, but it must still leave the
    // container, or the loop in DestroyAllNotes would not end.
    if (auto* voice = VoiceOf(object))
        voice->DestroyNote();
    else
        object.engine().RemoveNow(object);
}

// PlayNote gives any name a voice, which for a name without a key has no sample and stays silent; in a
// script such a name ("C4" for "WhiteKey24") is a mistake, so it stops the run instead of passing unheard.
platform::ErrorOr<void> ExpectKeyName(const std::string& name)
{
    if (MidiFuncs::ConvertPianoKeysToMidiNo(name) < 0)
        return platform::Error { "unknown key name '" + name + "' (WhiteKey1 to WhiteKey52, BlackKey1 to BlackKey36)" };
    return {};
}

// The arguments of play and release: a key name, then a number (a volume or a fade time).
platform::ErrorOr<float> KeyAndNumber(const automation::Args& args, const char* usage)
{
    // The count is checked first because the lines below index args[0] and args[1].
    if (auto ok = automation::ExpectArgs(args, 2, usage); ok.is_error())
        return ok.error();
    if (auto ok = ExpectKeyName(args[0]); ok.is_error())
        return ok.error();
    return automation::ParseNumber(args[1]);
}

}

void PianoKeysAudio::Awake()
{
    // The registered callbacks hold a weak reference, so one that runs after this component is
    // gone does nothing, or returns null for the dump.
    engine::WeakRef<PianoKeysAudio> self(this);
    automation::RegisterDumpSection("pianoKeysAudio", [self] { return self ? self->VoicesJson() : nlohmann::json(); });
    automation::RegisterAction("play", [self](engine::Engine&, const automation::Args& args) -> platform::ErrorOr<void> {
        auto volume = KeyAndNumber(args, "play KEYNAME VOLUME");
        if (volume.is_error())
            return volume.error();
        if (self)
            self->PlayNote(args[0], volume.value());
        return {};
    });
    automation::RegisterAction("release", [self](engine::Engine&, const automation::Args& args) -> platform::ErrorOr<void> {
        auto seconds = KeyAndNumber(args, "release KEYNAME SECONDS");
        if (seconds.is_error())
            return seconds.error();
        if (self)
            self->ReleaseNote(args[0], seconds.value());
        return {};
    });
    automation::RegisterAction("instrument", [self](engine::Engine&, const automation::Args& args) -> platform::ErrorOr<void> {
        if (auto ok = automation::ExpectArgs(args, 1, "instrument NAME"); ok.is_error())
            return ok;
        auto instrument = InstrumentsAndNotes::FromName(args[0]);
        if (!instrument) {
            std::string known;
            for (int i = 0; i < InstrumentsAndNotes::kInstruments; ++i)
                known.append(i ? ", " : "").append(InstrumentsAndNotes::Name(static_cast<INSTRUMENT_SELECTED>(i)));
            return platform::Error { "unknown instrument '" + args[0] + "' (known: " + known + ")" };
        }
        if (auto* table = self ? self->instrumentNotes.get() : nullptr)
            table->Load(*instrument);
        return {};
    });
}

void PianoKeysAudio::PlayNote(std::string_view key, float vol)
{
    auto* container = pianoKeysPlaying.get();
    if (!container)
        return;
    // Room is made before the new voice exists: with MaxVoices at 16 and 16 children, child 0 goes
    // and the new voice is the 16th again. The test for an empty container keeps child(0) valid
    // when MaxVoices is 0 or less.
    if (container->child_count() > 0 && static_cast<int>(container->child_count()) >= MaxVoices)
        RemoveVoice(*container->child(0));

    if (key.find("WhiteKey") != std::string_view::npos)
        StartVoice(key, MidiFuncs::ConvertPianoKeysToMidiNo(key), 1.0f, vol);
    // A black key borrows the sample one note lower and raises it by a semitone: number 30 plays
    // entry 29 at pitch 1.0594631. A negative number for an unknown name stays negative after the
    // subtraction, so StartVoice still rejects it.
    if (key.find("BlackKey") != std::string_view::npos)
        StartVoice(key, MidiFuncs::ConvertPianoKeysToMidiNo(key) - 1, kBlackKeyPitch, vol);
}

// The caller must have checked the container, which is dereferenced here. Clip and pitch are set
// before PlayNote starts the sound.
void PianoKeysAudio::StartVoice(std::string_view key, int note, float pitch, float vol)
{
    auto* object = engine().Instantiate(pianoKeyNote, *pianoKeysPlaying.get());
    if (!object)
        return;
    object->SetName(std::string(key));
    auto* voice = VoiceOf(*object);
    if (!voice)
        return;
    // A name that only looks like a key name has no note; its voice has no sample and ends by itself.
    auto* table = instrumentNotes.get();
    if (table && note >= 0 && note < static_cast<int>(table->midinote_no.size()))
        voice->audioSource.SetClip(table->midinote_no[note]);
    // At 1.0 the voice keeps the pitch its template gave it.
    if (pitch != 1.0f)
        voice->audioSource.SetPitch(pitch);
    voice->PlayNote(vol);
}

void PianoKeysAudio::ReleaseNote(std::string_view key, float fadeoutitme)
{
    auto* container = pianoKeysPlaying.get();
    if (!container)
        return;
    // Each match replaces the one before, so the last child with this name wins. If a key was
    // struck twice and both voices still sound, the second fades and the first plays on.
    PianoKeyNote* newest = nullptr;
    for (auto& child : container->children())
        if (child->name() == key)
            if (auto* voice = VoiceOf(*child))
                newest = voice;
    if (newest)
        newest->VolumeFade(newest->audioSource, 0.0f, fadeoutitme);
}

void PianoKeysAudio::DestroyAllNotes()
{
    auto* container = pianoKeysPlaying.get();
    if (!container)
        return;
    // The count is read again on each pass because RemoveVoice shortens the list; a range loop
    // over the children would be changed under its own iterator.
    while (container->child_count() > 0)
        RemoveVoice(*container->child(container->child_count() - 1));
}

nlohmann::json PianoKeysAudio::VoicesJson() const
{
    auto voices = nlohmann::json::array();
    if (auto* container = pianoKeysPlaying.get()) {
        for (auto& child : container->children()) {
            auto* voice = VoiceOf(*child);
            if (!voice)
                continue;
            auto& clip = voice->audioSource.clip();
            voices.push_back({
                { "name", child->name() },
                { "clip", clip ? clip->name() : "" },
                { "volume", voice->audioSource.volume() },
                { "pitch", voice->audioSource.pitch() },
            });
        }
    }
    return {
        { "voices", std::move(voices) },
        { "instrumentselected", InstrumentsAndNotes::Name(InstrumentsAndNotes::instrumentselected) },
    };
}
