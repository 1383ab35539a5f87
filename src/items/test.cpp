/*
 * Reapplies the chosen edge placements and anchors to one rectangle every frame, so a value
 * changed while the scene runs shows on the next Update. Each flag switches its own call, and with
 * no flag set the rectangle is left alone.
 */
#include "items/test.h"

namespace velloran {

void Test::Update() {
  if (!rectTrans) return;
  using Edge = platform::RectTransform::Edge;
  // With `left1` 20 and `left2` 100 the rectangle starts 20 in from the parent's left edge and is
  // 100 wide.
  if (isLeft) rectTrans->SetInsetAndSizeFromParentEdge(Edge::Left, left1, left2);
  if (isTop) rectTrans->SetInsetAndSizeFromParentEdge(Edge::Top, top1, top2);
  if (isRight) rectTrans->SetInsetAndSizeFromParentEdge(Edge::Right, right1, right2);
  if (isBottom) rectTrans->SetInsetAndSizeFromParentEdge(Edge::Bottom, bottom1, bottom2);
  // Comes last, so the edge calls above cannot replace these anchors within the frame.
  if (isArchor) rectTrans->SetAnchors(anchorMin, anchorMax);
}

void Test::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("rectTrans", rectTrans);
  v.Field("isLeft", isLeft);
  v.Field("left1", left1);
  v.Field("left2", left2);
  v.Field("isTop", isTop);
  v.Field("top1", top1);
  v.Field("top2", top2);
  v.Field("isRight", isRight);
  v.Field("right1", right1);
  v.Field("right2", right2);
  v.Field("isBottom", isBottom);
  v.Field("bottom1", bottom1);
  v.Field("bottom2", bottom2);
  v.Field("isArchor", isArchor);
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
}

}  // namespace velloran
