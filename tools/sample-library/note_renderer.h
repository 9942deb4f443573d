#pragma once
// One note of one General MIDI program, rendered with libfluidsynth into mono samples: held, released,
// its tail rendered until it has died away, silence trimmed from both ends.

#include "platform/system/error_or.h"
#include "recipe.h"

#include <filesystem>
#include <memory>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

class NoteRenderer {
public:
    static platform::ErrorOr<std::unique_ptr<NoteRenderer>> Create(const std::filesystem::path& soundfont);
    ~NoteRenderer();
    NoteRenderer(const NoteRenderer&) = delete;
    NoteRenderer& operator=(const NoteRenderer&) = delete;

    // Every note starts from a reset synthesizer, so a sample does not depend on the notes before it.
    std::vector<float> Render(const ProgramRecipe& recipe, int key);

private:
    NoteRenderer(_fluid_hashtable_t* settings, _fluid_synth_t* synth, int soundfont_id);
    std::vector<float> RenderShifted(const ProgramRecipe& recipe, int key, int shift);
    void RenderBlock(std::size_t frames, std::vector<float>& mono);

    _fluid_hashtable_t* m_settings;
    _fluid_synth_t* m_synth;
    int m_soundfont_id;
    std::vector<float> m_left, m_right;
};
