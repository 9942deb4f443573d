#pragma once
// Booleans and integers in the settings store: true is stored as the integer 1, false as 0.

#include <string>

namespace platform {
class SettingsStore;
}

class Prefshelper {
public:
    static void SetBool(const std::string& name, bool booleanValue);
    // The default when the key is absent; otherwise true exactly when the stored integer is 1.
    static bool GetBool(const std::string& name, bool defaultValue);
    // An absent key reads as 0, so false.
    static bool GetBool(const std::string& name);
    static void SetInt(const std::string& name, int val);
    static int GetInt(const std::string& name, int defaultval);

    // The application's settings store (platform::SettingsStore::Instance()). When none was set, reads
    // give their defaults and writes are dropped, reported once, so that a start-up fault cannot crash a
    // frame.
    static platform::SettingsStore* Store();
};
