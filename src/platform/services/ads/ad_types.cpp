/*
 * Maps each ad error code to a fixed string literal, so the caller frees nothing; a value outside
 * the enum, such as 0, gives "?".
 */
#include "platform/services/ads/ad_types.h"

namespace platform {

const char* ToString(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NotInitialized:
      return "NotInitialized";
    case AdErrorCode::NotReady:
      return "NotReady";
    case AdErrorCode::ForcedFailure:
      return "ForcedFailure";
    case AdErrorCode::InvalidArgument:
      return "InvalidArgument";
    case AdErrorCode::AlreadyShowing:
      return "AlreadyShowing";
  }
  return "?";
}

}  // namespace platform
