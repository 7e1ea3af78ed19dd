#include "engine/input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(InputState, PerFrameFlagsLastOneFrame) {
    InputState in;
    in.Press(10, 20);
    in.Release(12, 24);  // a quick tap inside one frame keeps both edges
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (Vec2{12, 24}));
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.events().size(), 2u);
    in.EndFrame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_TRUE(in.events().empty());
    EXPECT_EQ(in.pointerPosition(), (Vec2{12, 24}));  // the mouse stays where it was

    in.Press(0, 0);
    in.EndFrame();
    in.Move(5, 0);
    in.Move(5, 7);
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_EQ(in.touch(0).delta, (Vec2{5, 7}));
    in.Release(0, 0, 5);  // touch numbers beyond the second are ignored
    in.Release(9, 9, 1);  // a touch that is not down cannot be released
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.touchCount(), 1);
}

TEST(InputState, PinchFromTwoTouchesAndTheWheel) {
    InputState in;
    in.Press(100, 100, 0);
    in.Press(200, 100, 1);
    EXPECT_EQ(in.pinchDelta(), 0);  // fingers that just landed have not pinched yet
    in.EndFrame();
    in.Move(50, 100, 0);
    in.Move(250, 100, 1);
    EXPECT_FLOAT_EQ(in.pinchDelta(), 100);  // 100 apart, now 200
    in.EndFrame();
    EXPECT_FLOAT_EQ(in.pinchDelta(), 0);
    in.Release(50, 100, 1);
    EXPECT_FLOAT_EQ(in.pinchDelta(), 0);
    in.EndFrame();
    in.Wheel(1.5f);
    EXPECT_FLOAT_EQ(in.pinchDelta(), 1.5f * kPinchPerWheelNotch);
    EXPECT_FLOAT_EQ(in.wheelDelta(), 1.5f);
}

}  // namespace
}  // namespace engine
