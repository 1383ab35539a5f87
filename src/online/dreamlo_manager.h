#pragma once
// Client of the online leaderboard service: builds the URLs of the three calls the game makes and
// reads the service's answers. Every request is a plain GET; either build the URL here and send
// it with platform::Http::Get(engine, url), or let the Send* helpers do both.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/dreamlo_data.h"

namespace platform {
class Engine;
class HttpRequest;
}  // namespace platform

namespace velloran {

class DreamloManager {
 public:
  DreamloManager() = delete;

  /// The service's base URL for boards; a board code is appended to it directly. Set once at
  /// start-up from the settings ("dreamlo.baseUrl"); a missing trailing slash is added; empty
  /// switches the service off (the callers send nothing). Main thread only. Defaults to the local
  /// dev server, "http://127.0.0.1:8420/lb/".
  static void SetUrl(std::string url);
  static const std::string& url();

  /// URL of a board read: url + publicCode + "/pipe" or "/json". nullopt for any other DataType.
  static std::optional<std::string> GetPublicWebRequest(std::string_view publicCode,
                                                        DataType dataType);
  /// URL that writes an entry: url + privateCode + "/add/" + name + "/" + score + "/0/" + text,
  /// name and text URL-escaped. The seconds value is always 0.
  static std::string GetPrivateWebRequest(std::string_view privateCode, std::string_view name,
                                          int32_t score, std::string_view text);
  /// URL that reads one entry in the pipe format: url + publicCode + "/pipe-get/" + name escaped.
  static std::string GetWebRequestByName(std::string_view publicCode, std::string_view name);

  /// The same three requests, sent through the engine's HTTP client (main thread only). The
  /// board read gives nullptr for an unknown DataType, as nothing is sent.
  static std::shared_ptr<platform::HttpRequest> SendPublicWebRequest(platform::Engine& engine,
                                                                     std::string_view publicCode,
                                                                     DataType dataType);
  static std::shared_ptr<platform::HttpRequest> SendPrivateWebRequest(platform::Engine& engine,
                                                                      std::string_view privateCode,
                                                                      std::string_view name,
                                                                      int32_t score,
                                                                      std::string_view text);
  static std::shared_ptr<platform::HttpRequest> SendWebRequestByName(platform::Engine& engine,
                                                                     std::string_view publicCode,
                                                                     std::string_view name);

  /// Reads an answer in the given format. nullopt when the board is empty, the answer blank or
  /// unreadable (one error line "GetAllDataFromRequest Error: ..." is logged for the latter) or
  /// the DataType unknown; never an empty list. Entries that cannot be read are left out of a
  /// board with readable ones, with one warning line giving their count and the first reason.
  static std::optional<std::vector<DreamloData>> GetAllDataFromRequest(std::string_view requestText,
                                                                       DataType dataType);
  /// The first entry of GetAllDataFromRequest, or nullopt when it has none.
  static std::optional<DreamloData> GetFirstDataFromRequest(std::string_view requestText,
                                                            DataType dataType);

  /// The two readers. An empty list for a board without entries. An entry (a line, an element)
  /// that cannot be read is left out and counted in `skipped`, its reason (the first one's) in
  /// `error`; the board's other entries are kept. nullopt, with the reason in `error`, when the
  /// answer's frame cannot be read or it holds entries and none of them reads. They log nothing.
  static std::optional<std::vector<DreamloData>> PipeDataToDreamloData(
      std::string_view pipeData, std::string* error = nullptr, std::size_t* skipped = nullptr);
  static std::optional<std::vector<DreamloData>> JsonDataToDreamloData(
      std::string_view jsonData, std::string* error = nullptr, std::size_t* skipped = nullptr);
};

}  // namespace velloran
