#pragma once
// One entry of a leaderboard on the online service, and the two text formats it answers in.
#include <cstdint>
#include <string>

#include "online/dreamlo_date_time.h"

namespace velloran {

/// The answer format of a board read.
enum class DataType : int {
  Pipe = 0,  ///< one entry a line, fields separated by '|'
  Json = 1,
};

struct DreamloData {
  std::string name;  ///< the entry's key within its board, already URL-unescaped
  int32_t score = 0;
  int32_t seconds = 0;
  std::string text;  ///< free text, already URL-unescaped
  DreamloDateTime addTime;

  bool operator==(const DreamloData&) const = default;
};

}  // namespace velloran
