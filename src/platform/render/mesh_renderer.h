#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/mesh_library.h"
#include "platform/render/renderer.h"

namespace platform {

/// Draws a mesh with the simple lit look: a flat colour (optionally times a texture), soft
/// light from the scene's light, shadows and an optional glow. The mesh is a built-in shape by
/// name; every field may change at any time on the main thread.
class MeshRenderer final : public Renderer {
 public:
  /// "cube", "sphere", "cylinder", "capsule", "cone", "plane", "roundedBox", "torus" or "star".
  std::string mesh = "cube";
  /// Corner radius of a rounded box as a fraction of its smallest side (0..0.5).
  float roundness = kDefaultRoundness;
  /// sRGB colour; alpha below 1 draws see-through (after the opaque objects).
  glm::vec4 color{1};
  /// Optional PNG under the content folder, multiplied with `color`; empty for none.
  std::string texture;
  /// Planes never cast: they are the ground and backdrops, and would spread the shadow map thin.
  bool castShadows = true;
  bool receiveShadows = true;
  /// Light of its own, added to the lit colour: 0 none, 1 about as bright as full sunlight.
  float emission = 0;

  /// The mesh drawn now: the named shape (a rounded box follows the object's world proportions
  /// so that its corners stay round), or the one from SetCustomMesh. An unknown name shows a
  /// cube and is logged once. Main thread.
  std::shared_ptr<const Mesh> sharedMesh() const;
  /// Draws `mesh` instead of the named shape (null returns to the name). Not copied by
  /// Instantiate, which copies only the fields.
  void SetCustomMesh(std::shared_ptr<const Mesh> mesh) { custom_ = std::move(mesh); }

  /// The mesh's bounds moved into the world by the object's transform (metres). Always true: a
  /// mesh renderer always draws something.
  bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const override;

  void Fields(FieldVisitor& v) override;

 private:
  std::shared_ptr<const Mesh> custom_;
  // The named mesh, kept until the name, roundness or proportions change.
  mutable std::shared_ptr<const Mesh> cached_;
  mutable std::string cachedName_;
  mutable float cachedRoundness_ = -1;
  mutable glm::vec3 cachedProportions_{0};
  mutable std::string warnedName_;
};

}  // namespace platform
