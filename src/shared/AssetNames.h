#pragma once

#include <string>
#include <vector>

// Every asset name the game uses. Scenes take their names from here, the
// generator draws exactly these, and the asset test checks the pack against
// the lists at the bottom, so a name cannot be used without being shipped.
namespace assets {

inline constexpr int kUnitCount = 7;
inline constexpr int kUnitImageTypes = 3;
inline constexpr int kWeaponPictures = 18;
inline constexpr int kSkillPictures = 6;
inline constexpr int kEnemyPictures = 29;
inline constexpr int kHelpPuzzlePages = 10;
inline constexpr int kHelpUnitPages = 5;
inline constexpr int kTutorialHelpPictures = 11;

// Locale codes with a language atlas and a localised help picture.
const std::vector<std::string>& locales();

namespace atlas {
inline constexpr const char* kMain0 = "images/main0";
inline constexpr const char* kMain1 = "images/main1";
inline constexpr const char* kTutorial = "images/tutorial";
// Prefix of the language atlases: "images/image_" + locale.
inline constexpr const char* kLocalisedPrefix = "images/image_";
std::string localised(const std::string& locale);
std::string plist(const std::string& base);   // base + ".plist"
std::string texture(const std::string& base); // base + ".png"
} // namespace atlas

// Sprite frames, looked up in the sprite-frame cache.
namespace frame {
// Panels
inline constexpr const char* kHexagon = "hexagon.png";
inline constexpr const char* kPanelShadow = "panel_shadow.png";
inline constexpr const char* kPanelShadow1 = "panel_shadow_1.png";
inline constexpr const char* kWeaponAtk = "panel_weapon_atk.png";
inline constexpr const char* kSkillSp = "panel_skill_sp.png";
inline constexpr const char* kEnemyHp = "panel_enemy_hp.png";
std::string panelWeapon(int index); // "panel_weapon_%02d.png", 0..17
std::string panelSkill(int index);  // "panel_skill_%02d.png", 0..5
std::string panelEnemy(int index);  // "panel_enemy_%02d.png", 0..28

// Merge and conversion effects: "%s_%02d.png" from the name and the frame.
inline constexpr const char* kEffectUp = "panel_effect_u";
inline constexpr const char* kEffectSkill = "panel_effect_s";
inline constexpr const char* kEffectAttack = "panel_effect_a";
inline constexpr int kEffectUpFrames = 10;
inline constexpr int kEffectSkillFrames = 9;
inline constexpr int kEffectAttackFrames = 8;
std::string effect(const std::string& name, int index);

// Puzzle scene
inline constexpr const char* kTapEffect = "main_ef_tap_0.png";
inline constexpr const char* kSkillBar0 = "main_skill_bar_0.png";
inline constexpr const char* kSkillBar1 = "main_skill_bar_1.png";
inline constexpr const char* kSkillBar2 = "main_skill_bar_2.png";
inline constexpr const char* kSkillBarEf = "main_skill_bar_ef.png";
inline constexpr const char* kSkillBarIcon = "main_skill_bar_i.png";
inline constexpr const char* kCharaSkill = "main_chara_skill.png"; // localised
inline constexpr const char* kMissionBg = "mission_bg.png";
inline constexpr const char* kMissionBar = "mission_bar.png";
inline constexpr const char* kEffectSparkle = "effect.png";
inline constexpr const char* kHighscoreStamp = "highscore_stamp.png"; // localised
inline constexpr const char* kMissionTxt = "mission_txt.png";         // localised
inline constexpr const char* kSkillCutTxt = "skill_cut_txt.png";      // localised
inline constexpr const char* kSnsTitle = "sns_ss_title.png";          // localised

// Units: unit 0..6, picture variant 0..2.
std::string mainChara(int unit, int imageType);     // "main_chara_%d_%d.png"
std::string mainCharaSilhouette(int unit);          // "main_chara_%d_s.png"
std::string skillCutChara(int unit, int imageType); // "skill_cut_chara_%d_%d.png"
std::string gachaChara(int unit);                   // "gacha_chara_%d.png"

// Mission icons from the suffix of the mission type ("w", "e", "s", "m", "h").
const std::vector<std::string>& missionIconSuffixes();
std::string missionIcon(const std::string& suffix);     // "mission_icon_%s.png"
std::string missionDoneIcon(const std::string& suffix); // "mission_c_icon_%s.png"
inline constexpr const char* kMissionOpenIcon = "mission_c_icon_x.png";

// Windows and header
inline constexpr const char* kWindowWaku = "window_waku.png";
inline constexpr const char* kWindowX = "window_x.png";
inline constexpr const char* kWindowButton = "window_button.png";
inline constexpr const char* kWindowButtonL = "window_button_l.png";
inline constexpr const char* kWindowButtonL2 = "window_button_l2.png";
inline constexpr const char* kWindowButtonCheck = "window_button_check.png";
inline constexpr const char* kWindowButtonM = "window_button_m.png";
inline constexpr const char* kWindowButtonM2 = "window_button_m2.png";
inline constexpr const char* kWindowButtonS = "window_button_s.png";
inline constexpr const char* kWindowDiamond = "window_d_l.png";
inline constexpr const char* kWindowAdVideo = "window_ad_video.png";
inline constexpr const char* kWindowAdVideoS = "window_ad_video_s.png";
inline constexpr const char* kWindowItem = "window_item.png";
inline constexpr const char* kWindowTxtBg = "window_txt_bg.png";
inline constexpr const char* kWindowPresentDaily = "window_present_daily.png";
inline constexpr const char* kWindowPresentFree = "window_present_free.png";
inline constexpr const char* kLoading = "loading.png";
inline constexpr const char* kHeaderBg = "main_bg_header.png";
inline constexpr const char* kIconNew = "icon_new2.png"; // localised
inline constexpr const char* kHeaderOther = "header_icon_other.png";
inline constexpr const char* kHeaderClose = "header_icon_x.png";
inline constexpr const char* kHeaderDiamond = "header_icon_diamond.png";
inline constexpr const char* kNumberBgExp = "number_bg_c.png";
inline constexpr const char* kNumberBgDiamond = "number_bg_d.png";

// Setting scene: button pictures for the built indices.
const std::vector<int>& settingIndices(); // 0 1 2 3 4 6 8 10
std::string setting(int index);           // "setting_%02d.png"
inline constexpr const char* kSettingOff = "setting_x.png";

// Help
inline constexpr const char* kHelpTab0 = "help_tab_bg_0.png"; // localised
inline constexpr const char* kHelpTab1 = "help_tab_bg_1.png"; // localised
inline constexpr const char* kArrow = "customize_arrow.png";

// Unit scene and draw
inline constexpr const char* kCustomizeHeader = "customize_bg_header.png";
inline constexpr const char* kCharaNo = "customize_chara_no.png";
inline constexpr const char* kCharaNew = "customize_chara_new.png"; // localised
inline constexpr const char* kCharaStatus = "customize_chara_status.png";
// The plate under a level printed on a portrait (member slots, the board's portraits).
inline constexpr const char* kLvPlate = "chara_lv_plate.png";
inline constexpr const char* kSelect0 = "customize_select_0.png";
inline constexpr const char* kSelect1 = "customize_select_1.png";
inline constexpr const char* kSelectMinus = "customize_select_minus.png";
inline constexpr const char* kChange = "customize_change.png";
inline constexpr const char* kGachaBg = "customize_gacha_bg.png";
inline constexpr const char* kGachaBoxButton = "customize_gacha_box.png";
inline constexpr const char* kAdBg = "customize_ad_bg.png";
inline constexpr const char* kAdBox = "customize_ad_box.png";
inline constexpr const char* kGachaBox = "gacha_box.png";
inline constexpr const char* kGachaDiamond = "gacha_diamond.png";
inline constexpr const char* kGachaComplete = "gacha_complete.png";

// Tutorial atlas
inline constexpr const char* kTutorialBubble = "tutorial_0.png";
inline constexpr const char* kTutorialHand = "tutorial_1.png";
inline constexpr const char* kTutorialTap = "tutorial_gacha_b.png";
inline constexpr const char* kHeroesGetBg = "heroes_get_bg.png";
inline constexpr const char* kSpotlight = "maru.png";
std::string tutorialHelp(int index); // "tutorial_help_%d.png", 0..10
} // namespace frame

// Pictures loaded as files.
namespace file {
inline constexpr const char* kPortrait = "portrait.png";
inline constexpr const char* kMainBg = "images/main_bg.png";
inline constexpr const char* kCustomizeBg = "images/customize_bg.png";
inline constexpr const char* kWindowBg2 = "images/window_bg2.png"; // tileable
inline constexpr const char* kHeaderIcon = "header_icon.png";
inline constexpr const char* kWindowBg = "window_bg.png";
inline constexpr const char* kPoint1 = "point1.png";
inline constexpr const char* kPoint2 = "point2.png";
inline constexpr const char* kSpTitle = "sptitle.png";
inline constexpr const char* kGaugeBg = "bg.png";
inline constexpr const char* kGaugeBar = "bar.png";
inline constexpr const char* kLock = "lock.png";
inline constexpr const char* kWeixin = "weixin.png";
inline constexpr const char* kWeixinTuijian = "weixintuijian.jpg";
std::string helpPuzzle(int page);                 // "help/help_puzzle_%d.png"
std::string helpUnit(int page);                   // "help/help_unit_%d.png", 0..3
std::string helpUnit4(const std::string& locale); // "help/help_unit_4_%s.png"
} // namespace file

namespace font {
inline constexpr const char* kLogo2 = "fonts/corporate-logo2.fnt";
inline constexpr const char* kLogo3 = "fonts/corporate-logo3.fnt";
} // namespace font

namespace particle {
inline constexpr const char* kHighscore = "plist/particle_texture_6.plist";
inline constexpr const char* kGacha = "images/particle_texture.plist";
inline constexpr const char* kLevelUp = "images/particle_texture_esa.plist";
} // namespace particle

namespace sound {
std::string voice(int unit); // "voice/%d.mp3"
inline constexpr const char* kCamera = "se/camera.mp3";
inline constexpr const char* kClick = "se/click.mp3";
inline constexpr const char* kDataUp = "se/data_up.mp3";
inline constexpr const char* kDiamond = "se/diamond.mp3";
inline constexpr const char* kError = "se/error.mp3";
inline constexpr const char* kExpGet = "se/exp_get.mp3";
inline constexpr const char* kGacha = "se/gacha.mp3";
inline constexpr const char* kHighscore = "se/highscore.mp3";
inline constexpr const char* kMissionComplete = "se/mission_conp.mp3";
inline constexpr const char* kPanelDamage = "se/panel_dmg.mp3";
inline constexpr const char* kPanelNo = "se/panel_no.mp3";
inline constexpr const char* kPanelSkill = "se/panel_skill.mp3";
inline constexpr const char* kPanelUp = "se/panel_up.mp3";
inline constexpr const char* kResult = "se/result.mp3";
inline constexpr const char* kResult2 = "se/result2.mp3";
inline constexpr const char* kSkillGo = "se/skill_go.mp3";
inline constexpr const char* kSkillUnit = "se/skill_unit.mp3";
inline constexpr const char* kUnitCutin = "se/unit_cutin.mp3";
inline constexpr const char* kUnitEvolve = "se/unit_evolv.mp3";
inline constexpr const char* kUnitLevelUp = "se/unit_lvup.mp3";
inline constexpr const char* kUnitMember = "se/unit_member.mp3";
inline constexpr const char* kUnitChange = "se/unit_change.mp3";
inline constexpr const char* kPanelSkillMax = "se/panel_skill_max.mp3";
} // namespace sound

namespace music {
inline constexpr const char* kMain = "bgm/main.mp3";
inline constexpr const char* kUnit = "bgm/unit.mp3";
inline constexpr const char* kOpening = "bgm/op.mp3";
} // namespace music

// The complete lists, one entry per file or frame.
const std::vector<std::string>& atlasBases();      // all seven atlases
const std::vector<std::string>& mainFrames();      // in images/main0 or images/main1
const std::vector<std::string>& tutorialFrames();  // in images/tutorial
const std::vector<std::string>& localisedFrames(); // in every images/image_<locale>
const std::vector<std::string>& pictureFiles();    // loose .png and .jpg files
const std::vector<std::string>& fontFiles();
const std::vector<std::string>& particleFiles();
const std::vector<std::string>& soundFiles(); // effects and voices
const std::vector<std::string>& musicFiles();

} // namespace assets
