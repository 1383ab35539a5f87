// The challenge leaderboard in the shipped main scene against the dev server: names, posts, the
// ranked board with the player's own row, flagged entries, and every kind of server fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/leader_board.h"
#include "online/rank_item.h"
#include "online_test_support.h"
#include "platform/app/scene_manager.h"
#include "platform/assets/assets.h"
#include "platform/ui/input_field.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::LogLevel;

// Load stores this id before the scene starts, so tests can search the board's answer for a known
// player.
const std::string kOwnId = "13380000000000000012345";

TEST(PlayerNameTest, OnlyOneToTenLettersDigitsOrIdeographsPass) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The limit counts characters, not bytes: ten ideographs pass although they take thirty bytes,
  // and an eleventh fails. The last three rows are written as bytes to test the ends of the
  // accepted range and a sequence that cannot be decoded.
  const Case cases[] = {
      {"小猫咪", true},
      {"Cat2024", true},
      {"猫Cat9", true},
      {"abcdefghij", true},
      {"abcdefghijk", false},
      {"一二三四五六七八九十", true},  // ten characters in thirty bytes
      {"一二三四五六七八九十一", false},
      {"", false},
      {" ", false},
      {"a b", false},
      {"a_b", false},
      {"cat😺", false},
      {"１２３", false},        // full-width digits
      {"\xE9\xBE\xA6", false},  // U+9FA6, just past the range
      {"\xE4\xB8\x80", true},   // U+4E00, its first
      {"ab\xFF", false},        // not UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeaderBoard::IsValidPlayerName(c.name), c.valid) << "'" << c.name << "'";
}

// A line feed and a tab each become one space, which keeps the row on a single line. Of fourteen
// characters the first twelve stay, followed by an ellipsis. Markup is left as it stands, so the
// label that shows it must not interpret it.
TEST(PlayerNameTest, NamesFromTheBoardAreShownAsShortPlainText) {
  EXPECT_EQ(LeaderBoard::ShownName("Cat\n2024\t"), "Cat 2024 ");
  EXPECT_EQ(LeaderBoard::ShownName("一二三四五六七八九十一二三四"), "一二三四五六七八九十一二…");
  EXPECT_EQ(LeaderBoard::ShownName("<b>x</b>"), "<b>x</b>");
}

// Load has to run before the panel helpers, since they go through pointers that it fills in from
// the loaded scene.
class LeaderboardTest : public ::testing::Test, public OnlineWorld {
 protected:
  // Preferences are written before the scene is loaded, because the board takes its id, name and
  // standing from them at the start. An empty name writes nothing, so a name stored earlier would
  // remain.
  void Load(const std::string& playerName, int wins = 0) {
    engine.assets().SetRoot(VELLORAN_CONTENT_DIR);
    engine.prefs().SetString("PlayerId", kOwnId);
    if (!playerName.empty()) engine.prefs().SetString("PlayerName", playerName);
    engine.prefs().SetInt("Challenge", wins);
    ASSERT_TRUE(scenes.LoadScene("MainScene"));
    engine.Frame();
    platform::Log::SetDebugEnabled(true);  // the controller turned the informational lines off
    ui = UiManager::Instance.get();
    control = GameControl::Instance.get();
    board = LeaderBoard::Instance.get();
    ASSERT_TRUE(ui && control && board);
  }
  /// Writes an entry straight to the board, `seconds` 1 flagging it.
  void Seed(const std::string& id, int score, const std::string& name, int seconds = 0) {
    // The player's id goes where dreamlo expects the name, and the displayed name travels as the
    // text.
    ASSERT_EQ(Get("/lb/" + kWrite + "/add/" + id + "/" + std::to_string(score) + "/" +
                  std::to_string(seconds) + "/" + platform::EscapeURL(name)),
              "OK");
  }
  std::string Label(const char* path) {
    GameObject* go = ui->LeaderBoardPanel->Find(path);
    // A wrong path gives a readable text instead of a null access, so the failed comparison shows
    // which object was not found.
    return go ? go->GetComponent<platform::Text>()->text : "(no " + std::string(path) + ")";
  }
  // The status object is switched on and off rather than emptied, so its label can still hold an
  // old message while hidden; ShowsFailure checks both for that reason.
  bool StatusShown() { return ui->LeaderBoardPanel->Find("Status")->activeSelf(); }
  /// The live rows, top first.
  std::vector<RankItem*> Rows() {
    std::vector<RankItem*> out;
    // Cells queued for destruction can still be children of the root for a while and would
    // otherwise be counted beside the new rows.
    for (GameObject* cell : ui->RankItemRoot->children())
      if (!cell->destroyQueued()) out.push_back(cell->GetComponent<RankItem>());
    // Compares the places as numbers; as text, "10" would come before "2".
    std::sort(out.begin(), out.end(), [](RankItem* a, RankItem* b) {
      return std::stoi(a->rank->text) < std::stoi(b->rank->text);
    });
    return out;
  }
  std::vector<GameObject*> Dialogs() {
    std::vector<GameObject*> out;
    for (GameObject* child : ui->TipsRoot->children())
      if (child->name == "Tips" && !child->destroyQueued()) out.push_back(child);
    return out;
  }
  std::string TopTip() {
    auto d = Dialogs();
    return d.empty() ? "(none)" : d.back()->Find("TipText")->GetComponent<platform::Text>()->text;
  }
  bool ShowsFailure() { return StatusShown() && Label("Status") == "网络错误，请稍后再试"; }

