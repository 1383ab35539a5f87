// The leaderboard panel: the name asked for once, the player's own row and the ranked list.
#include <string>

#include "game/game_control.h"
#include "online/leader_board.h"
#include "online/rank_item.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"
#include "ui/ui_scroll_control.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

constexpr float kRankRowHeight = 130;

// True for an empty string as well. Only ASCII white space counts, so a full-width space in UTF-8
// makes a name non-blank.
bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// Writes the text as given; callers translate it first where that is needed. A missing manager,
// panel, child or Text component all end in the same logged error, and nothing is changed.
void SetPanelText(const char* path, const std::string& text) {
  UiManager* ui = UiManager::Instance.get();
  GameObject* go = ui && ui->LeaderBoardPanel ? ui->LeaderBoardPanel->Find(path) : nullptr;
  auto* label = go ? go->GetComponent<platform::Text>() : nullptr;
  if (!label) {
    Log::Error("LeaderBoardPanel has no label '", path, "'");
    return;
  }
  label->text = text;
}

}  // namespace

// The board is refreshed before the name is checked, so the list is already requested while the
// name panel is up. With a blank name SetLevelRank is left to CloseNameInputPanel, which calls it
// once a name is there.
void GameControl::OnRankButtonClick() {
  UiManager* ui = UiManager::Instance.get();
  LeaderBoard* board = LeaderBoard::Instance.get();
  if (!ui || !board) {
    Log::Error("OnRankButtonClick: no UiManager or LeaderBoard in the scene");
    return;
  }
  if (ui->LeaderBoardPanel) UiManager::PanelGroupOn(*ui->LeaderBoardPanel);
  if (ui->StartPanel) UiManager::PanelGroupOff(*ui->StartPanel);
  RefreshLeaderboard();
  if (Blank(board->playerName)) {
    ShowNameInputPanel();
    return;
  }
  if (ui->NameInputPanel && ui->NameInputPanel->activeSelf()) ui->NameInputPanel->SetActive(false);
  board->SetLevelRank(board->GetPlayerRankLevel());
}

void GameControl::ShowNameInputPanel() {
  UiManager* ui = UiManager::Instance.get();
  LeaderBoard* board = LeaderBoard::Instance.get();
  if (!ui || !board || !ui->NameInputPanel || !ui->PlayerNameInputField) {
    Log::Error("ShowNameInputPanel: the name panel or its field is not set");
    return;
  }
  ui->NameInputPanel->SetActive(true);
  platform::InputField& field = *ui->PlayerNameInputField;
  field.SetText(GetTranslation("玩家") + std::to_string(engine().RandomRange(10000, 99999)));
  // The suggested name counts as the player's name at once, so closing the panel without editing
  // passes the blank check in CloseNameInputPanel.
  board->playerName = field.text();
  // Attached exactly once, however often the panel opens.
  field.onEndEdit.RemoveListener(nameEditListener_);
  platform::Ref<GameControl> self(this);
  // The returned handle is kept so that the next opening can remove this listener before adding
  // its own.
  nameEditListener_ = field.onEndEdit.AddListener([self](const std::string& input) {
    if (self) self->CheckAndSavePlayerName(input);
  });
}

// Keeps an accepted name in memory only; CloseNameInputPanel is what calls SavePlayerName. A
// refused name clears playerName, which makes CloseNameInputPanel hold the panel open until a name
// is accepted.
void GameControl::CheckAndSavePlayerName(const std::string& input) {
  LeaderBoard* board = LeaderBoard::Instance.get();
  if (!board) return;
  if (!LeaderBoard::IsValidPlayerName(input)) {
    if (UiManager* ui = UiManager::Instance.get()) {
      ui->ShowTips(GetTranslation("用户名格式错误"), false);
      // The refused name leaves the field with the message: it is not the name kept.
      if (ui->PlayerNameInputField) ui->PlayerNameInputField->SetTextWithoutNotify("");
    }
    board->playerName.clear();
    return;
  }
  board->playerName = input;
}

// With a blank name the panel stays open and nothing is saved. Otherwise the name is saved before
// the level is passed on, and the refresh comes last so that the player's own row shows the new
// name.
void GameControl::CloseNameInputPanel() {
  UiManager* ui = UiManager::Instance.get();
  LeaderBoard* board = LeaderBoard::Instance.get();
  if (!ui || !board) return;
  if (Blank(board->playerName)) {
    ui->ShowTips(GetTranslation("请输入用户名"), false);
    return;
  }
  if (ui->NameInputPanel) ui->NameInputPanel->SetActive(false);
  board->SavePlayerName();
  board->SetLevelRank(board->GetPlayerRankLevel());
  RefreshLeaderboard();
}

