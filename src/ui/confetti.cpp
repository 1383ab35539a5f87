/*
 * Start builds one child object per piece and records its motion in pieces_; from then on the
 * records lead and the children only show them. Update moves, turns and fades the pieces, drops
 * those past their lifetime and, once none are left, destroys the object. The random values come
 * from one seeded generator, so the order of the draws in Start shapes the burst.
 */
#include "ui/confetti.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/scene.h"
#include "platform/time/clock.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace velloran {

using platform::GameObject;

void Confetti::Start() {
  random_.seed(static_cast<unsigned>(seed));
  std::uniform_real_distribution<float> unit(0, 1);
  auto* rect = GetComponent<platform::RectTransform>();
  const glm::vec2 area = rect ? rect->rect().size : glm::vec2(0);
  // An origin of (0.5, 0.75) in a 1000 by 800 rect gives (0, 200).
  const glm::vec2 from = (origin - 0.5f) * area;  // from the rect's centre
  for (int i = 0; i < count; ++i) {
    GameObject& go = scene().CreateGameObject("Piece", &gameObject());
    go.SetLayer(gameObject().layer());
    auto& pieceRect = go.AddComponent<platform::RectTransform>();
    // Paper is thin: some pieces are seen edge-on.
    pieceRect.SetSizeDelta({size, size * (0.45f + 0.55f * unit(random_))});
    auto& image = go.AddComponent<platform::Image>();
    image.raycastTarget = false;
    Piece p;
    p.object = &go;
    p.color = colors.empty() ? glm::vec4(1) : colors[random_() % colors.size()];
    image.color = p.color;
    const float angle = glm::radians(spread * (2 * unit(random_) - 1));
    const float v = speed * (1 - speedJitter * unit(random_));
    p.position = from;
    // The angle is measured from straight up, hence sine for x and cosine for y: 0 degrees gives
    // (0, v).
    p.velocity = v * glm::vec2(std::sin(angle), std::cos(angle));
    p.spin = 720 * (2 * unit(random_) - 1);
    p.angle = 360 * unit(random_);
    p.lifetime = lifetime * (0.7f + 0.3f * unit(random_));
    pieces_.push_back(p);
  }
  // Places the pieces at once rather than at the next Update; with a count of 0 it already
  // destroys the object.
  Update();
}

void Confetti::Update() {
  const float dt = clock().unscaledDeltaTime;
  for (Piece& p : pieces_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    // Air slows paper down fast: it flutters rather than falls like a stone.
    p.velocity *= std::exp(-1.6f * dt);
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    if (!p.object) continue;
    if (auto* rect = p.object->GetComponent<platform::RectTransform>())
      rect->SetAnchoredPosition(p.position);
    p.object->transform().SetLocalRotation(
        glm::angleAxis(glm::radians(p.angle), glm::vec3(0, 0, 1)));
    // With a lifetime of 1.8 s this is 1 up to age 1.2, 0.5 at 1.5 and 0 at 1.8.
    const float fade = std::clamp((p.lifetime - p.age) / (p.lifetime / 3), 0.0f, 1.0f);
    if (auto* image = p.object->GetComponent<platform::Image>())
      image->color = glm::vec4(glm::vec3(p.color), p.color.a * fade);
  }
  std::erase_if(pieces_, [this](const Piece& p) {
    if (p.age < p.lifetime) return false;
    if (p.object) scene().Destroy(*p.object);
    return true;
  });
  if (pieces_.empty() && !gameObject().destroyQueued()) scene().Destroy(gameObject());
}

void Confetti::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("count", count);
  v.Field("origin", origin);
  v.Field("speed", speed);
  v.Field("speedJitter", speedJitter);
  v.Field("spread", spread);
  v.Field("gravity", gravity);
  v.Field("lifetime", lifetime);
  v.Field("size", size);
  v.Field("colors", colors);
  v.Field("seed", seed);
}

}  // namespace velloran
