#pragma once
// How big a level's items are drawn: the thumb's view of a pile.
#include <string>

namespace velloran::levelcheck {

/// Prints, for each level and each page of levels, the counted item drawn smallest at the first
/// camera angle on the headless 720 x 1280 screen (its on-screen box in pixels), seen from the
/// scene's own camera placement and from the level's framing. The exit status: 0.
int PrintItemSizes(const std::string& contentDir);

}  // namespace velloran::levelcheck
