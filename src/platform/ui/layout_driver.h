#pragma once

namespace platform {

/// A component that sets rect fields in the layout pass, after its parents have been laid out
/// and before its children are: fitters size their own rect, layout groups and scroll bars
/// place their children. Implemented by behaviours; only enabled, active ones are called.
class LayoutDriver {
 public:
  virtual ~LayoutDriver() = default;
  /// Called by the layout pass on the main thread, once per pass.
  virtual void DriveLayout() = 0;
};

}  // namespace platform
