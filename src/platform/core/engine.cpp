#include "platform/core/engine.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/tween/tween.h"

namespace platform {

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.randomSeed ? config_.randomSeed : std::random_device{}()),
      routines_(clock_),
      timers_(clock_),
      tweens_(std::make_unique<TweenManager>(clock_)),
      assets_(std::make_unique<Assets>(config_.contentRoot, config_.assetCache)),
      prefs_(MakeMemoryPrefs()),
      scene_(std::make_unique<Scene>(*this)),
      virtualClock_(config_.headless) {
  RegisterCoreComponents(registry_);
}

int Engine::RandomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(random_);
}

Engine::~Engine() {
  // Objects first: their OnDestroy may still talk to subsystems and services.
  scene_.reset();
  // Newest first: a subsystem may use those added before it (the renderer needs the window's
  // GL context while it frees its GL objects).
  while (!subsystems_.empty()) subsystems_.pop_back();
}

PrefsStore& Engine::prefs() {
  return *prefs_;
}
void Engine::SetPrefs(std::unique_ptr<PrefsStore> prefs) {
  if (prefs) prefs_ = std::move(prefs);
}

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(postMutex_);
    batch.swap(posted_);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("main-thread callback threw: ", e.what());
    }
  }
}

void Engine::NotifyContentReplaced() {
  for (auto& s : subsystems_) s->OnContentReplaced();
}

void Engine::RunFrame(double delta, bool virtualClock) {
  virtualClock_ = virtualClock;
  clock_.BeginFrame(delta);

  // 1. Work finished elsewhere reaches the main thread.
  DrainMainThreadQueue();
  for (auto& s : subsystems_) s->BeginFrame();
  scene_->RunPendingStarts();

  // 2. Input: the UI first, then the 3D world.
  for (auto& s : subsystems_) s->ProcessInput();

  // 3. Fixed steps: counted when the frame began, and again if content was replaced since.
  const float frameDelta = clock_.deltaTime;
  while (clock_.TakeFixedStep()) {
    clock_.inFixedStep = true;
    clock_.deltaTime = clock_.fixedDeltaTime;
    clock_.fixedTime += clock_.fixedDeltaTime;
    scene_->RunFixedUpdate();
    for (auto& s : subsystems_) s->FixedStep(clock_.fixedDeltaTime);
  }
  clock_.inFixedStep = false;
  clock_.deltaTime = frameDelta;

  // 4. Update, routines, timers, tweens, LateUpdate.
  scene_->RunUpdate();
  routines_.Tick();
  timers_.Tick();
  tweens_->Tick();
  scene_->RunLateUpdate();
  for (auto& s : subsystems_) s->AfterUpdate();

  // 5. Draw and visibility.
  for (auto& s : subsystems_) s->Render();

  // 6. Queued destructions, then the first Start of what was created this frame.
  scene_->FlushDestroyQueue();
  scene_->RunPendingStarts();
  for (auto& s : subsystems_) s->EndFrame();
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Frame();
}

void RegisterCoreComponents(ComponentRegistry&) {
  // Transform is created with every game object and never added by name.
}

}  // namespace platform
