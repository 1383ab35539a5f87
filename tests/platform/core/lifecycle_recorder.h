#pragma once
// A behaviour that writes every lifecycle call into a shared journal, for order tests.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace platform::testing {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
  void Clear() { lines.clear(); }
  /// Entries for one object, in order.
  std::vector<std::string> For(const std::string& who) const {
    std::vector<std::string> out;
    for (auto& l : lines) {
      if (l.rfind(who + ".", 0) == 0) out.push_back(l.substr(who.size() + 1));
    }
    return out;
  }
};

class Recorder : public Behaviour {
 public:
  Journal* journal = nullptr;
  int updates = 0;
  int fixedUpdates = 0;
  std::function<void(Recorder&)> onUpdate;

  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    ++updates;
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) {
    if (journal) journal->Add(gameObject().name, what);
  }
};

/// Adds a recorder to `go` with the journal set before Awake runs (Awake is inside AddComponent
/// for an active object).
inline Recorder& AddRecorder(GameObject& go, Journal& journal) {
  auto recorder = std::make_shared<Recorder>();
  recorder->journal = &journal;
  Recorder& ref = *recorder;
  go.AddComponent(std::move(recorder));
  return ref;
}

}  // namespace platform::testing
