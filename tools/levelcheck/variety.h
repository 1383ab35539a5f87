#pragma once
// How alike two levels are: the share of their pieces that stand at the same place with the same
// size, read from the level assets. Two levels sharing most of their pile are one puzzle twice.
#include <string>
#include <vector>

namespace velloran::levelcheck {

/// One authored item of a level's pile (scenery and the cat are not pieces).
struct Piece {
  std::string prefab;
  float position[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
};

/// Pieces match when they are built from the same prefab, no scale axis differs by more than
/// kSameScale and their positions are at most kSamePlace apart (metres).
inline constexpr float kSameScale = 0.05f;
inline constexpr float kSamePlace = 0.10f;
/// No two levels may share more than this share of the smaller one's pieces.
inline constexpr double kMostShared = 0.5;

/// The pieces of a level asset's JSON text: its direct children built from "Prefabs/Items/...".
/// False with `why` when the text is not a level tree.
bool ReadPieces(const std::string& text, std::vector<Piece>& pieces, std::string* why);

/// Pieces of `a` matched one to one with pieces of `b`, as a share of the smaller pile (0 when
/// either is empty).
double SharedShare(const std::vector<Piece>& a, const std::vector<Piece>& b);

struct LevelPair {
  int a = 0, b = 0;
  int matched = 0;
  double share = 0;
};

/// Every pair of the levels `levels` (their pieces by index), most alike first.
std::vector<LevelPair> MostAlike(const std::vector<std::vector<Piece>>& levels);

}  // namespace velloran::levelcheck
