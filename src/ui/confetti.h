#pragma once
// A burst of paper confetti over the interface: small coloured squares thrown up from a point
// of the object's rect, tumbling and falling under gravity while they fade. The pieces are
// Images of its own children that take no taps; when the last has faded the object destroys
// itself. Runs on real time, so it plays over a paused game too. Seeded, so runs repeat.
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace velloran {

class Confetti final : public platform::Behaviour {
 public:
  int count = 60;
  /// Where the pieces start, as a fraction of the object's rect (0, 0 bottom left).
  glm::vec2 origin{0.5f, 0.75f};
  /// Canvas units a second at the start, and its random part (0..1 of it).
  float speed = 1500;
  float speedJitter = 0.5f;
  /// Degrees either side of straight up.
  float spread = 60;
  /// Canvas units a second squared, downwards.
  float gravity = 2600;
  /// Seconds a piece lives; it fades over the last third.
  float lifetime = 1.8f;
  /// Canvas units, the side of a piece.
  float size = 28;
  std::vector<glm::vec4> colors{{1.0f, 0.82f, 0.4f, 1},
                                {1.0f, 0.54f, 0.48f, 1},
                                {0.49f, 0.84f, 0.7f, 1},
                                {0.72f, 0.64f, 1.0f, 1},
                                {0.56f, 0.77f, 1.0f, 1}};
  int seed = 7;

  /// Pieces alive now.
  size_t pieceCount() const { return pieces_.size(); }

  void Start() override;
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  struct Piece {
    platform::Ref<platform::GameObject> object;
    glm::vec2 position{0};
    glm::vec2 velocity{0};
    float spin = 0;  ///< degrees a second
    float angle = 0;
    float age = 0;
    float lifetime = 1;
    glm::vec4 color{1};
  };
  std::vector<Piece> pieces_;
  std::mt19937 random_;
};

}  // namespace velloran
