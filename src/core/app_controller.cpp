/*
 * Restores the saved state when the controller wakes, supplies two sections of the automation dump
 * and quits on the back key. The section functions are registered, not run, in Awake; they read
 * the store and the Globals fields when called, so a dump shows the values of that moment.
 */
#include "core/app_controller.h"

#include "core/globals.h"
#include "core/prefs.h"
#include "platform/backend/automation.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "platform/system/screen.h"

#include <nlohmann/json.hpp>

#include <variant>

namespace {

nlohmann::json SettingsSection()
{
    nlohmann::json section = nlohmann::json::object();
    // Without a store the section stays an empty object. Visiting the variant assigns the type it
    // holds, so a value keeps its own JSON type.
    if (auto* store = platform::SettingsStore::Instance())
        for (const auto& [key, value] : store->Entries())
            std::visit([&](const auto& v) { section[key] = v; }, value);
    return section;
}

nlohmann::json GlobalsSection()
{
    nlohmann::json section = {
        { "currentInstrumentVolume", Globals::currentInstrumentVolume },
        { "songPlayTempo", Globals::songPlayTempo },
        { "songPlayAlongStepThru", Globals::songPlayAlongStepThru },
        { "keyLabelsOn", Globals::keyLabelsOn },
    };
    // Names count from 1 and the array from 0: "tuneSlot1" is tuneSlot[0].
    for (size_t n = 1; n <= Globals::tuneSlot.size(); ++n)
        section["tuneSlot" + std::to_string(n)] = Globals::tuneSlot[n - 1];
    return section;
}

}

void AppController::Awake()
{
    if (!s_instance)
        s_instance = this;
    // The app has one scene for the whole run, so the controller's object lives as long as the app.
    Prefs::LoadRateSongsDict();
    Prefs::LoadRecordedSlots();
    Prefs::LoadKeyLabelsSetting();
    automation::RegisterDumpSection("settings", SettingsSection);
    automation::RegisterDumpSection("globals", GlobalsSection);
}

void AppController::Start()
{
    platform::screen::KeepAwake();
    // Both callbacks are tested before either is called, because calling an empty std::function
    // throws.
    if (privacyTOS.WasConsentAccpeted && privacyTOS.ShowPrivacyTOSPanel && !privacyTOS.WasConsentAccpeted())
        privacyTOS.ShowPrivacyTOSPanel(true, "Privacy and TOS", "Please take a moment to read and accept");
}

void AppController::Update()
{
    if (engine().input().BackPressed())
        engine().Quit();
}
