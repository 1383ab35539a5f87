// The encyclopedia panel: one entry at a time, its model, name and description; entries not
// yet introduced are shown covered and unnamed.
#include <algorithm>
#include <string>

#include "game/game_control.h"
#include "game/ref_helpers.h"
#include "items/item_info.h"
#include "platform/assets/assets.h"
#include "platform/assets/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

// The one cover of an unseen entry: a flat grey silhouette, no glow, no texture.
constexpr glm::vec4 kUnknowColor{0.56f, 0.55f, 0.6f, 1.0f};

// The index is an entry's position in itemInfoObjs, so the order of the loaded entries has to
// match the numbers kept in guideIndex.
bool IsSeen(int index) {
  return std::find(ItemInfo::guideIndex.begin(), ItemInfo::guideIndex.end(), index) !=
         ItemInfo::guideIndex.end();
}

// Changes the model just instantiated for the panel. The texture is cleared along with the colour,
// since a tint alone would still let the entry's surface pattern show.
void CoverWithUnknow(GameObject& model) {
  for (auto* renderer : model.GetComponentsInChildren<platform::MeshRenderer>(true)) {
    renderer->color = kUnknowColor;
    renderer->emission = 0;
    renderer->texture.clear();
  }
  for (auto* particles : model.GetComponentsInChildren<platform::ParticleBurst>(true))
    particles->gameObject().SetActive(false);
}

// Returns null, after logging, when the panel, the child or its Text is missing; callers must test
// the result.
platform::Text* PanelText(const UiManager& ui, const char* name) {
  GameObject* child = ui.ItemInfoPanel ? ui.ItemInfoPanel->Find(name) : nullptr;
  auto* text = child ? child->GetComponent<platform::Text>() : nullptr;
  if (!text) Log::Error("encyclopedia: ItemInfoPanel has no text '", name, "'");
  return text;
}

void SetPanelChildActive(const UiManager& ui, const char* name, bool active) {
  GameObject* child = ui.ItemInfoPanel ? ui.ItemInfoPanel->Find(name) : nullptr;
  if (!child) {
    Log::Error("encyclopedia: ItemInfoPanel has no '", name, "'");
    return;
  }
  child->SetActive(active);
}

}  // namespace

// Replaces the model on show with the entry at curItemInfoIndex. Callers set the index first and
// call RefreshItemInfoPanel afterwards, because the texts are taken from the curItemInfo found
// here.
void GameControl::SetItemInfoObj() {
  // Cleared before any early return, so a failed call leaves no pointer to the previous model and
  // the panel's texts come out empty.
  curItemInfo = nullptr;
  if (!itemInfoRoot) {
    Log::Error("encyclopedia: itemInfoRoot is not set; no model shown");
    return;
  }
  ClearAllChildren(*itemInfoRoot);
  // The folder is loaded on first use and kept. If it came back empty, the next call tries again.
  if (itemInfoObjs.empty()) {
    itemInfoObjs = engine().assets().LoadAll("ItemInfo");
    if (itemInfoObjs.empty()) Log::Error("encyclopedia: the folder 'ItemInfo' has no entry");
  }
  const int count = static_cast<int>(itemInfoObjs.size());
  if (curItemInfoIndex < 0 || curItemInfoIndex >= count) {
    // A short entry folder is a content error; show an empty page rather than read past it.
    Log::Error("encyclopedia: entry ", curItemInfoIndex, " asked for, but there are ", count);
    return;
  }
  GameObject* model = scene().Instantiate(*itemInfoObjs[curItemInfoIndex], itemInfoRoot.get());
  if (!model) return;
  model->transform().SetLocalPosition(glm::vec3(0));
  if (auto* info = model->GetComponent<ItemInfo>()) {
    curItemInfo = info;
  } else {
    // The model stays on show in this case, but with curItemInfo null its name and description are
    // blank.
    Log::Error("encyclopedia: entry ", curItemInfoIndex, " ('", model->name, "') has no ItemInfo");
  }
  // Hides only the looks; RefreshItemInfoPanel hides the name with the same IsSeen test, and the
  // two must agree or an entry is half revealed.
  if (!IsSeen(curItemInfoIndex)) CoverWithUnknow(*model);
}

