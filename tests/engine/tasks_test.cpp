/*
 * Drives coroutine tasks by hand through simulated frames and checks when waits end and what ends
 * a task early. A frame ticks the clock, then runs the update step, then the end-of-frame step;
 * tests that look between the steps call them one by one. Start runs a task up to its first wait,
 * and later steps resume it until it returns, throws, is stopped or loses its owner. Tasks write
 * to test locals through references, so those locals have to outlive the last resume.
 */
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
        // The clock moves first so that the waits checked in this frame see its new time.
        clock.Tick(dt);
        tasks.StepUpdate(clock);
        tasks.StepEndOfFrame();
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    // Declared before the scheduler, which is constructed with it: members are initialised in
    // declaration order.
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
    // Seven frames make 1.75 s, just short of the 2 s wait; the eighth reaches it.
    Frames(7, 0.25);
    EXPECT_FALSE(real_done);
    Frame(0.25);  // 2 real seconds since the start
    EXPECT_TRUE(real_done);
    EXPECT_FALSE(game_done);
    Frames(40, 0.25);
    EXPECT_FALSE(game_done);

    clock.SetTimeScale(1);
    // The game-time wait still has its full 2 s to go, since none of the 12 real seconds spent at
    // scale 0 counted towards it.
    Frames(7, 0.25);
    EXPECT_FALSE(game_done);
    Frame(0.25);
    EXPECT_TRUE(game_done);
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(TasksTest, InvokeRepeatingKeepsAFixedGrid) {
    std::vector<double> calls;
    tasks.InvokeRepeating(owner, 0.5, 1.0, [&] { calls.push_back(clock.time()); });
    // Frames of 0.3125 s: each call comes on the first frame at or past 0.5, 1.5, 2.5, 3.5, so
    // the late first call (0.625) does not push the second one to 1.625.
    Frames(12, 0.3125);
    // 0.3125 is exact in binary, so the frame times add up without rounding and can be compared
    // with ==. Twelve frames end at 3.75, the first frame past 3.5.
    EXPECT_EQ(calls, (std::vector<double>{0.625, 1.5625, 2.5, 3.75}));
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
    // The log comes in as a parameter because parameters are stored in the coroutine frame, while
    // a lambda's captures stay in the lambda object and die with it.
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
    // Started after the thrower, so its two calls show that the exception did not cut the step
    // short. It is also the one task left in the final count.
    tasks.InvokeRepeating(owner, 0, 0.1, [&] { ++ticks; });
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Canvas/Panel/Kuang"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "no crystal"));
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(tasks.Count(), 1u);
}

// Marks its flag when the coroutine frame holding it is destroyed.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// Never returns, so the flag can only be set by something outside destroying the suspended frame.
// The first increment comes with the first resume, not with Start.
Task CountFrames(int& frames, bool& destroyed) {
    Sentinel sentinel{&destroyed};
    while (true) {
        co_await NextFrame();
        ++frames;
    }
}

TEST_F(TasksTest, InvokeRepeatingCountsOncePerSecondAtThirtyFramesAndPausesWithTheGame) {
    int ticks = 0;
    tasks.InvokeRepeating(owner, 1, 1, [&] { ++ticks; });
    // Ten seconds of frames with calls due at 1, 2 and so on to 10. The tenth falls on the very
    // last frame, so a call that came one frame late would leave 9.
    Frames(300, 1.0 / 30);
    EXPECT_EQ(ticks, 10);
    clock.SetTimeScale(0);
    Frames(300, 1.0 / 30);
    EXPECT_EQ(ticks, 10);
    clock.SetTimeScale(1);
    Frames(150, 1.0 / 30);
    EXPECT_EQ(ticks, 15);
}

