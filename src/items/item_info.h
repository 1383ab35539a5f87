#pragma once
// An encyclopedia entry, and the guide table that says which level introduces which entry.
#include <map>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace platform {
class PrefsStore;
}

namespace velloran {

/// Carried by each encyclopedia entry asset. The process-wide members are the guide table and
/// the list of entries already introduced, kept in the preference store under "ItemInfo" as a
/// JSON array ("[0,3]").
class ItemInfo final : public platform::Behaviour {
 public:
  /// The entry's name and description as source texts (shown through the translation lookup).
  std::string itemName;
  std::string des;

  /// The entries already introduced, in the order they were introduced.
  static std::vector<int> guideIndex;
  /// Level index to the entry index that level introduces.
  static std::map<int, int> itemGuide;

  static bool HasGuide(int levelIndex);
  /// Writes the seen list to the store.
  static void SaveGuideIndex(platform::PrefsStore& prefs);
  /// Replaces the seen list by the stored one when there is one; a stored value that is not a
  /// JSON array of integers is logged and leaves the list as it was.
  static void LoadGuideIndex(platform::PrefsStore& prefs);
  static void AddGuideIndexAndSave(int index, platform::PrefsStore& prefs);
  /// The same, on the store of the controller in play (logged and skipped without one).
  static void SaveGuideIndex();
  static void LoadGuideIndex();
  static void AddGuideIndexAndSave(int index);

  /// The table as the game ships it.
  static std::map<int, int> DefaultItemGuide();

  void Fields(platform::FieldVisitor& v) override;

 private:
  static const std::string key;
};

}  // namespace velloran
