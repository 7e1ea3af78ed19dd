/*
 * Steps a World by fixed amounts of time and compares positions, scales and alphas with numbers
 * worked out by hand. One effect throws an object's children outward while they fade; the other
 * moves, grows and fades the object it sits on. Fields are set while the object is hidden and
 * showing it starts the effect, so SetActive(false) followed by SetActive(true) is also how the
 * tests replay it.
 */
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

float Distance(const GameObject* o) {
    const Vec2 p = o->rectTransform.anchoredPosition;
    return std::hypot(p.x, p.y);
}

struct Burst {
    World world;
    GameObject* root = world.CreateObject("Burst");
    SpriteBurst* burst = nullptr;
    Image* core = root->AddComponent<Image>();

    Burst() {
        // Hidden until the sparks and settings are in place, because a component on an inactive
        // object wakes only when it is first shown.
        root->SetActive(false);
        for (int i = 0; i < 4; ++i) world.CreateObject("Spark", root)->AddComponent<Image>();
        burst = root->AddComponent<SpriteBurst>();
        burst->duration = 0.5f;
        burst->distance = 100;
        burst->startAngle = 0;
        root->SetActive(true);
    }
    GameObject* spark(int i) const { return root->GetChild(static_cast<size_t>(i)); }
};

TEST(SpriteBurst, SparksFlyOutAlongSpreadDirectionsAndFadeOut) {
    Burst b;
    EXPECT_EQ(Distance(b.spark(0)), 0);
    b.world.Advance(0.25);
    const float half = Distance(b.spark(0));
    // An even speed would give 50 here, half of 100 after half of the 0.5 s.
    EXPECT_GT(half, 50) << "fast out, settling";
    EXPECT_LT(half, 100);
    EXPECT_GT(b.spark(0)->rectTransform.anchoredPosition.x, 0);  // 0 degrees: right
    EXPECT_GT(b.spark(1)->rectTransform.anchoredPosition.y, 0);  // 90 degrees: up
    EXPECT_LT(b.spark(2)->rectTransform.anchoredPosition.x, 0);
    EXPECT_LT(b.spark(3)->rectTransform.anchoredPosition.y, 0);
    // 0.25 + 0.3 = 0.55 s, just past the duration.
    b.world.Advance(0.3);
    EXPECT_NEAR(Distance(b.spark(0)), 100, 0.01);
    EXPECT_EQ(b.spark(0)->GetComponent<Image>()->color.a, 0);
    EXPECT_EQ(b.core->color.a, 0);
}

TEST(SpriteBurst, ShownAgainItReplaysFromTheCentre) {
    Burst b;
    b.world.Advance(0.6);
    b.root->SetActive(false);
    b.root->SetActive(true);
    EXPECT_EQ(Distance(b.spark(2)), 0);
    EXPECT_EQ(b.spark(2)->GetComponent<Image>()->color.a, 1);
    EXPECT_EQ(b.core->color.a, 1);
}

TEST(SpriteBurst, StandsStillWhileTheGameIsPaused) {
    Burst b;
    b.world.clock().SetTimeScale(0);
    b.world.Advance(1);
    EXPECT_EQ(Distance(b.spark(1)), 0);
}

TEST(Drift, MovesGrowsAndFadesThenStartsOverWhereItIsPutWhenShownAgain) {
    World world;
    GameObject* o = world.CreateObject("Number");
    Text* text = world.CreateObject("Text", o)->AddComponent<Text>();
    o->SetActive(false);
    auto* d = o->AddComponent<Drift>();
    d->velocity = {0, 200};
    d->growth = 1;
    d->duration = 0.5f;
    o->SetActive(true);
    world.Advance(0.25);
    // 0.25 s at 200 per second is 50; the scale is 1 + 1 * 0.25 and the alpha 1 - 0.25 / 0.5.
    EXPECT_NEAR(o->rectTransform.anchoredPosition.y, 50, 0.01);
    EXPECT_NEAR(o->rectTransform.localScale.x, 1.25, 0.01);
    EXPECT_NEAR(text->color.a, 0.5, 0.01);
    world.Advance(0.5);
    EXPECT_EQ(text->color.a, 0);

    o->SetActive(false);
    // The new place becomes the start of the replay: y is 10 + 200 * 0.1 = 30.
    o->rectTransform.anchoredPosition = {300, 10};
    o->SetActive(true);
    EXPECT_EQ(o->rectTransform.localScale.x, 1) << "back to the scale it was made with";
    EXPECT_EQ(text->color.a, 1);
    world.Advance(0.1);
    EXPECT_NEAR(o->rectTransform.anchoredPosition.y, 30, 0.01);
    EXPECT_EQ(o->rectTransform.anchoredPosition.x, 300);
}

}  // namespace
}  // namespace engine
