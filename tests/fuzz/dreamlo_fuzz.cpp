// Feeds arbitrary answers to both leaderboard readers and to the date parser. Besides not
// crashing, what a reader accepts must survive being written back in the pipe form and read
// again unchanged, and the request-level reading must agree with the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/dreamlo_manager.h"
#include "platform/core/log.h"
#include "platform/net/http.h"

namespace {

using velloran::DataType;
using velloran::DreamloData;
using velloran::DreamloDateTime;
using velloran::DreamloManager;

void CheckRewrite(const std::vector<DreamloData>& entries) {
  std::string pipe;
  for (const auto& e : entries) {
    pipe += platform::EscapeURL(e.name) + "|" + std::to_string(e.score) + "|" +
            std::to_string(e.seconds) + "|" + platform::EscapeURL(e.text) + "|" +
            e.addTime.ToString() + "\n";
  }
  const auto again = DreamloManager::PipeDataToDreamloData(pipe);
  if (!again || *again != entries) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Unreadable input is the common case here; its error lines would drown the fuzzer's output.
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const DataType type : {DataType::Pipe, DataType::Json}) {
    std::string error;
    const auto entries = type == DataType::Pipe
                             ? DreamloManager::PipeDataToDreamloData(text, &error)
                             : DreamloManager::JsonDataToDreamloData(text, &error);
    if (entries) {
      CheckRewrite(*entries);
    } else if (error.empty()) {
      __builtin_trap();  // a refusal always says why
    }
    const auto all = DreamloManager::GetAllDataFromRequest(text, type);
    if (all.has_value() != (entries && !entries->empty())) __builtin_trap();
  }

  if (const auto date = DreamloDateTime::Parse(text)) {
    if (DreamloDateTime::Parse(date->ToString()) != date) __builtin_trap();
  }
  return 0;
}
