/*
 * Joins a fixed list of rooms with the player's progress in the preference store: names and prices
 * come from the list, grades and the chosen id from the store. GetPlayerRoom returns a copy of its
 * entry, so changing the result alters neither until a save method is called.
 */
#include "room/room.h"

#include <algorithm>

#include "platform/prefs/prefs_store.h"

namespace velloran {

namespace {

std::string GradeKey(int id) {
  // Digits always follow the prefix, so a grade key such as "Room1" cannot collide with "RoomId".
  return "Room" + std::to_string(id);
}

}  // namespace

std::vector<Room>& Room::rooms() {
  // The values follow the member order in Room: name, id, grade, buying price, upgrade price.
  // Reordering those members would silently mix up the numbers.
  static std::vector<Room> catalogue = {
      {"出租屋", 0, 0, 0, 1000},
      {"邻居的家", 1, -1, 5000, 1500},
      {"小美家的浴室", 2, -1, 5000, 1500},
  };
  return catalogue;
}

std::vector<Room>& Room::GetAllRooms() {
  return rooms();
}

std::vector<Room>& Room::GetShopRoomList(platform::PrefsStore& prefs) {
  for (Room& room : rooms()) {
    if (prefs.HasKey(GradeKey(room.id)))
      room.grade = std::clamp(prefs.GetInt(GradeKey(room.id)), -1, maxGrade);
  }
  return rooms();
}

Room* Room::Find(int id) {
  for (Room& room : rooms()) {
    if (room.id == id) return &room;
  }
  return nullptr;
}

Room Room::GetPlayerRoom(platform::PrefsStore& prefs) {
  const Room* entry = Find(GetPlayerRoomId(prefs));
  if (!entry) entry = &rooms().front();
  Room room = entry->Clone();
  room.grade = GetPlayerRoomGrade(prefs, room.id);
  return room;
}

int Room::GetPlayerRoomId(platform::PrefsStore& prefs) {
  return prefs.GetInt("RoomId", 0);
}

int Room::GetPlayerRoomGrade(platform::PrefsStore& prefs, int id) {
  const std::string key = GradeKey(id);
  if (!prefs.HasKey(key)) {
    const int grade = id == 0 ? 0 : -1;
    prefs.SetInt(key, grade);
    return grade;
  }
  // A stored 9 is read as 6, but the store keeps its 9.
  return std::clamp(prefs.GetInt(key), -1, maxGrade);
}

void Room::SaveCurRoomId(platform::PrefsStore& prefs, int id) {
  prefs.SetInt("RoomId", id);
}

void Room::SaveRoomGrade(platform::PrefsStore& prefs, int id, int grade) {
  prefs.SetInt(GradeKey(id), grade);
}

}  // namespace velloran
