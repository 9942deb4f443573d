// The controller's start-up steps around a scene of its own: registration and the consent question.

#include "core/app_controller.h"
#include "platform/engine/engine.h"
#include "platform/system/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// Boots small scenes holding just AppController objects and steps a few frames to watch what the
// controller does at start. The privacy panel is replaced by two function hooks on the controller;
// the test answers one and records calls to the other as ConsentCall values. A second test puts
// two controllers in one scene and checks which one stays registered.
struct ConsentCall {
    bool consent_mode;
    std::string title;
    std::string description;
};

struct ConsentCase {
    const char* name;
    std::optional<bool> accepted; // no value: no privacy controller in the scene yet
    bool asks;
};

// GoogleTest finds this overload by its name and prints the case with it; otherwise a failure
// would show the struct's raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class Consent : public ::testing::TestWithParam<ConsentCase> { };

TEST_P(Consent, AskedBeforeTheFirstFrameUntilAccepted)
{
    auto engine = std::make_unique<engine::Engine>();
    auto& controller = engine->CreateObject("AppController").AddComponent<AppController>();
    std::vector<ConsentCall> calls;
    // The hooks are set before Boot so that the start step finds them. Without a value both stay
    // unset, and the controller must start without asking.
    if (auto accepted = GetParam().accepted) {
        controller.privacyTOS.WasConsentAccpeted = [accepted] { return *accepted; };
        controller.privacyTOS.ShowPrivacyTOSPanel = [&calls](bool mode, const std::string& title, const std::string& description) {
            calls.push_back({ mode, title, description });
        };
    }
    engine->Boot();
    EXPECT_TRUE(calls.empty()) << "not at creation";
    engine->Step(1.f / 60);
    // The second frame shows that the question is not repeated: one call is still expected after
    // both.
    engine->Step(1.f / 60);
    EXPECT_TRUE(platform::screen::kept_awake());
    // This must be fatal, because calls[0] is read next.
    ASSERT_EQ(calls.size(), GetParam().asks ? 1u : 0u);
    if (GetParam().asks) {
        EXPECT_TRUE(calls[0].consent_mode);
        EXPECT_EQ(calls[0].title, "Privacy and TOS");
        EXPECT_EQ(calls[0].description, "Please take a moment to read and accept");
    }
}

INSTANTIATE_TEST_SUITE_P(AppController, Consent,
    ::testing::Values(ConsentCase { "FirstRun", false, true }, ConsentCase { "AcceptedBefore", true, false },
        ConsentCase { "NoPrivacyControllerYet", std::nullopt, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppController, ALaterControllerNeitherReplacesTheFirstNorIsRemoved)
{
    engine::Engine engine;
    auto& first = engine.CreateObject("AppController").AddComponent<AppController>();
    auto& second_object = engine.CreateObject("AppController2");
    second_object.AddComponent<AppController>();
    engine.Boot();
    engine.Step(1.f / 60);
    // The controller that registered first stays the instance; the later one is ignored, but its
    // object stays in the scene.
    EXPECT_EQ(AppController::Instance(), &first);
    EXPECT_FALSE(second_object.removed());
}

}
