/*
 * Parses level JSON into lists of pieces and ranks pairs of levels by how much of the smaller list
 * reappears in the other. ReadPieces filters and validates one level's text; MostAlike then takes
 * the lists by index and scores each pair through Matched and SharedShare, with Same deciding
 * whether two pieces agree. Nothing is kept between calls.
 */
#include "variety.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace velloran::levelcheck {

namespace {

// A missing key succeeds and leaves `out` untouched, so Piece's defaults stand: position 0, scale
// 1. On failure `out` may be partly overwritten.
bool ReadVector(const nlohmann::json& node, const char* key, float (&out)[3]) {
  const auto found = node.find(key);
  if (found == node.end()) return true;
  if (!found->is_array() || found->size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!(*found)[i].is_number()) return false;
    out[i] = (*found)[i].get<float>();
  }
  return true;
}

bool Same(const Piece& a, const Piece& b) {
  if (a.prefab != b.prefab) return false;
  float distance = 0;
  for (int i = 0; i < 3; ++i) {
    // The 1e-5 slack keeps a difference right at the limit from failing through float rounding.
    if (std::fabs(a.scale[i] - b.scale[i]) > kSameScale + 1e-5f) return false;
    distance += (a.position[i] - b.position[i]) * (a.position[i] - b.position[i]);
  }
  return std::sqrt(distance) <= kSamePlace + 1e-5f;
}

int Matched(const std::vector<Piece>& a, const std::vector<Piece>& b) {
  // Greedy one-to-one: a piece stands in one place, so it answers one piece of the other level.
  std::vector<bool> used(b.size(), false);
  int matched = 0;
  for (const Piece& piece : a) {
    // Takes the first free match in `b`'s order, not the nearest one.
    for (size_t j = 0; j < b.size(); ++j) {
      if (!used[j] && Same(piece, b[j])) {
        used[j] = true;
        ++matched;
        break;
      }
    }
  }
  return matched;
}

}  // namespace

bool ReadPieces(const std::string& text, std::vector<Piece>& pieces, std::string* why) {
  // With exceptions off, malformed text yields a discarded value, tested below before any lookup.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("children") ||
      !doc["children"].is_array()) {
    if (why) *why = "not a level tree (an object with a list of children)";
    return false;
  }
  // Collected apart so that a bad piece midway leaves the caller's `pieces` unchanged.
  std::vector<Piece> read;
  for (const nlohmann::json& child : doc["children"]) {
    if (!child.is_object()) continue;
    const std::string prefab = child.value("prefab", "");
    // Searching backwards from position 0 makes this a prefix test.
    if (prefab.rfind("Prefabs/Items/", 0) != 0) continue;
    Piece piece;
    piece.prefab = prefab;
    const nlohmann::json transform = child.value("transform", nlohmann::json::object());
    if (!ReadVector(transform, "position", piece.position) ||
        !ReadVector(transform, "scale", piece.scale)) {
      if (why)
        *why = "piece '" + child.value("name", "") + "': position and scale must be three numbers";
      return false;
    }
    read.push_back(piece);
  }
  pieces = std::move(read);
  return true;
}

double SharedShare(const std::vector<Piece>& a, const std::vector<Piece>& b) {
  const size_t smaller = std::min(a.size(), b.size());
  // Piles of 4 and 10 with 3 matches give 3/4 = 0.75.
  return smaller == 0 ? 0 : static_cast<double>(Matched(a, b)) / static_cast<double>(smaller);
}

std::vector<LevelPair> MostAlike(const std::vector<std::vector<Piece>>& levels) {
  std::vector<LevelPair> pairs;
  for (size_t a = 0; a < levels.size(); ++a) {
    for (size_t b = a + 1; b < levels.size(); ++b) {
      LevelPair pair;
      pair.a = static_cast<int>(a);
      pair.b = static_cast<int>(b);
      pair.matched = Matched(levels[a], levels[b]);
      pair.share = SharedShare(levels[a], levels[b]);
      pairs.push_back(pair);
    }
  }
  // Stable, so equal shares stay in index order: (0,1), (0,2), (1,2).
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const LevelPair& x, const LevelPair& y) { return x.share > y.share; });
  return pairs;
}

}  // namespace velloran::levelcheck
