#pragma once
// The application's root component. When it is created it restores what the app remembers (song
// ratings, tune-slot names, the key-label setting), so every other component finds those in place before
// its own first frame; before its first frame it keeps the screen awake and, until the privacy terms
// were accepted once, asks for consent; every frame the back key (Escape) quits at once. Nothing is saved
// at that point: every persisted change was saved when it happened.
//
// It also adds the "settings" (every key and value of the store) and "globals" sections to the
// automation dump.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <functional>
#include <string>

class AppController : public engine::Component {
public:
    // The privacy controller's two operations the start-up needs. The privacy panel plugs in here when it
    // exists; until then both are empty and the consent step does nothing.
    struct PrivacyConsent {
        std::function<bool()> WasConsentAccpeted;
        std::function<void(bool consent_mode, const std::string& title, const std::string& description)> ShowPrivacyTOSPanel;
    };
    PrivacyConsent privacyTOS;

    // The first controller created; a later one neither replaces it nor is removed.
    static AppController* Instance() { return s_instance.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static inline engine::WeakRef<AppController> s_instance;
};