  // Base classes are built before members, so the engine from OnlineWorld already exists when the
  // scene manager is added to it.
  platform::SceneManager& scenes = engine.AddSubsystem<platform::SceneManager>(engine);
  UiManager* ui = nullptr;
  GameControl* control = nullptr;
  LeaderBoard* board = nullptr;
};

// Three seeded scores of 30, 20 and 10 stand above the player's 5, so the player has to come out
// fourth, in the list and in the separate row of their own.
TEST_F(LeaderboardTest, APostShowsUpOnTheBoardWithThePlayersOwnRowAndPlace) {
  Load("Velloran1");
  Seed("10000000000000000000001", 30, "Ana");
  Seed("10000000000000000000002", 20, "小猫咪");
  Seed("10000000000000000000003", 10, "Bo");
  board->SetLevelRank(5);
  EXPECT_EQ(engine.prefs().GetInt("Challenge"), 5);
  // The post runs in the background while frames go on, so the board is asked again until the id
  // turns up.
  ASSERT_TRUE(
      RunUntil([&] { return Get("/lb/" + kRead + "/json").find(kOwnId) != std::string::npos; }));
  const std::string json = Get("/lb/" + kRead + "/json");
  EXPECT_NE(json.find("\"name\":\"" + kOwnId +
                      "\",\"score\":\"5\",\"seconds\":\"0\","
                      "\"text\":\"Velloran1\""),
            std::string::npos)
      << json;

  control->OnRankButtonClick();
  // Name and count come from this device and are there at once; the place needs the server's
  // answer and shows a dash until then.
  EXPECT_EQ(Label("Self/Rank"), "-");
  EXPECT_EQ(Label("Self/Name"), "Velloran1");
  EXPECT_EQ(Label("Self/Count"), "5");
  ASSERT_TRUE(RunUntil([&] { return Label("Self/Rank") == "4"; }));
  EXPECT_FALSE(StatusShown());
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  const char* names[] = {"Ana", "小猫咪", "Bo", "Velloran1"};
  const char* counts[] = {"30", "20", "10", "5"};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->rank->text, std::to_string(i + 1));
    EXPECT_EQ(rows[i]->playerName->text, names[i]);
    EXPECT_EQ(rows[i]->count->text, counts[i]);
    // Badge number b belongs to row b alone, so a row beyond the last badge must show none.
    for (size_t b = 0; b < rows[i]->badges.size(); ++b)
      EXPECT_EQ(rows[i]->badges[b]->gameObject().activeSelf(), b == i) << "badge " << b;
  }
  EXPECT_TRUE(Dialogs().empty());
}

// Opening the board posts the standing kept on this device again, so a post lost on the way
// (or a board started afresh) catches up.
TEST_F(LeaderboardTest, OpeningTheBoardPostsTheStoredStandingAgain) {
  Load("Velloran1", 7);
  // Shows that loading the scene alone posts nothing, so the entry found later has to come from
  // opening the panel.
  ASSERT_EQ(Get("/lb/" + kRead + "/json").find(kOwnId), std::string::npos);
  control->OnRankButtonClick();
  ASSERT_TRUE(
      RunUntil([&] { return Get("/lb/" + kRead + "/json").find(kOwnId) != std::string::npos; }));
  EXPECT_NE(Get("/lb/" + kRead + "/json").find("\"name\":\"" + kOwnId + "\",\"score\":\"7\""),
            std::string::npos);
}

