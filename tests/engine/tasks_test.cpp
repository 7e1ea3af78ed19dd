#include "engine/tasks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

class TasksTest : public ::testing::Test {
  protected:
    // One frame of the World's loop, as far as tasks are concerned.
    void Frame(double dt) {
        clock.Tick(dt);
        tasks.StepUpdate(clock);
        tasks.StepEndOfFrame();
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    Clock clock;
    TaskScheduler tasks{clock};
    std::shared_ptr<OwnerState> owner = MakeOwner("Canvas/Panel/Kuang");
};

Task WaitThenMark(bool& done, bool real_time) {
    if (real_time) {
        co_await WaitRealSeconds(2);
    } else {
        co_await WaitSeconds(2);
    }
    done = true;
}

TEST_F(TasksTest, GameTimeWaitStandsStillWhilePausedRealTimeWaitDoesNot) {
    bool game_done = false, real_done = false;
    tasks.Start(owner, WaitThenMark(game_done, false));
    tasks.Start(owner, WaitThenMark(real_done, true));
    clock.SetTimeScale(0);
    Frames(7, 0.25);
    EXPECT_FALSE(real_done);
    Frame(0.25);  // 2 real seconds since the start
    EXPECT_TRUE(real_done);
    EXPECT_FALSE(game_done);
    Frames(40, 0.25);
    EXPECT_FALSE(game_done);

    clock.SetTimeScale(1);
    Frames(7, 0.25);
    EXPECT_FALSE(game_done);
    Frame(0.25);
    EXPECT_TRUE(game_done);
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(TasksTest, InvokeRepeatingKeepsAFixedGrid) {
    std::vector<double> calls;
    tasks.InvokeRepeating(owner, 0.5, 1.0, [&] { calls.push_back(clock.time()); });
    Frames(12, 0.25);  // 3.0 s
    Frames(2, 0.25);   // 3.5 s
    EXPECT_EQ(calls, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
}

TEST_F(TasksTest, InvokeNeverRunsInsideTheCall) {
    int calls = 0;
    tasks.Invoke(owner, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TasksTest, StartRunsSynchronouslyToTheFirstWait) {
    std::vector<std::string> log;
    auto body = [](std::vector<std::string>& out) -> Task {
        out.push_back("start");
        co_await NextFrame();
        out.push_back("next frame");
        co_await EndOfFrame();
        out.push_back("end of frame");
    };
    tasks.Start(owner, body(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    clock.Tick(0.1);
    tasks.StepUpdate(clock);
    EXPECT_EQ(log.size(), 2u);
    tasks.StepEndOfFrame();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TasksTest, ATaskThatThrowsIsLoggedWithItsOwnerAndTheFrameGoesOn) {
    ScopedLogCapture capture;
    auto thrower = []() -> Task {
        co_await NextFrame();
        throw std::runtime_error("no crystal");
    };
    int ticks = 0;
    tasks.Start(owner, thrower());
    tasks.InvokeRepeating(owner, 0, 0.1, [&] { ++ticks; });
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Canvas/Panel/Kuang"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "no crystal"));
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(tasks.Count(), 1u);
}

}  // namespace
}  // namespace engine
