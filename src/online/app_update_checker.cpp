/*
 * Compares the app's version with the entry read from the online board and offers the download
 * page when the board's number is higher. Awake copies the download URL and board code from the
 * settings; Start or a caller then runs CheckVerson, which starts CheckRoutine as a coroutine.
 * isChecking stays up for the whole run and keeps a second one from starting. The dialog's
 * callbacks lead to OpenDownloadPage, or for importance 3 to ForceUpdate, which shows the dialog
 * again after each confirmation.
 */
#include "online/app_update_checker.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "game/game_control.h"
#include "online/dreamlo_manager.h"
#include "online/online_settings.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::Log;

namespace {

// A text without `what` is left as it is, so a translation that lacks the placeholder is still
// shown, only without the version.
void ReplaceFirst(std::string& text, std::string_view what, const std::string& with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

void AppUpdateChecker::Awake() {
  const OnlineSettings& settings = OnlineSettings::Current();
  downloadUrl = settings.downloadBaseUrl;
  publicCode = settings.versionPublicCode;
}

void AppUpdateChecker::Start() {
  if (isAutoCheck) CheckVerson();
}

void AppUpdateChecker::CheckVerson() {
  if (isChecking) return;
  if (!OnlineSettings::UrlSet("version check", OnlineSettings::Current().dreamloBaseUrl)) return;
  if (publicCode.empty()) return;
  // Raised only after the tests above, because CheckRoutine is what lowers it again.
  isChecking = true;
  StartRoutine(CheckRoutine());
}

// 124 gives 124 / 100 = 1, 24 / 10 = 2 and 124 % 10 = 4, so "1.2.4". Only the first part can have
// several digits: 1240 gives "12.4.0".
std::string AppUpdateChecker::GetVersonString(int netVerson) {
  return std::to_string(netVerson / 100) + "." + std::to_string(netVerson % 100 / 10) + "." +
         std::to_string(netVerson % 10);
}

std::optional<int> AppUpdateChecker::VersionNumber(std::string_view versionText) {
  std::string digits;
  for (char c : versionText) {
    if (c == '.') continue;
    // isdigit is undefined for negative values, which a plain char may hold for non-ASCII bytes;
    // hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Also refuses a digit string too large for int, which from_chars reports as an error.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

std::string AppUpdateChecker::UpdateMessage(int importance, const std::string& version) {
  const char* source = nullptr;
  switch (importance) {
    case 0:
      source = "有新版本({0})，是否更新？";
      break;
    case 1:
      source = "有紧急更新({0})，是否更新？";
      break;
    case 2:
      source = "有重大版本更新({0})，是否更新？";
      break;
    case 3:
      source = "有必须更新的版本({0})，不更新将无法进入游戏。";
      break;
    default:
      // This text has no placeholder, so the version goes in front of it.
      return "(" + version + ")" + GameControl::GetTranslation("有新版本，是否更新？");
  }
  std::string message = GameControl::GetTranslation(source);
  ReplaceFirst(message, "{0}", version);
  return message;
}

std::string AppUpdateChecker::DownloadPageUrl(const std::string& downloadUrl,
                                              std::string_view path) {
  std::string url = downloadUrl;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    // Encoding the path whole would also encode its slashes, so "a/b c" is handled as "a" and "b
    // c". For the last segment slash is npos, and substr cuts the huge length down to what is
    // left.
    url += platform::EscapeURL(path.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
}

// Each exit lowers isChecking; a path that forgot to would make later calls of CheckVerson return
// at once.
platform::Routine AppUpdateChecker::CheckRoutine() {
  auto request = DreamloManager::SendWebRequestByName(engine(), publicCode, appName);
  co_await request;
  if (!request->success()) {
    Log::Error("Update Error: ", request->error());
    isChecking = false;
    co_return;
  }
  const std::string& answer = request->body();
  // A blank answer ends quietly here, since GetFirstDataFromRequest gives the same nullopt for it
  // as for an unreadable one.
  if (answer.find_first_not_of(" \t\r\n") == std::string::npos) {
    isChecking = false;
    co_return;
  }
  auto entry = DreamloManager::GetFirstDataFromRequest(answer, DataType::Pipe);
  if (!entry) {
    Log::Error("Update Error: the version entry cannot be read");
    isChecking = false;
    co_return;
  }
  // The board's general fields carry the version data: score is the version code, seconds the
  // importance and text the path.
  const NetVersonData data{entry->score, entry->seconds, entry->text};
  const auto own =
      VersionNumber(appVersion.empty() ? platform::Application::version() : appVersion);
  if (!own) {
    Log::Error("Update Error: the app's version text is not a version; no update is offered");
    isChecking = false;
    co_return;
  }
  if (data.verson <= *own) {
    Log::Info("没有新版本");
    isChecking = false;
    co_return;
  }
  Log::Info("获取到新版本");
  const std::string message = UpdateMessage(data.importance, GetVersonString(data.verson));
  // The callbacks run later, when this component may be gone, so they hold a Ref and test it.
  platform::Ref<AppUpdateChecker> self(this);
  const std::string path = data.path;
  if (UiManager* ui = UiManager::Instance.get()) {
    if (data.importance == 3) {
      ui->ShowTips(
          message, true,
          [self, path, message] {
            if (self) self->ForceUpdate(path, message);
          },
          [self] {
            if (self) self->Quit();
          });
    } else {
      ui->ShowTips(message, true, [self, path] {
        if (self) self->OpenDownloadPage(path);
      });
    }
  }
  isChecking = false;
}

void AppUpdateChecker::OpenDownloadPage(const std::string& path) {
  const std::string url = DownloadPageUrl(downloadUrl, path);
  auto* app = engine().GetSubsystem<platform::Application>();
  if (!app || !app->OpenURL(url)) Log::Error("the download page could not be opened: ", url);
}

void AppUpdateChecker::ForceUpdate(const std::string& path, const std::string& message) {
  GameControl::GamePause("ForceUpdate");
  OpenDownloadPage(path);
  if (UiManager* ui = UiManager::Instance.get()) {
    platform::Ref<AppUpdateChecker> self(this);
    ui->ShowTips(
        message, true,
        [self, path, message] {
          if (self) self->ForceUpdate(path, message);
        },
        [self] {
          if (self) self->Quit();
        });
  }
}

void AppUpdateChecker::Quit() {
  if (auto* app = engine().GetSubsystem<platform::Application>()) app->Quit();
}

void AppUpdateChecker::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("appName", appName);
  v.Field("isAutoCheck", isAutoCheck);
}

}  // namespace velloran
