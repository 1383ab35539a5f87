/*
 * Ties each UI component type to the name by which content asks for it.
 */
#include "platform/ui/register_ui_components.h"

#include "platform/core/registry.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_layout_group.h"

namespace platform {

// The strings are what content JSON refers to, so changing one breaks content that uses the old
// name. A new component needs both its include above and a line here before content can create it.
// LayoutGroup is not listed because it leaves DriveLayout pure virtual and cannot be created; the
// concrete groups built on it are registered instead.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<AspectRatioFitter>("AspectRatioFitter");
  registry.Register<Button>("Button");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<GridLayoutGroup>("GridLayoutGroup");
  registry.Register<Image>("Image");
  registry.Register<InputField>("InputField");
  registry.Register<Mask>("Mask");
  registry.Register<Popup>("Popup");
  registry.Register<RectMask2D>("RectMask2D");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<ScreenCover>("ScreenCover");
  registry.Register<ScrollRect>("ScrollRect");
  registry.Register<Scrollbar>("Scrollbar");
  registry.Register<Text>("Text");
  registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace platform
