#pragma once

namespace platform {

/// A module that takes part in the frame (physics, rendering, input, audio, HTTP delivery...).
/// The engine calls the hooks of every subsystem in the order they were added.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Step 1: hand finished background work to the main thread.
  virtual void BeginFrame() {}
  /// Step 2: read input and route the pointer (UI first, then the 3D world).
  virtual void ProcessInput() {}
  /// Step 3: one fixed step of `dt` seconds, after every FixedUpdate.
  virtual void FixedStep(float /*dt*/) {}
  /// Step 4, after LateUpdate: layout, audio mixing, transforms pushed to backends.
  virtual void AfterUpdate() {}
  /// Step 5: draw and report visibility.
  virtual void Render() {}
  /// Step 6, after queued destructions.
  virtual void EndFrame() {}
  /// The scene's content was replaced wholesale (a level or scene switch).
  virtual void OnContentReplaced() {}
};

}  // namespace platform
