/*
 * Checks that a panel sits at the position set for the current screen orientation. The fixture
 * settles a portrait screen first, then adds the component to an inactive panel, so each test
 * decides when it wakes. From there the position changes by two routes: waking reads the screen,
 * and the static GameManager event reports a later turn.
 */
#include "ui/orientation_position.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "backends/headless/headless_backend.h"
#include "engine/rect_transform.h"

namespace {

struct OrientationPositions : ::testing::Test {
    engine::Engine engine;
    backends::headless::HeadlessBackend backend{engine};
    engine::Object* obj = engine.CreateObject("Panel");
    engine::RectTransform* rt = obj->AddComponent<engine::RectTransform>();
    OrientationPosition* place = nullptr;

    void SetUp() override {
        backend.SetScreen(1080, 1920);
        backend.Step();
        // Inactive before the component is added, so both positions are filled in before it first
        // wakes and places the panel.
        obj->SetActive(false);
        place = obj->AddComponent<OrientationPosition>();
        place->portraitPosition = {0, -300};
        place->landscapePosition = {-600, 0};
    }
};

TEST_F(OrientationPositions, TakesThePositionOfTheScreenItWakesUpOn) {
    obj->SetActive(true);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{0, -300}));
}

TEST_F(OrientationPositions, FollowsTheManagersOrientationEvent) {
    obj->SetActive(true);
    GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{-600, 0}));
    GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Portrait);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{0, -300}));
}

TEST_F(OrientationPositions, InactiveItListensToNothing) {
    obj->SetActive(true);
    obj->SetActive(false);
    GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{0, -300}));
    EXPECT_EQ(GameManager::OnScreenOrientationChanged.count(), 0u);
    // Turned while it was away: it catches up when it comes back.
    backend.SetScreen(1920, 1080);
    // The step brings the new size into the engine; waking then finds 1920 wider than 1080 and
    // picks the landscape position.
    backend.Step();
    obj->SetActive(true);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{-600, 0}));
}

TEST_F(OrientationPositions, WithoutARectItMovesTheLocalPosition) {
    engine::Object* plain = engine.CreateObject("Plain");
    plain->SetLocalPosition({1, 2, 3});
    auto* p = plain->AddComponent<OrientationPosition>();
    p->landscapePosition = {7, 8};
    GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape);
    // Only x and y are replaced; the z of 3 set above stays.
    EXPECT_EQ(plain->localPosition(), (engine::Vec3{7, 8, 3}));
    // Switching off drops the subscription, so the event, which outlives this engine, keeps no
    // listener from here.
    plain->SetActive(false);
}

}  // namespace
