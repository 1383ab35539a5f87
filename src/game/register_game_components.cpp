/*
 * Ties the game's component classes to the names under which the engine's registry knows them.
 * RegisterGameComponents is one straight run of Register calls on the registry it is handed; it
 * keeps no state, takes no branches and reports nothing back. In each call the template argument
 * picks the class and the string picks the name, and the compiler does not check that the two
 * agree. A new component therefore needs both its header among the includes and a line of its own
 * in the function.
 */
#include "game/register_game_components.h"

#include "ads/ads_manager.h"
#include "ads/analytics_manager.h"
#include "ads/channel_manager.h"
#include "ads/mediation_ads.h"
#include "ads/tavisk_divice_id.h"
#include "game/game_control.h"
#include "game/game_control_button.h"
#include "items/bomb.h"
#include "items/cam.h"
#include "items/cam_follower.h"
#include "items/cat.h"
#include "items/cat_move_item.h"
#include "items/clock.h"
#include "items/fire.h"
#include "items/game_item.h"
#include "items/game_item_root.h"
#include "items/gg_movement.h"
#include "items/gravity.h"
#include "items/gravity_attractor.h"
#include "items/item_info.h"
#include "items/light_control.h"
#include "items/matryoshka.h"
#include "items/question_cube.h"
#include "items/sky_rotate.h"
#include "items/star.h"
#include "items/tap_guide.h"
#include "items/test.h"
#include "items/trigger_on_target.h"
#include "items/ui.h"
#include "online/app_update_checker.h"
#include "online/get_online_player_count.h"
#include "online/leader_board.h"
#include "online/rank_item.h"
#include "platform/core/registry.h"
#include "room/cat_repletion_slider.h"
#include "room/drop_cat_image.h"
#include "room/food.h"
#include "room/room_cat.h"
#include "ui/audio_manager.h"
#include "ui/auto_aspect.h"
#include "ui/button_enable_delay.h"
#include "ui/confetti.h"
#include "ui/empty_raycast.h"
#include "ui/finger_image.h"
#include "ui/guide_arrow.h"
#include "ui/logo_scene.h"
#include "ui/open_url.h"
#include "ui/play_sound.h"
#include "ui/result_celebration.h"
#include "ui/scale_animation.h"
#include "ui/settings_panel.h"
#include "ui/time_recorder.h"
#include "ui/ui_manager.h"
#include "ui/ui_scroll_control.h"
#include "ui/verson_text.h"
#include "ui/visible_action.h"

namespace velloran {

// The header only forward-declares ComponentRegistry; calling its Register template needs the full
// definition, which comes from platform/core/registry.h.
void RegisterGameComponents(platform::ComponentRegistry& registry) {
  registry.Register<GameControl>("GameControl");
  registry.Register<GameControlButton>("GameControlButton");
  registry.Register<UiManager>("UiManager");
  registry.Register<AudioManager>("AudioManager");
  registry.Register<LogoScene>("LogoScene");
  // The small interface behaviours.
  registry.Register<ScaleAnimation>("ScaleAnimation");
  registry.Register<ButtonEnableDelay>("ButtonEnableDelay");
  registry.Register<VisibleAction>("VisibleAction");
  registry.Register<AutoAspect>("AutoAspect");
  registry.Register<TimeRecorder>("TimeRecorder");
  // The string repeats the spelling of the class. Renaming the class would not change it, and
  // changing it alone would leave content that uses the old name without a match.
  registry.Register<VersonText>("VersonText");
  registry.Register<PlaySound>("PlaySound");
  registry.Register<SettingsPanel>("SettingsPanel");
  // Optional on the result popups: the game control code looks it up on each one and carries on
  // without the animation when it is absent.
  registry.Register<ResultCelebration>("ResultCelebration");
  registry.Register<Confetti>("Confetti");
  registry.Register<OpenUrl>("OpenUrl");
  registry.Register<EmptyRaycast>("EmptyRaycast");
  registry.Register<GuideArrow>("GuideArrow");
  registry.Register<FingerImage>("FingerImage");
  // Registration alone is not enough for the result ads: PlayResultAd also needs an AdsManager in
  // the scene, otherwise it logs an error and shows nothing.
  registry.Register<AdsManager>("AdsManager");
  registry.Register<MediationAds>("MediationAds");
  registry.Register<AnalyticsManager>("AnalyticsManager");
  registry.Register<ChannelManager>("ChannelManager");
  registry.Register<TaviskDiviceId>("TaviskDiviceId");
  // The level items.
  registry.Register<GameItemRoot>("GameItemRoot");
  registry.Register<GameItem>("GameItem");
  registry.Register<Cat>("Cat");
  registry.Register<ItemInfo>("ItemInfo");
  // Bomb derives from GameItem but still has an entry of its own, as the name of the base stands
  // for the base class alone.
  registry.Register<Bomb>("Bomb");
  registry.Register<Star>("Star");
  registry.Register<QuestionCube>("QuestionCube");
  registry.Register<Matryoshka>("Matryoshka");
  registry.Register<Fire>("Fire");
  registry.Register<CatMoveItem>("CatMoveItem");
  registry.Register<Clock>("Clock");
  registry.Register<TapGuide>("TapGuide");
  // Motion helpers for scenes that want them.
  registry.Register<Gravity>("Gravity");
  registry.Register<GravityAttractor>("GravityAttractor");
  registry.Register<TriggerOnTarget>("TriggerOnTarget");
  registry.Register<GGMovement>("GGMovement");
  registry.Register<Cam>("Cam");
  registry.Register<CamFollower>("CamFollower");
  registry.Register<SkyRotate>("SkyRotate");
  registry.Register<LightControl>("LightControl");
  registry.Register<UI>("UI");
  registry.Register<Test>("Test");
  // The cat room.
  registry.Register<RoomCat>("RoomCat");
  registry.Register<Food>("Food");
  registry.Register<CatRepletionSlider>("CatRepletionSlider");
  registry.Register<DropCatImage>("DropCatImage");
  // Online.
  registry.Register<LeaderBoard>("LeaderBoard");
  registry.Register<RankItem>("RankItem");
  // Capitals differ between the classes, as in UIScrollControl and UiManager, so copy each name
  // exactly.
  registry.Register<UIScrollControl>("UIScrollControl");
  registry.Register<AppUpdateChecker>("AppUpdateChecker");
  registry.Register<GetOnlinePlayerCount>("GetOnlinePlayerCount");
}

}  // namespace velloran
