#pragma once

namespace platform {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InBack };

/// Maps progress t in [0, 1] through the curve. OutBack / InBack overshoot by the standard 1.70158.
float Evaluate(Ease ease, float t);

}  // namespace platform
