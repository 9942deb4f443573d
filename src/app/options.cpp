/*
 * Turns the command line into an Options value: CLI11 does the parsing, then two checks by hand
 * cover the WxH size and the pairing of a headless run with a script. Options are bound by
 * reference, so parsing writes straight into the caller's struct and a field whose option is
 * absent keeps its earlier value. An empty result means carry on; a number is the exit code, and
 * the struct may then be partly filled.
 */
#include "app/options.h"

#include "platform/widgets/fonts.h"

#include <CLI/CLI.hpp>

#include <regex>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& options)
{
    CLI::App cli { "Tastivo: a touch-screen piano" };
    std::string size;
    cli.add_flag("--headless", options.headless, "Run without a window on a manual clock (needs --script)");
    cli.add_option("--script", options.script, "Script of actions for a headless run (see README)")->check(CLI::ExistingFile);
    cli.add_option("--size", size, "Window or screen size in pixels, WxH (default 1280x720)");
    cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
    cli.add_option("--fps", options.fps, "Frames per second (headless: simulated)")->check(CLI::Range(1.0f, 1000.0f));
    cli.add_option("--assets", options.assets_dir, "Folder of the sample library and other assets");
    // Set before parsing, so it stands when --font is absent and is overwritten when it is given.
    options.font = widgets::fonts::kDefaultFontPath;
    cli.add_option("--font", options.font, "Interface font file");
    cli.add_option("--config", options.config_file, "Configuration file laid over the built-in defaults (see config/README.md)")->check(CLI::ExistingFile);
    cli.add_option("--audio-out", options.audio_out, "Render the mixed sound into this WAV file instead of the sound card");
    cli.add_option("--data-dir", options.data_dir, "Folder of the settings file (default $XDG_DATA_HOME/tastivo/)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help through this exception too; exit prints the matching text and
        // returns 0 for help, non-zero for an error.
        return cli.exit(error);
    }
    if (!size.empty()) {
        std::smatch match;
        // 10 to 99999 pixels each way; a leading zero would let a size of no pixels through.
        if (!std::regex_match(size, match, std::regex(R"(([1-9]\d{1,4})x([1-9]\d{1,4}))"))) {
            std::fprintf(stderr, "--size: expected WxH such as 1920x1080, got '%s'\n", size.c_str());
            return 2;
        }
        // The pattern allows at most five digits a side, so stoi cannot overflow.
        options.width = std::stoi(match[1]);
        options.height = std::stoi(match[2]);
    }
    if (options.headless && options.script.empty()) {
        std::fprintf(stderr, "--headless needs --script FILE\n");
        return 2;
    }
    return std::nullopt;
}

}
