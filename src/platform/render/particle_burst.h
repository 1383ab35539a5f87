#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "platform/core/behaviour.h"

namespace platform {

enum class ParticleShape { Disc = 0, Star = 1, Cube = 2 };

/// One live particle, in world space (metres, seconds).
struct Particle {
  glm::vec3 position{0};
  glm::vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;  ///< at birth; shrinks or grows towards ParticleBurst::endSize
  float spin = 0;     ///< degrees
  float spinSpeed = 0;
};

/// A small effect: emits `count` particles from its object's position in a cone around the
/// object's up axis, once on Start (or on Play), or continuously when `loop` is set (flames).
/// Particles live in world space and run on game time, so they freeze while the game is paused.
/// When a one-shot burst has faded it destroys itself, or its whole object when
/// `destroyObjectWhenDone` is set. Tap sparks, star pops and brazier flames are made from it.
class ParticleBurst final : public Behaviour {
 public:
  int count = 12;                         ///< particles per burst
  glm::vec4 color{1, 0.82f, 0.4f, 1};     ///< sRGB at birth
  glm::vec4 endColor{1, 0.82f, 0.4f, 0};  ///< sRGB at death (alpha 0 fades out)
  float size = 0.18f;                     ///< metres at birth
  float endSize = 0.0f;                   ///< metres at death
  float speed = 3.0f;                     ///< metres per second at birth
  float speedJitter = 0.4f;               ///< random part of the speed, 0..1 of it
  float spread = 180.0f;                  ///< cone half-angle about up, degrees; 180 all round
  float radius = 0.0f;                    ///< particles start inside a ball this big, metres
  float lifetime = 0.7f;                  ///< seconds
  float lifetimeJitter = 0.3f;            ///< random part of the lifetime, 0..1 of it
  float gravity = 4.0f;                   ///< downward acceleration, m/s²; negative rises
  float drag = 1.5f;                      ///< velocity lost per second, as a fraction
  ParticleShape shape = ParticleShape::Disc;
  bool playOnStart = true;
  bool loop = false;            ///< keep emitting `rate` particles per second after the burst
  float rate = 20.0f;           ///< particles per second while looping
  bool destroyWhenDone = true;  ///< a finished one-shot burst destroys this component...
  bool destroyObjectWhenDone = false;  ///< ...or its whole object
  int seed = 0;                        ///< 0: derived from the object, for repeatable runs

  /// Emits the burst now (again if it already ran) and, when looping, keeps emitting. Main
  /// thread, any time after Awake.
  void Play();
  /// Stops emitting; live particles fade out as usual.
  void Stop() { emitting_ = false; }
  /// Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  /// Colour and size of a particle at its age (for the renderer).
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Emit(int n);
  float Random01();

  std::vector<Particle> particles_;
  std::mt19937 random_;
  bool seeded_ = false;
  bool played_ = false;
  bool emitting_ = false;
  float rateCarry_ = 0;
};

}  // namespace platform