TEST_F(LeaderboardTest, AFlaggedOwnEntryGivesTheTipAndIsNotListed) {
  Load("Velloran1", 7);
  Seed("10000000000000000000001", 30, "Ana");
  // Seconds of 1 mark the entry. Its score of 9 would place it between the other two, so leaving
  // it out has to close the gap: Bo gets the zero-based index 1, not 2.
  Seed(kOwnId, 9, "Velloran1", 1);
  Seed("10000000000000000000002", 2, "Bo");
  // Asks for the ranking directly, since opening the panel would also post the stored standing
  // under the same id.
  board->GetLevelRank();
  ASSERT_TRUE(RunUntil([&] { return control->ranks.size() == 2; }));
  EXPECT_EQ(control->ranks[1].rankIndex, 1);
  EXPECT_EQ(Label("Self/Rank"), "-");
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(TopTip(), "检测到本地错误数据");
  EXPECT_EQ(log.Find(LogLevel::Info, "RanksCount: 2").size(), 1u);
  EXPECT_EQ(log.Find(LogLevel::Info, "ErrorCount: 1").size(), 1u);
}

TEST_F(LeaderboardTest, EveryServerFaultShowsAFailureKeepsTheFrameRateAndRecovers) {
  Load("Velloran1", 3);
  Seed(kOwnId, 3, "Velloran1");
  struct Case {
    const char* name;
    Fault fault;
  };
  // The delay is one second longer than the client's timeout, so the client gives up before the
  // answer comes.
  const Case cases[] = {
      {"5xx", {Fault::Kind::ServerError}},
      {"garbage", {Fault::Kind::Garbage}},
      {"close", {Fault::Kind::Close}},
      {"delay", {Fault::Kind::Delay, kHttpTimeout + 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Reset for each case, so the measured frame belongs to this fault and not to an earlier one
    // or to loading.
    longestFrame = {};
    SetFault(c.fault);
    control->OnRankButtonClick();  // reads the board and re-posts the standing
    // Waits for the message on the panel and for an error in the log, as the read and the re-post
    // are separate requests and need not fail in the same frame.
    ASSERT_TRUE(RunUntil([&] { return ShowsFailure() && !log.Find(LogLevel::Error).empty(); },
                         kHttpTimeout + 5));
    EXPECT_EQ(Label("Self/Rank"), "-");
    EXPECT_TRUE(Rows().empty());
    // The frames went on while the server misbehaved.
    EXPECT_LT(longestFrame, std::chrono::milliseconds(250));

    SetFault({});
    control->CloseLeaderboardPanel();
    control->OnRankButtonClick();
    ASSERT_TRUE(RunUntil([&] { return Label("Self/Rank") == "1"; }));
    EXPECT_FALSE(StatusShown());
    EXPECT_EQ(Rows().size(), 1u);
    control->CloseLeaderboardPanel();
    // Gives the post time to finish before the log is read and before the next case sets its
    // fault, which would otherwise hit it.
    RunUntil([] { return false; }, 0.3);  // the re-post lands
    // The write code must not appear in any debug line; each line that holds it is reported as a
    // failure of its own.
    for (const std::string& line : log.Find(LogLevel::Debug, kWrite)) ADD_FAILURE() << line;
  }
}

TEST_F(LeaderboardTest, AnAnswerArrivingAfterThePanelClosedIsDropped) {
  Load("Velloran1", 3);
  Seed(kOwnId, 3, "Velloran1");
  // The answer comes after half a second, when the panel is long closed, and the 1.2 seconds run
  // below outlast it. The rows, the place and the status text must all stay as they were.
  SetFault({Fault::Kind::Delay, 0.5});
  control->OnRankButtonClick();
  control->CloseLeaderboardPanel();
  const std::string statusBefore = Label("Status");
  RunUntil([] { return false; }, 1.2);
  EXPECT_TRUE(control->ranks.empty());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Label("Status"), statusBefore);
  EXPECT_EQ(Label("Self/Rank"), "-");
}

TEST_F(LeaderboardTest, TheNamePanelProposesANameAndRefusesBadOnes) {
  Load("");
  control->OnRankButtonClick();
  ASSERT_TRUE(ui->NameInputPanel->activeSelf());
  platform::InputField& field = *ui->PlayerNameInputField;
  const std::string proposed = field.text();
  EXPECT_EQ(proposed.rfind("玩家", 0), 0u) << proposed;
  // Two ideographs at the front and five more characters; counted in bytes the name would be
  // longer.
  EXPECT_EQ(platform::Utf8Length(proposed), 7u);
  EXPECT_EQ(board->playerName, proposed);

  control->ShowNameInputPanel();  // shown again: still one end-of-edit handler
  field.SetText("bad name");
  field.onEndEdit.Invoke(field.text());
  // Exactly one dialog also shows that opening the panel twice did not attach the handler twice.
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(TopTip(), "用户名格式错误");
  // A refused name empties the stored one as well, so closing the panel right afterwards asks for
  // a name and leaves the panel open.
  EXPECT_EQ(board->playerName, "");
  EXPECT_EQ(field.text(), "") << "the refused name leaves the field with the message";
  control->CloseNameInputPanel();
  EXPECT_EQ(TopTip(), "请输入用户名");
  EXPECT_TRUE(ui->NameInputPanel->activeSelf());

  field.onEndEdit.Invoke("小猫Cat");
  control->CloseNameInputPanel();
  EXPECT_FALSE(ui->NameInputPanel->activeSelf());
  EXPECT_EQ(engine.prefs().GetString("PlayerName"), "小猫Cat");
  EXPECT_EQ(Label("Self/Name"), "小猫Cat");
}

TEST_F(LeaderboardTest, WithoutAServerNothingIsSentAndThePanelSaysSo) {
  // Default settings name no server. They are applied before Load, so the scene starts without
  // one.
  OnlineSettings::Apply(OnlineSettings{});
  Load("Velloran1", 3);
  control->OnRankButtonClick();
  // Checked without running a frame: with no server the message appears within the click itself,
  // not after a timeout.
  EXPECT_TRUE(ShowsFailure());
  RunUntil([] { return false; }, 0.3);
  EXPECT_TRUE(log.Find(LogLevel::Info, "devserver: GET /lb/").empty());
  EXPECT_EQ(Label("Self/Rank"), "-");
  EXPECT_EQ(engine.prefs().GetInt("Challenge"), 3);
}

// Loads the scene without the Load helper, which would store a fixed id. The second load must keep
// the generated id, while "12345" fails the check and is replaced by a new one.
TEST_F(LeaderboardTest, TheFirstStartMakesAPlayerIdThatStays) {
  ASSERT_TRUE(scenes.LoadScene("MainScene"));
  engine.Frame();
  const std::string id = engine.prefs().GetString("PlayerId");
  EXPECT_TRUE(LeaderBoard::IsPlayerId(id)) << id;
  EXPECT_EQ(LeaderBoard::Instance->playerId, id);
  ASSERT_TRUE(scenes.LoadScene("MainScene"));
  engine.Frame();
  EXPECT_EQ(LeaderBoard::Instance->playerId, id);
  engine.prefs().SetString("PlayerId", "12345");  // damaged: made again
  ASSERT_TRUE(scenes.LoadScene("MainScene"));
  engine.Frame();
  EXPECT_TRUE(LeaderBoard::IsPlayerId(LeaderBoard::Instance->playerId));
  EXPECT_NE(LeaderBoard::Instance->playerId, id);
}

// Names are checked when typed; one from a damaged store that fails the check counts as absent.
TEST_F(LeaderboardTest, AStoredNameThatFailsTheCheckCountsAsAbsent) {
  const std::string huge(100000, 'a');
  struct Case {
    std::string stored, loaded;
  };
  const Case cases[] = {{"小猫Cat", "小猫Cat"}, {huge, ""}, {"a/b?c", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 20));
    // Load leaves the key alone when given an empty name, so without this the last case would find
    // the name of the one before it.
    engine.prefs().DeleteKey("PlayerName");
    log.Clear();
    Load(c.stored);
    EXPECT_EQ(board->playerName, c.loaded);
    // An empty stored name is simply absent and gives no warning; only a name that was there and
    // was refused does.
    const bool damaged = !c.stored.empty() && c.loaded.empty();
    const auto lines = log.Find(LogLevel::Warning, "player name is damaged");
    EXPECT_EQ(lines.size(), damaged ? 1u : 0u);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 200u) << "not the name itself";
  }
}

}  // namespace
}  // namespace velloran::testing