TEST_F(TasksTest, StoppingByHandleDuringAStepEndsTheTaskBeforeItsTurn) {
    int victim_frames = 0;
    bool victim_destroyed = false;
    // Declared ahead of the invoke, whose lambda holds it by reference and so sees the handle
    // assigned after the lambda was made.
    TaskHandle victim;
    // Started first, so it runs before the victim in each step.
    tasks.Invoke(owner, 0.1, [&] { EXPECT_TRUE(tasks.Stop(victim)); });
    victim = tasks.Start(owner, CountFrames(victim_frames, victim_destroyed));
    Frame(0.05);
    EXPECT_EQ(victim_frames, 1);
    Frame(0.05);  // the invoke fires first and stops the victim in the same step
    EXPECT_EQ(victim_frames, 1);
    EXPECT_TRUE(victim_destroyed);
    EXPECT_FALSE(tasks.IsRunning(victim));
    // A handle whose task has ended stays usable: a second Stop just reports that there was
    // nothing to stop.
    EXPECT_FALSE(tasks.Stop(victim));
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(TasksTest, ATaskStoppingItselfEndsAtItsNextWait) {
    TaskHandle self;
    std::vector<int> seen;
    auto body = [](TaskScheduler& s, TaskHandle& h, std::vector<int>& out) -> Task {
        for (int i = 0;; ++i) {
            out.push_back(i);
            // Not done at i == 0, because that pass runs inside Start, before the caller has
            // assigned the handle. At 1 the coroutine is stopping itself while it runs, so its
            // frame can't be destroyed here; the task ends at the co_await below.
            if (i == 1) s.Stop(h);
            co_await NextFrame();
        }
    };
    self = tasks.Start(owner, body(tasks, self, seen));
    Frames(4, 0.1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(TasksTest, OwnerDestroyedDuringAStepEndsItsTasksWithoutResumingThem) {
    auto doomed = MakeOwner("Canvas/Reminder");
    int frames = 0;
    bool destroyed = false;
    // Drops the only shared_ptr to the owner in the middle of a step. This works only if the
    // scheduler doesn't keep owners alive itself.
    tasks.Invoke(owner, 0.1, [&] { doomed.reset(); });
    tasks.Start(doomed, CountFrames(frames, destroyed));
    Frame(0.05);
    Frame(0.05);
    // The one count is from the first frame. In the second the invoke comes due at 0.1 and fires
    // first, so the counter loses its owner before its turn.
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(TasksTest, DeactivatingTheOwnerEndsItsTasksForGood) {
    int frames = 0;
    bool destroyed = false;
    TaskHandle h = tasks.Start(owner, CountFrames(frames, destroyed));
    Frame(0.1);
    // One frame passes while the owner is inactive, which is enough to destroy the task; setting
    // active again brings nothing back.
    owner->active = false;
    Frame(0.1);
    owner->active = true;
    Frames(3, 0.1);
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(tasks.IsRunning(h));
}

TEST_F(TasksTest, StartOnAnInactiveOrGoneOwnerStartsNothing) {
    ScopedLogCapture capture;
    bool ran = false;
    auto body = [](bool& flag) -> Task {
        flag = true;
        co_return;
    };
    owner->active = false;
    // Calling body only creates the Task; its code waits for Start to run it. That is why a
    // refused start leaves the flag false.
    EXPECT_FALSE(tasks.Start(owner, body(ran)).valid());
    EXPECT_FALSE(tasks.Start(OwnerRef{}, body(ran)).valid());
    EXPECT_FALSE(ran);
    EXPECT_EQ(capture->Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(capture->Contains("Canvas/Panel/Kuang"));
}

TEST_F(TasksTest, StopAllEndsOnlyThatOwnersTasks) {
    auto other = MakeOwner("Canvas/Other");
    int mine = 0, theirs = 0;
    bool d1 = false, d2 = false;
    tasks.Start(owner, CountFrames(mine, d1));
    tasks.Start(other, CountFrames(theirs, d2));
    tasks.StopAll(owner);
    Frame(0.1);
    // Start alone doesn't count a frame, so a task stopped before the first step stays at 0.
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(theirs, 1);
}

Task Child(std::vector<std::string>& out, bool fail) {
    out.push_back("child starts");
    co_await WaitSeconds(1);
    if (fail) throw std::runtime_error("child failed");
    out.push_back("child ends");
}

Task Parent(std::vector<std::string>& out, bool fail) {
    out.push_back("parent starts");
    try {
        // An exception that leaves the child comes out of this co_await, so an ordinary try block
        // catches it and the parent carries on.
        co_await Child(out, fail);
    } catch (const std::exception& e) {
        out.push_back(std::string("caught ") + e.what());
    }
    out.push_back("parent resumes");
    // This wait has to stand outside the handler above, as C++ doesn't allow co_await inside a
    // catch block.
    co_await NextFrame();
    out.push_back("parent ends");
}

TEST_F(TasksTest, AwaitingATaskRunsItToCompletionWithinTheParent) {
    struct Case {
        bool fail;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"parent starts", "child starts", "child ends", "parent resumes", "parent ends"}},
        {true,
         {"parent starts", "child starts", "caught child failed", "parent resumes", "parent ends"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        TaskHandle h = tasks.Start(owner, Parent(log, c.fail));
        // Start runs through the parent into the child and returns at the child's wait, so both
        // have logged their start.
        EXPECT_EQ(log.size(), 2u);
        Frames(3, 0.25);
        EXPECT_TRUE(tasks.IsRunning(h));  // the child's second is not over yet
        // The first of these frames completes the child's second and resumes the parent in the
        // same step; the next one ends the parent's own NextFrame wait.
        Frames(2, 0.25);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(tasks.IsRunning(h));
    }
}

TEST_F(TasksTest, StoppingAParentDestroysTheChildItAwaits) {
    bool child_destroyed = false;
    int frames = 0;
    auto parent = [](int& f, bool& d) -> Task { co_await CountFrames(f, d); };
    TaskHandle h = tasks.Start(owner, parent(frames, child_destroyed));
    Frame(0.1);
    // The parent is suspended inside the child, so the child's frame has to go together with the
    // parent's.
    EXPECT_TRUE(tasks.Stop(h));
    EXPECT_TRUE(child_destroyed);
    Frame(0.1);
    EXPECT_EQ(frames, 1);
}

TEST_F(TasksTest, TaskStartedDuringAStepRunsItsStartOnlyAndResumesNextFrame) {
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>& out) -> Task {
        out.push_back("inner start");
        co_await WaitSeconds(0);
        out.push_back("inner resumed");
    };
    // The invoke fires inside the update step, so the inner task's zero wait is already due while
    // that step is still running. It must still hold until the next frame.
    tasks.Invoke(owner, 0, [&] {
        tasks.Start(owner, inner(log));
        log.push_back("after start");
    });
    Frame(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "after start"}));
    Frame(0.1);
    EXPECT_EQ(log.back(), "inner resumed");
}

TEST_F(TasksTest, AWaitStartedDuringAnUpdateNeverEndsInTheSameFrame) {
    struct Case {
        const char* name;
        // A factory rather than a stored awaiter, so that the wait is created inside the running
        // task at the point of co_await.
        std::function<detail::WaitAwaiter()> wait;
    };
    const Case cases[] = {
        {"NextFrame", [] { return NextFrame(); }},
        {"WaitSeconds(0)", [] { return WaitSeconds(0); }},
        {"WaitRealSeconds(0)", [] { return WaitRealSeconds(0); }},
        {"WaitUntil(true)", [] { return WaitUntil([] { return true; }); }},
        {"WaitWhile(false)", [] { return WaitWhile([] { return false; }); }},
    };
    auto body = [](std::function<detail::WaitAwaiter()> wait, bool& done) -> Task {
        co_await wait();
        done = true;
    };
    for (const Case& c : cases) {
        bool done = false;
        // Ticking before Start puts the task's start inside the current frame, between the tick
        // and the update step.
        clock.Tick(0.1);
        tasks.Start(owner, body(c.wait, done));  // as if from an Update
        tasks.StepUpdate(clock);
        tasks.StepEndOfFrame();
        EXPECT_FALSE(done) << c.name;
        Frame(0.1);
        EXPECT_TRUE(done) << c.name;
    }
}

TEST_F(TasksTest, WaitUntilChecksOncePerFrameFromTheNextFrame) {
    int checks = 0;
    bool open = false, done = false;
    auto body = [](int& c, bool& o, bool& d) -> Task {
        // The reference captures point at the coroutine's own parameters, which live in its frame
        // and stay valid while it is suspended here.
        co_await WaitUntil([&] {
            ++c;
            return o;
        });
        d = true;
    };
    open = true;  // already true: still waits for the next frame
    tasks.Start(owner, body(checks, open, done));
    EXPECT_FALSE(done);
    // Closed again before the first check. Had the condition been tested at the co_await itself,
    // the task would have gone on and the count would not be 3.
    open = false;
    Frames(3, 0.1);
    EXPECT_EQ(checks, 3);
    open = true;
    Frame(0.1);
    EXPECT_TRUE(done);
}

TEST_F(TasksTest, EndOfFrameResumesAfterTheUpdateStepOfTheSameFrame) {
    std::vector<std::string> log;
    auto body = [](std::vector<std::string>& out) -> Task {
        co_await EndOfFrame();
        out.push_back("end of frame 1");
        co_await EndOfFrame();
        out.push_back("end of frame 2");
    };
    clock.Tick(0.1);
    tasks.Start(owner, body(log));  // as if from an Update
    tasks.StepUpdate(clock);
    EXPECT_TRUE(log.empty());
    tasks.StepEndOfFrame();
    // The second wait begins during the end-of-frame step and must not end in that same step, or
    // both entries would be here.
    EXPECT_EQ(log, (std::vector<std::string>{"end of frame 1"}));
    Frame(0.1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TasksTest, DestroyingTheSchedulerDestroysSuspendedTasks) {
    bool destroyed = false;
    int frames = 0;
    {
        // The owner outlives this scheduler, so the task's frame can only be destroyed by the
        // scheduler going away.
        TaskScheduler local(clock);
        local.Start(owner, CountFrames(frames, destroyed));
    }
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace engine
