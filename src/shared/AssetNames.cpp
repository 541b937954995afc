/*
 * Builds asset names from numbers and suffixes, and gathers them into complete lists for each kind
 * of asset. The lists call the same builders that callers use for a single name, so a pattern
 * changed in one place changes in both. Loop limits come from the constants in the header, and the
 * language atlases and localised help pictures follow the locale list. Each list is built on the
 * first call and then kept, so the references handed out stay valid and later calls cost nothing.
 * Nothing here opens a file or checks that one exists.
 */
#include "shared/AssetNames.h"

#include <cstdio>

namespace assets {
namespace {

// snprintf cuts a result that does not fit, here after 95 characters, instead of writing past the
// buffer. The pattern must hold exactly one int conversion, since the compiler cannot check it
// through this parameter.
std::string format(const char* pattern, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

// Arguments fill the pattern from left to right, so for unit pictures the unit comes first and the
// picture type second.
std::string format(const char* pattern, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// The buffer is larger because the text put in has a length of its own; beyond 159 characters it
// is cut. c_str() is needed, as %s cannot take a std::string.
std::string format(const char* pattern, const std::string& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, s.c_str());
    return buf;
}

} // namespace

// A code added here also adds an entry to atlasBases and to pictureFiles, so it needs both an
// atlas and a fifth help picture of its own.
const std::vector<std::string>& locales() {
    static const std::vector<std::string> list{"zh-tw", "ko", "ja", "en"};
    return list;
}

namespace atlas {
// "ko" gives "images/image_ko", still without an extension; plist and texture add theirs to the
// same base, which keeps the two halves of an atlas paired.
std::string localised(const std::string& locale) {
    return kLocalisedPrefix + locale;
}
std::string plist(const std::string& base) {
    return base + ".plist";
}
std::string texture(const std::string& base) {
    return base + ".png";
}
} // namespace atlas

namespace frame {
// The index is padded to two digits: 7 gives "panel_weapon_07.png" and 17 gives
// "panel_weapon_17.png". The range is not checked, so an index of 18 makes a name that mainFrames
// does not list.
std::string panelWeapon(int index) {
    return format("panel_weapon_%02d.png", index);
}
std::string panelSkill(int index) {
    return format("panel_skill_%02d.png", index);
}
std::string panelEnemy(int index) {
    return format("panel_enemy_%02d.png", index);
}
// The name goes in front of the formatted part, so "panel_effect_u" and frame 3 give
// "panel_effect_u_03.png".
std::string effect(const std::string& name, int index) {
    return name + format("_%02d.png", index);
}
std::string mainChara(int unit, int imageType) {
    return format("main_chara_%d_%d.png", unit, imageType);
}
// There is one silhouette per unit, whatever its picture type; the "s" stands where mainChara puts
// the type.
std::string mainCharaSilhouette(int unit) {
    return format("main_chara_%d_s.png", unit);
}
std::string skillCutChara(int unit, int imageType) {
    return format("skill_cut_chara_%d_%d.png", unit, imageType);
}
std::string gachaChara(int unit) {
    return format("gacha_chara_%d.png", unit);
}

// Both icon builders take these suffixes. The open icon has the suffix "x", which is not in this
// list, so mainFrames names it separately.
const std::vector<std::string>& missionIconSuffixes() {
    static const std::vector<std::string> list{"w", "e", "s", "m", "h"};
    return list;
}
std::string missionIcon(const std::string& suffix) {
    return format("mission_icon_%s.png", suffix);
}
std::string missionDoneIcon(const std::string& suffix) {
    return format("mission_c_icon_%s.png", suffix);
}

// The numbers have gaps at 5, 7 and 9, so loop over this list and not from 0 to 10; setting(5)
// would give a name that is in no list.
const std::vector<int>& settingIndices() {
    static const std::vector<int> list{0, 1, 2, 3, 4, 6, 8, 10};
    return list;
}
std::string setting(int index) {
    return format("setting_%02d.png", index);
}
std::string tutorialHelp(int index) {
    return format("tutorial_help_%d.png", index);
}
} // namespace frame

namespace file {
std::string helpPuzzle(int page) {
    return format("help/help_puzzle_%d.png", page);
}
std::string helpUnit(int page) {
    return format("help/help_unit_%d.png", page);
}
// The fifth unit page is the only help page with a picture per locale: "ja" gives
// "help/help_unit_4_ja.png".
std::string helpUnit4(const std::string& locale) {
    return format("help/help_unit_4_%s.png", locale);
}
} // namespace file

namespace sound {
std::string voice(int unit) {
    return format("voice/%d.mp3", unit);
}
} // namespace sound

// Three fixed atlases plus one for each of the four locales make seven.
const std::vector<std::string>& atlasBases() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v{atlas::kMain0, atlas::kMain1, atlas::kTutorial};
        for (const auto& l : locales())
            v.push_back(atlas::localised(l));
        return v;
    }();
    return list;
}

