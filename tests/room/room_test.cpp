// The room catalogue and the player's rooms in a real preference store.
#include "room/room.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "room/room_store.h"

namespace velloran::testing {
namespace {

// Members are built in declaration order: the folder, then the store inside it, then the reference
// to that store. They go in reverse, so the store is released before its folder is deleted. The
// catalogue entries are shared by the whole process, so their grades are reset both before and
// after a test.
class RoomTest : public ::testing::Test {
 protected:
  RoomTest() { ResetCatalogue(); }
  ~RoomTest() override { ResetCatalogue(); }
  TempFolder folder;
  std::unique_ptr<platform::PrefsStore> store = OpenStore(folder);
  platform::PrefsStore& prefs = *store;
};

TEST_F(RoomTest, CatalogueIsTheThreeRoomsInBrowsingOrder) {
  const auto& rooms = Room::GetAllRooms();
  ASSERT_EQ(rooms.size(), 3u);
  const std::vector<std::tuple<std::string, int, int, int, int>> expected = {
      {"出租屋", 0, 0, 0, 1000},
      {"邻居的家", 1, -1, 5000, 1500},
      {"小美家的浴室", 2, -1, 5000, 1500}};
  for (size_t i = 0; i < rooms.size(); ++i) {
    EXPECT_EQ(std::tie(rooms[i].roomName, rooms[i].id, rooms[i].grade, rooms[i].buyPrice,
                       rooms[i].updatePrice),
              expected[i]);
  }
  EXPECT_EQ(&Room::GetAllRooms(), &rooms) << "later calls share the same list";
}

TEST_F(RoomTest, NewInstallation) {
  EXPECT_EQ(Room::GetPlayerRoomId(prefs), 0);
  EXPECT_FALSE(prefs.HasKey("RoomId")) << "not written until a room is chosen";
  Room room = Room::GetPlayerRoom(prefs);
  EXPECT_EQ(room.roomName, "出租屋");
  EXPECT_EQ(room.grade, 0);
  room.grade = 5;
  EXPECT_EQ(Room::GetAllRooms()[0].grade, 0) << "GetPlayerRoom hands out a copy";

  // Nothing above asks for room 1's grade, so its key is still absent. Unlike the room id, a
  // missing grade is stored as soon as it is asked for.
  EXPECT_FALSE(prefs.HasKey("Room1"));
  EXPECT_EQ(Room::GetPlayerRoomGrade(prefs, 1), -1);
  ASSERT_TRUE(prefs.HasKey("Room1"));
  EXPECT_EQ(prefs.GetInt("Room1"), -1) << "the default is written on the first read";
}

TEST_F(RoomTest, PlayerRoomFromTheStore) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> stored;
    int id, grade;
  };
  // A stored grade above the limit is cut down to it: 99 comes back as Room::maxGrade.
  const Case cases[] = {
      {"a bought room at its grade", {{"RoomId", 1}, {"Room1", 3}}, 1, 3},
      {"the bathroom freshly bought", {{"RoomId", 2}, {"Room2", 0}}, 2, 0},
      // An unknown id falls back to room 0 with room 0's stored grade, so an upgrade from there
      // builds on the grade already paid for.
      {"an unknown id", {{"RoomId", 7}, {"Room0", 4}}, 0, 4},
      {"a negative id", {{"RoomId", -1}, {"Room0", 2}}, 0, 2},
      {"a grade beyond the top", {{"RoomId", 1}, {"Room1", 99}}, 1, Room::maxGrade},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keys left by the previous case would otherwise answer for those this case does not set.
    prefs.DeleteAll();
    for (const auto& [key, value] : c.stored) prefs.SetInt(key, value);
    const Room room = Room::GetPlayerRoom(prefs);
    EXPECT_EQ(room.id, c.id);
    EXPECT_EQ(room.grade, c.grade);
  }
}

// GetShopRoomList changes the shared entries in place, so the result is read back through
// GetAllRooms.
TEST_F(RoomTest, ShopListLoadsStoredGradesAndWritesNothing) {
  auto grades = [] {
    std::vector<int> out;
    for (const Room& room : Room::GetAllRooms()) out.push_back(room.grade);
    return out;
  };
  Room::GetShopRoomList(prefs);
  EXPECT_EQ(grades(), (std::vector<int>{0, -1, -1})) << "no keys: the table grades stay";
  EXPECT_FALSE(prefs.HasKey("Room0") || prefs.HasKey("Room1") || prefs.HasKey("Room2"));

  prefs.SetInt("Room0", 6);
  // A stored grade below -1 comes out as -1, so room 2 looks the same as with no key at all.
  prefs.SetInt("Room2", -40);
  Room::GetShopRoomList(prefs);
  EXPECT_EQ(grades(), (std::vector<int>{6, -1, -1}));
  prefs.SetInt("Room1", 2);
  Room::GetShopRoomList(prefs);
  EXPECT_EQ(grades(), (std::vector<int>{6, 2, -1}));
}

TEST_F(RoomTest, SavedValuesSurviveReopeningTheStore) {
  Room::SaveCurRoomId(prefs, 2);
  Room::SaveRoomGrade(prefs, 2, 5);
  // Releasing the store first means the values below are read through a newly opened one. From
  // here on prefs refers to a destroyed object and must not be used.
  store.reset();
  auto reopened = OpenStore(folder);
  const Room room = Room::GetPlayerRoom(*reopened);
  EXPECT_EQ(room.id, 2);
  EXPECT_EQ(room.grade, 5);
  EXPECT_EQ(room.roomName, "小美家的浴室");
}

}  // namespace
}  // namespace velloran::testing
