/*
 * Steps an Engine frame by frame and checks what routines, named timers and tweens have done at
 * chosen moments. Each fixture test starts work on a fresh engine's object, advances it with Frame
 * or RunFrames, then reads back the event trail, counters or transform values. A frame lasts 1/60
 * s, so many frame counts sit just before or just after a deadline. clock().timeScale is what
 * separates game time from real time.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace platform {
namespace {

struct Waiter : Behaviour {
  std::vector<std::string> events;
  bool flag = false;

  Routine GameWait() {
    events.push_back("game-begin");
    co_await WaitForSeconds{1};
    events.push_back("game-end");
  }
  Routine RealWait() {
    co_await WaitForSecondsRealtime{1};
    events.push_back("real-end");
  }
  Routine Inner() {
    co_await NextFrame{};
    events.push_back("inner");
  }
  Routine Outer() {
    co_await Inner();
    events.push_back("outer");
    co_await WaitUntil{[this] { return flag; }};
    events.push_back("flag");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      events.push_back("tick");
    }
  }
};

class TimeTest : public ::testing::Test {
 protected:
  // Declaration order matters: go comes from engine's scene and w is added to go, so each
  // initialiser uses the member above it.
  Engine engine;
  GameObject& go = engine.scene().CreateGameObject("W");
  Waiter& w = go.AddComponent<Waiter>();
  int Count(const std::string& e) { return std::count(w.events.begin(), w.events.end(), e); }
};

TEST_F(TimeTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsGoOn) {
  w.StartRoutine("game", w.GameWait());
  w.StartRoutine("real", w.RealWait());
  EXPECT_EQ(w.events, (std::vector<std::string>{"game-begin"})) << "runs to its first wait";
  engine.clock().timeScale = 0;
  engine.RunFrames(120);
  EXPECT_EQ(Count("real-end"), 1);
  EXPECT_EQ(Count("game-end"), 0);
  EXPECT_FLOAT_EQ(engine.clock().time, 0);
  engine.clock().timeScale = 1;
  // 59 frames give 59/60 s, just short of the 1 s wait; two more give 61/60 s, which leaves a
  // frame of room for rounding. The 120 frames at scale zero must not have counted towards it.
  engine.RunFrames(59);
  EXPECT_EQ(Count("game-end"), 0);
  engine.RunFrames(2);
  EXPECT_EQ(Count("game-end"), 1);
}

TEST_F(TimeTest, NestedRoutineAndWaitUntil) {
  w.StartRoutine("outer", w.Outer());
  // One frame yields both events: Inner resumes from NextFrame and ends, and Outer carries on in
  // that same frame until WaitUntil suspends it.
  engine.Frame();
  EXPECT_EQ(w.events, (std::vector<std::string>{"inner", "outer"}));
  engine.RunFrames(5);
  EXPECT_EQ(Count("flag"), 0);
  w.flag = true;
  engine.Frame();
  EXPECT_EQ(Count("flag"), 1);
  EXPECT_FALSE(w.IsRoutineRunning("outer"));
}

TEST_F(TimeTest, RoutinesStopByNameOnDeactivationAndOnDestroy) {
  w.StartRoutine("a", w.Forever());
  engine.RunFrames(3);
  EXPECT_EQ(Count("tick"), 3);
  w.StopRoutine("a");
  engine.RunFrames(3);
  EXPECT_EQ(Count("tick"), 3);

  w.StartRoutine("b", w.Forever());
  go.SetActive(false);
  engine.RunFrames(3);
  EXPECT_EQ(Count("tick"), 3) << "deactivation stops routines";
  go.SetActive(true);
  // Routine b must stay stopped after reactivation: the single frame below takes the count from 3
  // to 4, where a revived b would make it 5.
  w.StartRoutine("c", w.Forever());
  engine.Frame();
  EXPECT_EQ(Count("tick"), 4);
  engine.scene().Destroy(go);
  engine.Frame();
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(TimeTest, NamedTimersFireOnceOnGameTimeAndCanBeCancelled) {
  int fired = 0, cancelled = 0;
  w.Invoke("hit", 0.5f, [&] { ++fired; });
  w.Invoke("never", 0.5f, [&] { ++cancelled; });
  w.CancelInvoke("never");
  engine.clock().timeScale = 0;
  engine.RunFrames(60);
  EXPECT_EQ(fired, 0) << "game time stands still";
  engine.clock().timeScale = 1;
  engine.RunFrames(29);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(w.IsInvoking("hit"));
  engine.RunFrames(2);
  EXPECT_EQ(fired, 1);
  engine.RunFrames(60);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(TimeTest, TimerCancelledByAnEarlierTimerOfTheSameFrameDoesNotFire) {
  int second = 0;
  // Both timers fall due together, so the cancel arrives while that frame's due timers are being
  // handled. A timer must be checked again right before it fires.
  w.Invoke("first", 0.1f, [&] { w.CancelInvoke("second"); });
  w.Invoke("second", 0.1f, [&] { ++second; });
  engine.RunFrames(30);
  EXPECT_EQ(second, 0);
}

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(EasingTest, ValuesAtKnownPoints) {
  // InOutQuad at 0.25 is 2 * 0.25² = 0.125, and at 0.75 it mirrors to 1 - 0.125 = 0.875. The Back
  // curves leave the 0 to 1 range on purpose. OutQuad at 2.0 must give 1, so progress is clamped:
  // unclamped, 1 - (1 - 2)² would be 0.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 1.0f, 1.0f},
      {Ease::InBack, 0.0f, 0.0f},        {Ease::OutQuad, 2.0f, 1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

struct Fader : Behaviour, FadeTarget {
  float alpha = 0;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

TEST_F(TimeTest, FadeLastRequestWins) {
  Fader& f = go.AddComponent<Fader>();
  bool firstDone = false, secondDone = false;
  Tween::Fade(f, 1, 0.3f).OnComplete([&] { firstDone = true; });
  engine.RunFrames(5);
  Tween::Fade(f, 0, 0.3f).Ease(Ease::Linear).OnComplete([&] { secondDone = true; });
  engine.RunFrames(40);
  EXPECT_FALSE(firstDone) << "the replaced fade never completes";
  EXPECT_TRUE(secondDone);
  EXPECT_FLOAT_EQ(f.alpha, 0);
}

TEST_F(TimeTest, TweenDelayUnscaledAndDestroyedTarget) {
  Transform& t = go.transform();
  Tween::Scale(t, glm::vec3(2), 0.5f).Delay(0.5f).Ease(Ease::OutBack);
  // The delay lasts 30 frames and the scaling another 30. 28 frames are still inside the delay; 28
  // + 36 = 64 are past the end.
  engine.RunFrames(28);
  EXPECT_FLOAT_EQ(t.localScale().x, 1) << "still in its delay";
  engine.RunFrames(36);
  EXPECT_NEAR(t.localScale().x, 2, 1e-4);

  engine.clock().timeScale = 0;
  Tween::LocalMove(t, {1, 0, 0}, 0.2f).Unscaled();
  engine.RunFrames(20);
  EXPECT_NEAR(t.localPosition().x, 1, 1e-4) << "unscaled tweens run during pauses";

  GameObject& other = engine.scene().CreateGameObject("Other");
  bool completed = false;
  Tween::Move(other.transform(), {5, 5, 5}, 0.2f).Unscaled().OnComplete([&] { completed = true; });
  // The target goes before the tween has run a single frame. The tween must then leave the active
  // list without calling OnComplete, although 30 frames exceed its 0.2 s.
  engine.scene().Destroy(other);
  engine.RunFrames(30);
  EXPECT_FALSE(completed);
  EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

}  // namespace
}  // namespace platform
