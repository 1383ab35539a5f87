/*
 * Turns a collider description and its object's scale into a Bullet shape, and finds nearest
 * points on such shapes. Each build checks the settings, bakes the scale into the dimensions, and
 * returns the shape with its volume and the offset of its origin. Hulls take a longer path: they
 * are measured at full size, shrunk to make room for the collision margin, and recentred on their
 * centroid. A failed build returns nothing and uses `why` to tell bad settings (a message) from a
 * shape merely scaled too small (empty).
 */
#include "platform/physics/collider_shapes.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <sstream>

#include "platform/physics/bullet_math.h"

namespace platform {

namespace {

// Below this (metres) a shape cannot be simulated: a collider scaled to nothing, for example
// an item that is still growing in.
constexpr float kSmallest = 1e-4f;
// Bullet keeps a collision margin around hulls; the hull is shrunk by as much so that the
// surface stays where the content put it.
constexpr float kHullMargin = 0.02f;
// Boxes keep their margin inside; thin boxes get a thinner one.
constexpr float kBoxMargin = 0.04f;

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Describe(const glm::vec3& v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

// A volume of 0 marks a hull that could not be measured; BuildHull refuses it.
struct HullMass {
  float volume = 0;
  btVector3 centroid{0, 0, 0};
};

// Volume and centroid from the hull's faces, as a fan of tetrahedra around an inner point.
HullMass MassOfHull(const btConvexHullComputer& hull) {
  HullMass out;
  const int n = hull.vertices.size();
  if (n < 4) return out;
  // The average of the vertices lies inside a convex hull, so the tetrahedra from it to the faces
  // fill the hull without overlapping and their volumes simply add up.
  btVector3 inner(0, 0, 0);
  for (int i = 0; i < n; ++i) inner += hull.vertices[i];
  inner /= static_cast<btScalar>(n);
  btVector3 weighted(0, 0, 0);
  btScalar total = 0;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btVector3& a = hull.vertices[first->getSourceVertex()];
    const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
    // Splits the face into triangles that share corner `a`. The last edge ends at `a` again and
    // adds a tetrahedron of zero volume, so it needs no special case.
    while (e != first) {
      const btVector3& b = hull.vertices[e->getSourceVertex()];
      const btVector3& c = hull.vertices[e->getTargetVertex()];
      // A sixth of the triple product is the tetrahedron's volume; `abs` makes the result
      // independent of the face's winding.
      const btScalar v = std::abs((a - inner).dot((b - inner).cross(c - inner))) / 6;
      total += v;
      // A tetrahedron's centroid is the mean of its four corners, weighted here by its volume.
      weighted += v * (inner + a + b + c) / 4;
      e = e->getNextEdgeOfFace();
    }
  }
  out.volume = static_cast<float>(total);
  out.centroid = total > 0 ? weighted / total : inner;
  return out;
}

std::optional<BuiltShape> BuildHull(const ColliderShape& desc, const glm::vec3& scale,
                                    std::string& why) {
  if (desc.points.size() < 4) {
    why = "a convex hull needs at least 4 points, got " + std::to_string(desc.points.size());
    return std::nullopt;
  }
  std::vector<btScalar> coords;
  coords.reserve(desc.points.size() * 3);
  // Starts inverted so that the first point sets both bounds.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& p : desc.points) {
    if (!Finite(p)) {
      why = "hull point " + Describe(p) + " is not a number";
      return std::nullopt;
    }
    // The signed scale is used, so a negative axis mirrors the hull; boxes, spheres and capsules
    // are symmetric and take the absolute scale.
    const glm::vec3 s = p * scale;
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
    coords.insert(coords.end(), {s.x, s.y, s.z});
  }
  const glm::vec3 extent = hi - lo;
  // This also catches good points flattened by the scale. With scale (1, 0, 1) the y extent is 0
  // and the failure is silent; with scale (1, 1, 1) the same extent means the points themselves
  // are flat, which is reported.
  if (extent.x < kSmallest || extent.y < kSmallest || extent.z < kSmallest) {
    const glm::vec3 s = glm::abs(scale);
    if (s.x < kSmallest || s.y < kSmallest || s.z < kSmallest) {
      why.clear();  // scaled to nothing, as an item growing in: no error
    } else {
      why = "hull points are flat (extent " + Describe(extent) + ")";
    }
    return std::nullopt;
  }
  const int count = static_cast<int>(desc.points.size());
  const int stride = 3 * sizeof(btScalar);
  // Volume and centroid come from the unshrunk hull, so the margin does not alter how mass is
  // spread.
  btConvexHullComputer full;
  full.compute(coords.data(), stride, count, 0, 0);
  const HullMass mass = MassOfHull(full);
  // The extent test looks along the axes only. Points on the tilted plane x = z can span 1 m on
  // each axis and still enclose nothing; they are stopped here.
  if (mass.volume <= kSmallest * kSmallest * kSmallest) {
    why = "hull has no volume";
    return std::nullopt;
  }
  // Shrunk by the margin, but never by more than a quarter of its thickness.
  btConvexHullComputer shrunk;
  const btScalar applied = shrunk.compute(coords.data(), stride, count, kHullMargin, 0.25f);
  // If shrinking leaves too few vertices for a solid, the full hull is used with a 1 mm margin.
  const btConvexHullComputer& used = shrunk.vertices.size() >= 4 ? shrunk : full;
  auto hull = std::make_unique<btConvexHullShape>();
  // Moves the centroid to the shape's origin; `out.offset` carries the shift so that the hull
  // stays in place. Passing false puts off the bounds update, which recalcLocalAabb then does once
  // for all points.
  for (int i = 0; i < used.vertices.size(); ++i)
    hull->addPoint(used.vertices[i] - mass.centroid, false);
  hull->recalcLocalAabb();
  hull->setMargin(&used == &shrunk ? std::max<btScalar>(applied, 0.001f) : 0.001f);
  BuiltShape out;
  out.shape = std::move(hull);
  out.offset = mass.centroid;
  out.volume = mass.volume;
  return out;
}

}  // namespace

