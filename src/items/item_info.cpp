#include "items/item_info.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/game_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace velloran {

using platform::Log;

const std::string ItemInfo::key = "ItemInfo";
std::vector<int> ItemInfo::guideIndex;
std::map<int, int> ItemInfo::itemGuide = ItemInfo::DefaultItemGuide();

namespace {

/// Far more than the seen list of every guide takes.
constexpr std::size_t kMaxStoredListBytes = 1024;

platform::PrefsStore* ControllerPrefs(const char* what) {
  if (GameControl* control = GameControl::Instance.get()) return &control->engine().prefs();
  Log::Warning("ItemInfo::", what, ": no controller, so no preference store; skipped");
  return nullptr;
}

}  // namespace

std::map<int, int> ItemInfo::DefaultItemGuide() {
  return {{0, 0}, {32, 1}, {36, 2}, {42, 3}, {43, 4}, {45, 5}, {51, 6}, {54, 7}, {60, 8}};
}

bool ItemInfo::HasGuide(int levelIndex) {
  return itemGuide.contains(levelIndex);
}

void ItemInfo::SaveGuideIndex(platform::PrefsStore& prefs) {
  prefs.SetString(key, nlohmann::json(guideIndex).dump());
}

void ItemInfo::LoadGuideIndex(platform::PrefsStore& prefs) {
  // Absent, or stored with another type (the store says so once): nothing seen yet.
  const std::string stored = prefs.GetString(key);
  if (stored.empty()) return;
  // The game writes one short number per guide; a far longer text is damaged and not parsed.
  const nlohmann::json parsed = stored.size() <= kMaxStoredListBytes
                                    ? nlohmann::json::parse(stored, nullptr, false)
                                    : nlohmann::json();
  const bool valid = parsed.is_array() && std::all_of(parsed.begin(), parsed.end(), [](auto& e) {
                       return e.is_number_integer();
                     });
  if (!valid) {
    // Keep what is known rather than forget every entry the player has seen.
    Log::Error("ItemInfo: the stored seen list (", stored.size(),
               " bytes) is not a list of integers; ignored");
    return;
  }
  guideIndex = parsed.get<std::vector<int>>();
}

// Appends without looking for duplicates, so callers test guideIndex first, as
// GameItemRoot::Release does. The whole list is rewritten each time.
void ItemInfo::AddGuideIndexAndSave(int index, platform::PrefsStore& prefs) {
  guideIndex.push_back(index);
  SaveGuideIndex(prefs);
}

void ItemInfo::SaveGuideIndex() {
  if (auto* prefs = ControllerPrefs("SaveGuideIndex")) SaveGuideIndex(*prefs);
}

void ItemInfo::LoadGuideIndex() {
  if (auto* prefs = ControllerPrefs("LoadGuideIndex")) LoadGuideIndex(*prefs);
}

// The entry joins the list in memory even when there is no controller; only the save is skipped
// then.
void ItemInfo::AddGuideIndexAndSave(int index) {
  guideIndex.push_back(index);
  SaveGuideIndex();
}

void ItemInfo::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("itemName", itemName);
  v.Field("des", des);
}

}  // namespace velloran
