#pragma once
// A recycling vertical list: a scroll view that holds only as many row objects as fit into its
// visible area plus one, moves them to the rows that scroll into view and asks the caller to
// fill them again. Content and cells are anchored and pivoted at their centres.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/prefab.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"

namespace velloran {

class RankItem;

/// One cell of the list.
class ScrollChild {
 public:
  using Filler = std::function<void(int index, RankItem* item)>;

  ScrollChild(platform::GameObject& _go, Filler _action);
  /// Places the cell (anchored position `_pos`, local z 0) and fills it for row `_index`.
  void Refresh(int _index, glm::vec2 _pos);
  void Clear() { refresh_callBack = nullptr; }

  platform::Ref<platform::GameObject> go;
  Filler refresh_callBack;
  platform::Ref<RankItem> rankItem;
  platform::Ref<platform::RectTransform> rect_tr;
};

class UIScrollControl final : public platform::Behaviour {
 public:
  platform::Ref<platform::ScrollRect> scroll_rect;
  /// Optional; value 0 shows the top of the list, 1 the bottom.
  platform::Ref<platform::Scrollbar> scroll_bar;
  std::vector<ScrollChild> all_child_list;
  int total_count = 0;
  int cur_index = 0;
  float start_content_pos = 0;
  float rect_high = 0;
  glm::vec2 start_scrollChild_pos{0};
  glm::vec2 start_content_size{0};
  bool is_start = false;

  /// Opens the list with `_total_count` rows of `_rect_high` units built from `_temp_obj`;
  /// `_action` fills a row (index, the cell's RankItem) whenever a cell is bound to it.
  void OpenControl(const platform::Prefab* _temp_obj, int _total_count, float _rect_high,
                   ScrollChild::Filler _action);

  void OnScrollRect(glm::vec2 _offset);
  void OnScrollBar(float _value);

  void Fields(platform::FieldVisitor& v) override;

 private:
  void OpenControl(const platform::Prefab* _temp_obj, int _total_count, float _rect_high,
                   float _show_area_high, glm::vec2 _startPos, ScrollChild::Filler _action);
  bool LookUpScrollRect();
  void Clear();
  void RefreshLayout();
  /// The first row shown for the content's current position.
  void FollowContent();
  void ListenOnce();

  bool listening_ = false;
};

}  // namespace velloran