void GameControl::RefreshLeaderboard() {
  LeaderBoard* board = LeaderBoard::Instance.get();
  if (!board) return;
  // A placeholder that stays unless ShowAllLevelRanks finds the player among the rows.
  SetPanelText("Self/Rank", "-");
  SetPanelText("Self/Name", board->playerName);
  SetPanelText("Self/Count", std::to_string(board->GetPlayerRankLevel()));
  // Without a server there is no board to wait for: say so rather than "loading" for ever.
  SetLeaderboardStatus(board->GetLevelRank() ? "正在读取排行榜…" : "网络错误，请稍后再试");
}

// Keeps its own copy of the rows, because the scroll callback set up in SetLevelRankItem reads
// them by index whenever it is called. rankIndex counts from 0, so index 0 is shown as rank 1.
void GameControl::ShowAllLevelRanks(const std::vector<LevelRank>& levelRanks) {
  ranks = levelRanks;
  LeaderBoard* board = LeaderBoard::Instance.get();
  for (const LevelRank& row : ranks) {
    // Matched by id, so another row with the same name is not taken for the player's.
    if (board && row.playerId == board->playerId) {
      SetPanelText("Self/Rank", std::to_string(row.rankIndex + 1));
      break;
    }
  }
  SetLeaderboardStatus(ranks.empty() ? "还没有人上榜" : "");
  SetLevelRankItem();
}

// Changes only the status line; ranks and rows already listed stay as they are.
void GameControl::ShowLeaderboardFailure() {
  SetLeaderboardStatus("网络错误，请稍后再试");
}

// Takes the untranslated source text and translates it here, so callers must not translate it
// first. An empty text hides the status object.
void GameControl::SetLeaderboardStatus(const std::string& sourceText) {
  UiManager* ui = UiManager::Instance.get();
  GameObject* status = ui && ui->LeaderBoardPanel ? ui->LeaderBoardPanel->Find("Status") : nullptr;
  if (!status) return;
  status->SetActive(!sourceText.empty());
  if (auto* label = status->GetComponent<platform::Text>())
    label->text = GetTranslation(sourceText);
}

void GameControl::SetLevelRankItem() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui || !ui->RankItemRoot) return;
  // Cleared before the empty check, so an empty result also removes the rows of the previous one.
  ClearAllChildren(*ui->RankItemRoot);
  if (ranks.empty()) return;
  if (!ui->rankScroll) {
    Log::Error("SetLevelRankItem: rankScroll is not set; the rows are not shown");
    return;
  }
  auto prefab = engine().assets().Load("UI/RankItem");
  if (!prefab) Log::Error("SetLevelRankItem: 'UI/RankItem' is missing or broken");
  platform::Ref<GameControl> self(this);
  ui->rankScroll->OpenControl(
      prefab.get(), static_cast<int>(ranks.size()), kRankRowHeight, [self](int index, RankItem* r) {
        // ranks can be replaced after the list was opened. If it shrinks from 50 rows to 10, a
        // call for index 30 is ignored instead of reading past the end.
        if (!self || !r || index < 0 || index >= static_cast<int>(self->ranks.size())) return;
        const LevelRank& row = self->ranks[static_cast<std::size_t>(index)];
        if (r->rank) r->rank->text = std::to_string(row.rankIndex + 1);
        // Names come from the board: shown as plain text, cut to a sane length.
        if (r->playerName) r->playerName->text = LeaderBoard::ShownName(row.playerName);
        if (r->count) r->count->text = std::to_string(row.level);
        // All badges go off first, so a row object filled again for another index does not keep
        // its old badge.
        for (auto& badge : r->badges)
          if (badge) badge->gameObject().SetActive(false);
        // Ranks 1 to 3 (rankIndex 0 to 2) light the badge of the same index; from rankIndex 3 on,
        // none is lit.
        if (row.rankIndex <= 2 && row.rankIndex < static_cast<int>(r->badges.size()) &&
            r->badges[static_cast<std::size_t>(row.rankIndex)])
          r->badges[static_cast<std::size_t>(row.rankIndex)]->gameObject().SetActive(true);
      });
}

void GameControl::CloseLeaderboardPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  // Cancelled before the rows are cleared: a result delivered after that would build them again
  // through ShowAllLevelRanks.
  if (LeaderBoard::Instance) LeaderBoard::Instance->CancelLevelRankReads();
  if (ui->LeaderBoardPanel) UiManager::PanelGroupOff(*ui->LeaderBoardPanel);
  if (ui->StartPanel) UiManager::PanelGroupOn(*ui->StartPanel);
  if (ui->RankItemRoot) ClearAllChildren(*ui->RankItemRoot);
}

}  // namespace velloran
