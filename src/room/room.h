#pragma once
// The room catalogue and the player's rooms in the preference store. The store is the truth;
// the shared catalogue entries cache the grades the shop last showed.
#include <string>
#include <vector>

namespace platform {
class PrefsStore;
}

namespace velloran {

struct Room {
  /// The catalogue, built on first use and then shared.
  static std::vector<Room>& rooms();
  std::string roomName;
  int id = 0;
  /// -1 while not owned; 0..maxGrade once owned.
  int grade = -1;
  int buyPrice = 0;
  /// Coins for each upgrade by one grade.
  int updatePrice = 0;
  static constexpr int maxGrade = 6;

  /// The shared catalogue, in the shop's browsing order.
  static std::vector<Room>& GetAllRooms();
  /// The shared catalogue with each stored grade loaded into its entry; writes nothing.
  static std::vector<Room>& GetShopRoomList(platform::PrefsStore& prefs);
  /// A copy of the current room with its stored grade. An unknown stored id means room 0, with
  /// room 0's stored grade, so that a later upgrade never writes over a higher stored grade.
  static Room GetPlayerRoom(platform::PrefsStore& prefs);
  /// The raw stored "RoomId", 0 when absent; GetPlayerRoom().id is the room it resolves to.
  static int GetPlayerRoomId(platform::PrefsStore& prefs);
  /// The stored grade of room `id`, clamped to -1..maxGrade; the default (0 for room 0, -1
  /// otherwise) is written on the first read.
  static int GetPlayerRoomGrade(platform::PrefsStore& prefs, int id);
  static void SaveCurRoomId(platform::PrefsStore& prefs, int id);
  static void SaveRoomGrade(platform::PrefsStore& prefs, int id, int grade);
  /// The catalogue entry with `id`, or null.
  static Room* Find(int id);

  Room Clone() const { return *this; }
};

}  // namespace velloran
