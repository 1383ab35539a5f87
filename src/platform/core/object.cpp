/*
 * Numbers objects from an atomic counter, so parallel construction yields distinct ids.
 */
#include "platform/core/object.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)) {}

}  // namespace platform
