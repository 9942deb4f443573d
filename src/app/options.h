#pragma once
// The command line of the app.

#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless { false };
    std::string script;
    int width { 1280 };
    int height { 720 };
    bool fullscreen { false };
    float fps { 60 };
    std::string assets_dir;
    std::string font;
    // Folder of the settings file; empty: $XDG_DATA_HOME/tastivo/ (or ~/.local/share/tastivo/).
    std::string data_dir;
    // A WAV file that receives the mixed output (headless: exactly the simulated time).
    std::string audio_out;
    // A JSON configuration file laid over the built-in defaults (see config/README.md).
    std::string config_file;
};

// Parses argv; on --help or an error it prints and returns the exit code to leave with.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}
