/*
 * Spawns short-lived particles in a cone and moves them until they expire. Play sets the run flags
 * and calls Emit for the first batch; Update then ages and moves what is alive, drops the expired,
 * and tops up through Emit while emitting_ holds. New particles join after the movement step, so
 * they begin at age 0 where they were placed. Once emission has ended and the list is empty,
 * Update clears played_ and requests any destruction.
 */
#include "platform/render/particle_burst.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/time/clock.h"

namespace platform {
namespace {

// A particle count this high is a content mistake, not an effect.
constexpr int kMaxParticles = 2000;

float Saturate(float v) {
  // NaN and infinity become 0, because clamp would let a NaN through.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

float ParticleBurst::Random01() {
  if (!seeded_) {
    // Seeded from the object when not told, so a replayed run sparkles the same way.
    const uint32_t s = seed != 0 ? static_cast<uint32_t>(seed)
                                 : static_cast<uint32_t>(gameObject().instanceId() * 2654435761u);
    random_.seed(s);
    seeded_ = true;
  }
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1: the
  // largest is 16777215 / 16777216.
  return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void ParticleBurst::Start() {
  if (playOnStart && !played_) Play();
}

void ParticleBurst::Play() {
  played_ = true;
  // loop is read only here, so changing it later has no effect until the next Play.
  emitting_ = loop;
  rateCarry_ = 0;
  Emit(count);
}

void ParticleBurst::Emit(int n) {
  if (n <= 0) return;
  const int room = kMaxParticles - static_cast<int>(particles_.size());
  if (n > room) {
    Log::Warning("ParticleBurst on '", gameObject().name, "': more than ", kMaxParticles,
                 " particles, the rest are not emitted");
    n = std::max(0, room);
  }
  const glm::vec3 origin = transform().position();
  glm::vec3 up = transform().up();
  up = glm::length(up) > 0 ? glm::normalize(up) : glm::vec3(0, 1, 0);
  // Any two axes across `up` complete the emission frame.
  const glm::vec3 helper = std::abs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  // helper switches axis when up is nearly vertical; crossing near-parallel vectors would give
  // normalize almost no length to work with.
  const glm::vec3 side = glm::normalize(glm::cross(helper, up));
  const glm::vec3 front = glm::cross(up, side);
  const float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  for (int i = 0; i < n; ++i) {
    // A cosine drawn evenly between cosMax and 1 covers the cone's cap evenly by area; an even
    // angle would crowd the axis. With spread 180, cosMax is -1 and all directions occur.
    const float cosTheta = 1 - Random01() * (1 - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = Random01() * glm::two_pi<float>();
    const glm::vec3 dir = up * cosTheta + (side * std::cos(phi) + front * std::sin(phi)) * sinTheta;
    Particle p;
    p.position = origin;
    if (radius > 0) {
      // Inside a ball: a direction and a cube-root distributed distance.
      const float u = Random01() * 2 - 1, a = Random01() * glm::two_pi<float>();
      // Volume grows with the cube of the distance, so the root keeps the density even: a draw of
      // 0.5 lands at 0.79 of the radius.
      const float r = radius * std::cbrt(Random01());
      const float s = std::sqrt(1 - u * u);
      p.position += glm::vec3(s * std::cos(a), u, s * std::sin(a)) * r;
    }
    const float jitter = Saturate(speedJitter);
    p.velocity = dir * speed * (1 - jitter * Random01());
    // The floor keeps the age / lifetime division in ColorOf and SizeOf off zero.
    p.lifetime = std::max(0.01f, lifetime * (1 - Saturate(lifetimeJitter) * Random01()));
    p.size = size;
    p.spin = Random01() * 360;
    p.spinSpeed = (Random01() * 2 - 1) * 240;
    particles_.push_back(p);
  }
}

void ParticleBurst::Update() {
  const float dt = clock().deltaTime;
  if (dt > 0) {
    // Exponential damping gives the same loss however the time is sliced: two half steps multiply
    // to one whole step.
    const float damping = std::exp(-std::max(0.0f, drag) * dt);
    for (auto& p : particles_) {
      p.age += dt;
      p.velocity.y -= gravity * dt;
      p.velocity *= damping;
      p.position += p.velocity * dt;
      p.spin += p.spinSpeed * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_ && rate > 0) {
      rateCarry_ += rate * dt;
      // The fraction carries over between frames: at rate 20 and dt 0.016 each adds 0.32, so the
      // fourth reaches 1.28, emits one and keeps 0.28.
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      Emit(n);
    }
  }
  // Outside the dt check, so a burst with count 0 finishes even while time stands still.
  if (played_ && !emitting_ && particles_.empty()) {
    played_ = false;
    if (destroyObjectWhenDone) {
      scene().Destroy(gameObject());
    } else if (destroyWhenDone) {
      scene().Destroy(*this);
    }
  }
}

glm::vec4 ParticleBurst::ColorOf(const Particle& p) const {
  return glm::mix(color, endColor, Saturate(p.age / p.lifetime));
}

float ParticleBurst::SizeOf(const Particle& p) const {
  return std::max(0.0f, glm::mix(p.size, endSize, Saturate(p.age / p.lifetime)));
}

void ParticleBurst::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("count", count);
  v.Field("color", color);
  v.Field("endColor", endColor);
  v.Field("size", size);
  v.Field("endSize", endSize);
  v.Field("speed", speed);
  v.Field("speedJitter", speedJitter);
  v.Field("spread", spread);
  v.Field("radius", radius);
  v.Field("lifetime", lifetime);
  v.Field("lifetimeJitter", lifetimeJitter);
  v.Field("gravity", gravity);
  v.Field("drag", drag);
  v.Field("shape", shape);
  v.Field("playOnStart", playOnStart);
  v.Field("loop", loop);
  v.Field("rate", rate);
  v.Field("destroyWhenDone", destroyWhenDone);
  v.Field("destroyObjectWhenDone", destroyObjectWhenDone);
  v.Field("seed", seed);
}

}  // namespace platform