// The fixed names come first, then the numbered families. Frames with text in them are left out,
// because they belong to the language atlases and are listed in localisedFrames.
const std::vector<std::string>& mainFrames() {
    using namespace frame;
    // The lambda lets a list that needs loops be built inside the initialiser of a const static,
    // which runs only once.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v{kHexagon,
                                   kPanelShadow,
                                   kPanelShadow1,
                                   kWeaponAtk,
                                   kSkillSp,
                                   kEnemyHp,
                                   kTapEffect,
                                   kSkillBar0,
                                   kSkillBar1,
                                   kSkillBar2,
                                   kSkillBarEf,
                                   kSkillBarIcon,
                                   kMissionBg,
                                   kMissionBar,
                                   kEffectSparkle,
                                   kMissionOpenIcon,
                                   kWindowWaku,
                                   kWindowX,
                                   kWindowButton,
                                   kWindowButtonL,
                                   kWindowButtonL2,
                                   kWindowButtonCheck,
                                   kWindowButtonM,
                                   kWindowButtonM2,
                                   kWindowButtonS,
                                   kWindowDiamond,
                                   kWindowAdVideo,
                                   kWindowAdVideoS,
                                   kWindowItem,
                                   kWindowTxtBg,
                                   kWindowPresentDaily,
                                   kWindowPresentFree,
                                   kLoading,
                                   kHeaderBg,
                                   kHeaderOther,
                                   kHeaderClose,
                                   kHeaderDiamond,
                                   kNumberBgExp,
                                   kNumberBgDiamond,
                                   kSettingOff,
                                   kArrow,
                                   kCustomizeHeader,
                                   kCharaNo,
                                   kCharaStatus,
                                   kLvPlate,
                                   kSelect0,
                                   kSelect1,
                                   kSelectMinus,
                                   kChange,
                                   kGachaBg,
                                   kGachaBoxButton,
                                   kAdBg,
                                   kAdBox,
                                   kGachaBox,
                                   kGachaDiamond,
                                   kGachaComplete};
        for (int i = 0; i < kWeaponPictures; ++i)
            v.push_back(panelWeapon(i));
        for (int i = 0; i < kSkillPictures; ++i)
            v.push_back(panelSkill(i));
        for (int i = 0; i < kEnemyPictures; ++i)
            v.push_back(panelEnemy(i));
        for (int i = 0; i < kEffectUpFrames; ++i)
            v.push_back(effect(kEffectUp, i));
        for (int i = 0; i < kEffectSkillFrames; ++i)
            v.push_back(effect(kEffectSkill, i));
        for (int i = 0; i < kEffectAttackFrames; ++i)
            v.push_back(effect(kEffectAttack, i));
        // Each unit adds eight names: two for each of its three picture types, then the silhouette
        // and the draw picture. Seven units make 56.
        for (int u = 0; u < kUnitCount; ++u) {
            for (int t = 0; t < kUnitImageTypes; ++t) {
                v.push_back(mainChara(u, t));
                v.push_back(skillCutChara(u, t));
            }
            v.push_back(mainCharaSilhouette(u));
            v.push_back(gachaChara(u));
        }
        for (const auto& s : missionIconSuffixes()) {
            v.push_back(missionIcon(s));
            v.push_back(missionDoneIcon(s));
        }
        for (int i : settingIndices())
            v.push_back(setting(i));
        return v;
    }();
    return list;
}

// Five fixed frames and eleven help pictures make sixteen.
const std::vector<std::string>& tutorialFrames() {
    using namespace frame;
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v{kTutorialBubble, kTutorialHand, kTutorialTap, kHeroesGetBg, kSpotlight};
        for (int i = 0; i < kTutorialHelpPictures; ++i)
            v.push_back(tutorialHelp(i));
        return v;
    }();
    return list;
}

// Every language atlas must hold all of these under the same names, so the code showing a frame
// needs no locale.
const std::vector<std::string>& localisedFrames() {
    using namespace frame;
    static const std::vector<std::string> list{kHighscoreStamp, kMissionTxt, kSkillCutTxt,
                                               kSnsTitle,       kHelpTab0,   kHelpTab1,
                                               kCharaSkill,     kIconNew,    kCharaNew};
    return list;
}

const std::vector<std::string>& pictureFiles() {
    using namespace file;
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v{kPortrait, kMainBg, kCustomizeBg, kWindowBg2,    kHeaderIcon,
                                   kWindowBg, kPoint1, kPoint2,      kSpTitle,      kGaugeBg,
                                   kGaugeBar, kLock,   kWeixin,      kWeixinTuijian};
        for (int i = 0; i < kHelpPuzzlePages; ++i)
            v.push_back(helpPuzzle(i));
        // Stops one short of the page count: pages 0 to 3 are shared by all locales, and page 4 is
        // added by the next loop, once per locale.
        for (int i = 0; i < kHelpUnitPages - 1; ++i)
            v.push_back(helpUnit(i));
        for (const auto& l : locales())
            v.push_back(helpUnit4(l));
        return v;
    }();
    return list;
}

const std::vector<std::string>& fontFiles() {
    static const std::vector<std::string> list{font::kLogo2, font::kLogo3};
    return list;
}

const std::vector<std::string>& particleFiles() {
    static const std::vector<std::string> list{particle::kHighscore, particle::kGacha, particle::kLevelUp};
    return list;
}

// Only the sound namespace is opened here, so kGacha and kHighscore mean the effects and not the
// particles of the same names.
const std::vector<std::string>& soundFiles() {
    using namespace sound;
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        // Voices are numbered by unit, so raising kUnitCount calls for a new voice file as well as
        // new pictures.
        for (int u = 0; u < kUnitCount; ++u)
            v.push_back(voice(u));
        for (const char* s :
             {kCamera,     kClick,       kDataUp,          kDiamond,     kError,        kExpGet,
              kGacha,      kHighscore,   kMissionComplete, kPanelDamage, kPanelNo,      kPanelSkill,
              kPanelUp,    kResult,      kResult2,         kSkillGo,     kSkillUnit,    kUnitCutin,
              kUnitEvolve, kUnitLevelUp, kUnitMember,      kUnitChange,  kPanelSkillMax})
            v.push_back(s);
        return v;
    }();
    return list;
}

const std::vector<std::string>& musicFiles() {
    static const std::vector<std::string> list{music::kMain, music::kUnit, music::kOpening};
    return list;
}

} // namespace assets
