#include "platform/system/screen.h"

#include <SDL.h>

namespace platform::screen {

namespace {
bool g_kept_awake = false;
}

void KeepAwake()
{
    // The hint covers a video subsystem that starts later; the call covers one that already runs.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_DisableScreenSaver();
    g_kept_awake = true;
}

bool kept_awake() { return g_kept_awake; }

}