void GameControl::RefreshItemInfoPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  platform::Text* name = PanelText(*ui, "ItemName");
  platform::Text* des = PanelText(*ui, "ItemDes");
  std::string nameText, desText;
  if (curItemInfo) {
    if (IsSeen(curItemInfoIndex)) {
      nameText = GetTranslation(curItemInfo->itemName);
      desText = GetTranslation(curItemInfo->des);
    } else {
      nameText = "???";
    }
  }
  if (name) name->text = nameText;
  if (des) des->text = desText;
}

// Opens from the main screen at the first entry. isGamingItemInfo is set to false so that closing
// brings back StartPanel and leaves the level timer alone.
void GameControl::OpenItemInfoPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) {
    Log::Error("encyclopedia: no UiManager; not opened");
    return;
  }
  curItemInfoIndex = 0;
  isGamingItemInfo = false;
  SetItemInfoObj();
  SetActiveIfSet(itemInfoCamera, true);
  if (ui->ItemInfoPanel) UiManager::PanelGroupOn(*ui->ItemInfoPanel);
  if (ui->StartPanel) UiManager::PanelGroupOff(*ui->StartPanel);
  RefreshItemInfoPanel();
  SetPanelChildActive(*ui, "Default", true);
  SetPanelChildActive(*ui, "Gaming", false);
}

void GameControl::OpenGamingItemInfoPanel(int itemInfoIndex) {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) {
    Log::Error("encyclopedia: no UiManager; not opened, the level timer starts");
    // The timer is normally started by CloseItemInfoPanel. With no panel to close, that would not
    // happen, so it is started here.
    SetGameStartTime();
    return;
  }
  // Must come before SetItemInfoObj, which asks IsSeen whether to cover the model.
  ItemInfo::LoadGuideIndex(engine().prefs());
  isGamingItemInfo = true;
  curItemInfoIndex = itemInfoIndex;
  SetItemInfoObj();
  SetActiveIfSet(itemInfoCamera, true);
  if (ui->ItemInfoPanel) UiManager::PanelGroupOn(*ui->ItemInfoPanel);
  if (ui->GamePanel) UiManager::PanelGroupOff(*ui->GamePanel);
  SetPanelChildActive(*ui, "Default", false);
  SetPanelChildActive(*ui, "Gaming", true);
  RefreshItemInfoPanel();
}

// Undoes either way of opening. isGamingItemInfo picks the panel to bring back, and after a
// level's introduction the level timer starts only now, so reading time is not counted.
void GameControl::CloseItemInfoPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->ItemInfoPanel) UiManager::PanelGroupOff(*ui->ItemInfoPanel);
  SetActiveIfSet(itemInfoCamera, false);
  if (isGamingItemInfo) {
    if (ui && ui->GamePanel) UiManager::PanelGroupOn(*ui->GamePanel);
    isGamingItemInfo = false;
    SetGameStartTime();
  } else if (ui && ui->StartPanel) {
    UiManager::PanelGroupOn(*ui->StartPanel);
  }
  if (itemInfoRoot) ClearAllChildren(*itemInfoRoot);
  // The ItemInfo belongs to the model just cleared, so the pointer must not outlive it.
  curItemInfo = nullptr;
}

void GameControl::LastItemInfo() {
  const int count = static_cast<int>(itemInfoObjs.size());
  if (count == 0) return;  // nothing loaded: nothing to browse
  // Steps back and wraps. With 5 entries, 0 goes to 4 and 3 goes to 2; an index past the end, such
  // as 9, is first cut to 5 and lands on 4.
  curItemInfoIndex = curItemInfoIndex <= 0 ? count - 1 : std::min(curItemInfoIndex, count) - 1;
  SetItemInfoObj();
  RefreshItemInfoPanel();
}

void GameControl::NextItemInfo() {
  const int count = static_cast<int>(itemInfoObjs.size());
  if (count == 0) return;
  // With 5 entries, 4 wraps to 0 and 1 goes to 2. A negative index also restarts at 0, so the
  // result is in range whatever it was before.
  curItemInfoIndex =
      curItemInfoIndex + 1 >= count || curItemInfoIndex < 0 ? 0 : curItemInfoIndex + 1;
  SetItemInfoObj();
  RefreshItemInfoPanel();
}

}  // namespace velloran