// `why` is left untouched on success, so it means something only when nothing is returned.
std::optional<BuiltShape> BuildColliderShape(const ColliderShape& desc, const glm::vec3& scale,
                                             std::string& why) {
  if (!Finite(scale) || !Finite(desc.center)) {
    why = "scale " + Describe(scale) + " or centre " + Describe(desc.center) + " is not a number";
    return std::nullopt;
  }
  const glm::vec3 absScale = glm::abs(scale);
  BuiltShape out;
  // The centre follows the signed scale, so mirroring an object moves an off-centre collider to
  // the other side.
  out.offset = ToBt(desc.center * scale);
  switch (desc.type) {
    case ColliderShapeType::Box: {
      const glm::vec3 half = glm::abs(desc.size) * absScale * 0.5f;
      if (!Finite(desc.size) || desc.size.x <= 0 || desc.size.y <= 0 || desc.size.z <= 0) {
        why = "box size " + Describe(desc.size) + " must be positive";
        return std::nullopt;
      }
      if (half.x < kSmallest || half.y < kSmallest || half.z < kSmallest) {
        why.clear();  // scaled to nothing, as an item growing in: no error
        return std::nullopt;
      }
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      const float smallest = std::min({half.x, half.y, half.z});
      // A margin must stay well below the half-thickness. For a 1 x 0.1 x 1 box the smallest half
      // extent is 0.05, giving a margin of 0.01 instead of 0.04.
      box->setMargin(std::min(kBoxMargin, 0.2f * smallest));
      out.volume = 8 * half.x * half.y * half.z;
      out.shape = std::move(box);
      return out;
    }
    case ColliderShapeType::Sphere: {
      if (!std::isfinite(desc.radius) || desc.radius <= 0) {
        why = "sphere radius " + std::to_string(desc.radius) + " must be positive";
        return std::nullopt;
      }
      // A sphere cannot become an ellipsoid, so the largest axis scale sets its radius.
      const float r = desc.radius * std::max({absScale.x, absScale.y, absScale.z});
      if (r < kSmallest) {
        why.clear();  // scaled to nothing, as an item growing in: no error
        return std::nullopt;
      }
      out.volume = 4.0f / 3.0f * glm::pi<float>() * r * r * r;
      out.shape = std::make_unique<btSphereShape>(r);
      return out;
    }
    case ColliderShapeType::Capsule: {
      if (desc.direction < 0 || desc.direction > 2) {
        why = "capsule direction " + std::to_string(desc.direction) + " must be 0, 1 or 2";
        return std::nullopt;
      }
      if (!std::isfinite(desc.radius) || desc.radius <= 0 || !std::isfinite(desc.height) ||
          desc.height < 0) {
        why = "capsule radius " + std::to_string(desc.radius) + " and height " +
              std::to_string(desc.height) + " must be positive";
        return std::nullopt;
      }
      const int axis = desc.direction;
      // The two axes across the capsule, with wrap-around: for axis 1 these are 2 and 0.
      const float across = std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
      const float r = desc.radius * across;
      // Bullet wants the length between the cap centres, not end to end. Radius 0.5 and height 2
      // along Y at scale (1, 2, 3) give r = 1.5 and a cylinder of 4 - 3 = 1. A height below twice
      // the radius clamps to 0, which leaves a ball.
      const float cylinder = std::max(0.0f, desc.height * absScale[axis] - 2 * r);
      if (r < kSmallest) {
        why.clear();  // scaled to nothing, as an item growing in: no error
        return std::nullopt;
      }
      out.volume = glm::pi<float>() * r * r * (cylinder + 4.0f / 3.0f * r);
      if (axis == 0) {
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 1) {
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      return out;
    }
    case ColliderShapeType::ConvexHull: {
      auto hull = BuildHull(desc, scale, why);
      // The hull's offset so far is its centroid; the scaled centre is added on top.
      if (hull) hull->offset += out.offset;
      return hull;
    }
  }
  why = "unknown shape type";
  return std::nullopt;
}

btVector3 ClosestPointOnShape(const btCollisionShape& shape, const btTransform& world,
                              const btVector3& point) {
  // The box, sphere and capsule cases work in the shape's own frame, where it is centred on the
  // origin and aligned to the axes.
  const btVector3 local = world.invXform(point);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      btVector3 clamped = local;
      for (int i = 0; i < 3; ++i) clamped[i] = std::clamp(local[i], -half[i], half[i]);
      return world(clamped);
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
      const btScalar d = local.length();
      // Returning early when inside also avoids dividing by zero for a point at the exact centre.
      return d <= r ? point : world(local * (r / d));
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      btVector3 onSegment(0, 0, 0);
      // Finds the nearest point on the segment between the cap centres; from there the capsule
      // behaves like a sphere around that point.
      onSegment[axis] = std::clamp(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      const btVector3 d = local - onSegment;
      const btScalar r = capsule.getRadius();
      return d.length() <= r ? point : world(onSegment + d * (r / d.length()));
    }
    default: {
      if (!shape.isConvex()) return point;
      btGjkEpaSolver2::sResults result;
      const btScalar distance = btGjkEpaSolver2::SignedDistance(
          point, 0, static_cast<const btConvexShape*>(&shape), world, result);
      // Within the margin layer the solver can still report separation from the bare hull, with a
      // distance of 0 or less; such a point counts as inside.
      if (result.status != btGjkEpaSolver2::sResults::Separated || distance <= 0) return point;
      return result.witnesses[0];
    }
  }
}

}  // namespace platform
