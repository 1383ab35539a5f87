#pragma once
// Tells the player about a newer version of the app, read from the version board, and offers its
// download page; a compulsory update blocks the game behind its dialog.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/time/routine.h"

namespace velloran {

/// The version entry as read from the board.
struct NetVersonData {
  int verson = 0;      ///< three-digit code, 124 for 1.2.4
  int importance = 0;  ///< 0 ordinary, 1 urgent, 2 major, 3 compulsory
  std::string path;    ///< the download page below the download site
};

class AppUpdateChecker final : public platform::Behaviour {
 public:
  std::string appName = "Velloran";
  bool isAutoCheck = true;
  bool isChecking = false;
  /// Set from the online settings at creation; tests may change them.
  std::string downloadUrl;
  std::string publicCode;
  /// The app's own version text; empty takes the build's.
  std::string appVersion;

  void Awake() override;
  void Start() override;
  void CheckVerson();

  static std::string GetVersonString(int netVerson);
  /// The version text with its dots removed, as a number; nullopt unless it is digits and dots
  /// with at least one digit (a text that is not a version never forces an update).
  static std::optional<int> VersionNumber(std::string_view versionText);
  /// The dialog text for an entry's importance, translated, with the version filled in.
  static std::string UpdateMessage(int importance, const std::string& version);
  /// `downloadUrl` followed by `path`, each of its segments percent-encoded ('/' kept).
  static std::string DownloadPageUrl(const std::string& downloadUrl, std::string_view path);

  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine CheckRoutine();
  void OpenDownloadPage(const std::string& path);
  void ForceUpdate(const std::string& path, const std::string& message);
  void Quit();
};

}  // namespace velloran
