/*
 * Passes reads and writes to the settings store, with Store() as the one lookup that also logs a
 * missing store. Booleans go through the integer calls and so share their fallback.
 */
#include "core/prefshelper.h"

#include "platform/store/settings_store.h"
#include "platform/system/log.h"

platform::SettingsStore* Prefshelper::Store()
{
    platform::SettingsStore* store = platform::SettingsStore::Instance();
    if (!store)
        platform::log::Once(platform::log::Level::Error, "prefs.no-store", "prefs: no settings store is open; settings read as defaults and are not saved");
    return store;
}

void Prefshelper::SetBool(const std::string& name, bool booleanValue)
{
    SetInt(name, booleanValue ? 1 : 0);
}

bool Prefshelper::GetBool(const std::string& name, bool defaultValue)
{
    // The default travels as 1 or 0 and comes back unchanged; a stored 2 reads as false.
    return GetInt(name, defaultValue ? 1 : 0) == 1;
}

bool Prefshelper::GetBool(const std::string& name)
{
    return GetBool(name, false);
}

void Prefshelper::SetInt(const std::string& name, int val)
{
    if (auto* store = Store())
        store->SetInt(name, val);
}

int Prefshelper::GetInt(const std::string& name, int defaultval)
{
    auto* store = Store();
    return store ? store->GetInt(name, defaultval) : defaultval;
}
