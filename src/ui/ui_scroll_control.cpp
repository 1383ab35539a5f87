/*
 * Shows a long list with a handful of row objects. Opening sizes the content for the full row
 * count, builds enough cells to cover the view and fills them through the caller's function. After
 * that, a drag or a move of the bar shifts the content, and FollowContent derives the first row
 * from that shift and rebinds the cells when it changes. Both paths measure from
 * start_content_pos, which opening records.
 */
#include "ui/ui_scroll_control.h"

#include <algorithm>
#include <cmath>

#include "online/rank_item.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

ScrollChild::ScrollChild(GameObject& _go, Filler _action)
    : go(&_go),
      refresh_callBack(std::move(_action)),
      rankItem(_go.GetComponent<RankItem>()),
      rect_tr(_go.GetComponent<platform::RectTransform>()) {}

void ScrollChild::Refresh(int _index, glm::vec2 _pos) {
  if (rect_tr) {
    rect_tr->SetAnchoredPosition(_pos);
    glm::vec3 local = rect_tr->transform().localPosition();
    local.z = 0;
    rect_tr->transform().SetLocalPosition(local);
  }
  if (refresh_callBack) refresh_callBack(_index, rankItem.get());
}

bool UIScrollControl::LookUpScrollRect() {
  scroll_rect = GetComponent<platform::ScrollRect>();
  if (!scroll_rect || !scroll_rect->content) {
    Log::Error("UIScrollControl on '", gameObject().path(),
               "': no scroll view with a content area");
    return false;
  }
  return true;
}

void UIScrollControl::OpenControl(const platform::Prefab* _temp_obj, int _total_count,
                                  float _rect_high, ScrollChild::Filler _action) {
  // The view height is taken from the content's own size, which the code below then stretches, so
  // later openings keep the first value instead of measuring again.
  if (!is_start) {
    if (!LookUpScrollRect()) return;
    start_content_size = scroll_rect->content->rect().size;
  }
  // The old cells go before the content moves: with an empty list FollowContent returns at once,
  // so no old cell is rebound.
  Clear();
  const float view = start_content_size.y;
  const float contentHeight = std::max(static_cast<float>(_total_count) * _rect_high, view);
  platform::RectTransform& content = *scroll_rect->content;
  content.SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, contentHeight);
  content.SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal,
                                    start_content_size.x);
  // With centred pivots, half the height difference lines up the top edges: ten rows of 100 in a
  // view of 400 give content of 1000 at y -300, with the first cell at (1000 - 100) / 2 = 450.
  content.SetAnchoredPosition({0, (view - contentHeight) * 0.5f});
  OpenControl(_temp_obj, _total_count, _rect_high, view, {0, (contentHeight - _rect_high) * 0.5f},
              std::move(_action));
}

void UIScrollControl::OpenControl(const platform::Prefab* _temp_obj, int _total_count,
                                  float _rect_high, float _show_area_high, glm::vec2 _startPos,
                                  ScrollChild::Filler _action) {
  if (!_temp_obj) {
    Log::Error("参数有误,_temp_obj == null");
    return;
  }
  // With zero rows the old cells are already cleared by the public overload, so hiding the bar
  // leaves an empty list.
  if (_total_count < 1 || _rect_high <= 0 || _show_area_high <= 0) {
    if (scroll_bar) scroll_bar->gameObject().SetActive(false);
    return;
  }
  if (!LookUpScrollRect()) return;
  // A partly scrolled view shows one row more than fits: 400 / 100 gives 4, plus 1 makes 5 cells,
  // or fewer for a shorter list.
  const int visible = static_cast<int>(std::ceil(_show_area_high / _rect_high)) + 1;
  const int cells = std::min(visible, _total_count);
  GameObject* parent = &scroll_rect->content->gameObject();
  for (int k = 1; k <= cells; ++k) {
    GameObject* copy = scene().Instantiate(*_temp_obj, parent);
    if (!copy) {
      Log::Error("UIScrollControl: the row template could not be built");
      break;
    }
    copy->SetActive(true);
    copy->name = "cell_" + std::to_string(k);
    copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy->transform().SetLocalScale(glm::vec3(1));
    all_child_list.emplace_back(*copy, _action);
  }
  total_count = _total_count;
  cur_index = 0;
  rect_high = _rect_high;
  start_scrollChild_pos = _startPos;
  if (scroll_bar) scroll_bar->gameObject().SetActive(_total_count > visible);
  RefreshLayout();
  ListenOnce();
  start_content_pos = scroll_rect->content->anchoredPosition().y;
  is_start = true;
}

// Listeners are added at the first opening only: every later opening reuses them.
void UIScrollControl::ListenOnce() {
  // The bar has to be assigned before the first opening, since later ones return here.
  if (listening_) return;
  listening_ = true;
  platform::Ref<UIScrollControl> self(this);
  scroll_rect->onValueChanged.AddListener([self](glm::vec2 offset) {
    if (self) self->OnScrollRect(offset);
  });
  if (scroll_bar) {
    scroll_bar->onValueChanged.AddListener([self](float value) {
      if (self && self->scroll_bar && self->scroll_bar->gameObject().activeSelf())
        self->OnScrollBar(value);
    });
  }
}

void UIScrollControl::Clear() {
  for (ScrollChild& child : all_child_list) {
    child.Clear();
    if (child.go) scene().Destroy(*child.go);
  }
  all_child_list.clear();
  if (scroll_bar) scroll_bar->SetValueWithoutNotify(0);
}

// Refills every cell, even one whose row stays in view. With cur_index 2 the first cell gets row 2
// at y 450 - 200 = 250.
void UIScrollControl::RefreshLayout() {
  for (std::size_t i = 0; i < all_child_list.size(); ++i) {
    const int index = cur_index + static_cast<int>(i);
    all_child_list[i].Refresh(
        index, {start_scrollChild_pos.x, start_scrollChild_pos.y - rect_high * index});
  }
}

// The bar is moved without a change notification, so neither side needs to remember to ignore
// the other's echo (a remembered echo that never came would swallow the next real move).
void UIScrollControl::OnScrollRect(glm::vec2 _offset) {
  if (scroll_bar) scroll_bar->SetValueWithoutNotify(1 - _offset.y);
  FollowContent();
}

void UIScrollControl::OnScrollBar(float _value) {
  if (!scroll_rect || !scroll_rect->content || rect_high <= 0) return;
  platform::RectTransform& content = *scroll_rect->content;
  // Value 1 moves the content by the height that does not fit the view: 1000 - 400 = 600, from
  // -300 to 300.
  const float x = content.anchoredPosition().x;
  content.SetAnchoredPosition(
      {x, start_content_pos +
              (rect_high * static_cast<float>(total_count) - start_content_size.y) * _value});
  glm::vec3 local = content.transform().localPosition();
  local.z = 0;
  content.transform().SetLocalPosition(local);
  FollowContent();
}

void UIScrollControl::FollowContent() {
  if (!scroll_rect || !scroll_rect->content || rect_high <= 0 || all_child_list.empty()) return;
  const float moved = scroll_rect->content->anchoredPosition().y - start_content_pos;
  int first = static_cast<int>(moved / rect_high);
  // A shift of 250 gives row 2. At the bottom, 600 gives row 6, but five cells from there would
  // reach row 10 of a list that ends at 9, so the clamp holds 5. A pull above the top stays at 0.
  first = std::clamp(first, 0, total_count - static_cast<int>(all_child_list.size()));
  if (first != cur_index) {
    cur_index = first;
    RefreshLayout();
  }
}

void UIScrollControl::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("scroll_bar", scroll_bar);
}

}  // namespace velloran
