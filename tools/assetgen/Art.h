#pragma once

#include "Paint.h"

#include <functional>
#include <string>
#include <vector>

// One picture of the pack: a sprite frame or a loose file, drawn at w × h.
struct PictureDef {
    std::string name;
    int w = 0, h = 0;
    std::function<void(cairo_t*)> draw;
};

// Panel tints of the board, used by the colour-vision check as well.
inline const paint::Rgb kWeaponTint = paint::rgb(231, 96, 78);
inline const paint::Rgb kSkillTint = paint::rgb(77, 152, 154);
inline const paint::Rgb kEnemyTint = paint::rgb(255, 206, 98);

// The palette: dark fantasy blue with gold and cream accents.
namespace palette {
inline const paint::Rgb kNight = paint::rgb(14, 22, 48);
inline const paint::Rgb kDeep = paint::rgb(24, 40, 84);
inline const paint::Rgb kBlue = paint::rgb(46, 88, 160);
inline const paint::Rgb kSky = paint::rgb(110, 180, 235);
inline const paint::Rgb kGold = paint::rgb(246, 196, 82);
inline const paint::Rgb kGoldDark = paint::rgb(150, 96, 30);
inline const paint::Rgb kCream = paint::rgb(255, 251, 205);
inline const paint::Rgb kInk = paint::rgb(16, 18, 34);
inline const paint::Rgb kRose = paint::rgb(236, 90, 120);
inline const paint::Rgb kMint = paint::rgb(90, 210, 170);
} // namespace palette

// Reusable subjects, drawn centred at (cx, cy) in a box of `size` (the panel
// pictures use 120); the help and tutorial pictures compose them.
void drawWeapon(cairo_t* cr, int level, double cx, double cy, double size);
void drawGem(cairo_t* cr, int level, double cx, double cy, double size);
void drawEnemy(cairo_t* cr, int level, double cx, double cy, double size);
void drawPanel(cairo_t* cr, int type, int level, double cx, double cy, double scale);
void drawUnit(cairo_t* cr, int unit, int variant, double cx, double cy, double size, bool silhouette);
// The roster's and slots' portrait card, filling a square of `size` from the origin.
void drawPortrait(cairo_t* cr, int unit, int variant, int size, bool silhouette);
void drawDiamond(cairo_t* cr, double cx, double cy, double size);
void drawArrow(cairo_t* cr, double x0, double y0, double x1, double y1, paint::Rgb c);
// The unit box: w wide, standing on `bottom`, 0.72 w high.
void drawChest(cairo_t* cr, double cx, double bottom, double w, paint::Rgb wood, paint::Rgb trim);

void addPanelSprites(std::vector<PictureDef>& out);
void addUnitSprites(std::vector<PictureDef>& out);
void addUiSprites(std::vector<PictureDef>& out);
void addTutorialSprites(std::vector<PictureDef>& out);
void addLocalisedSprites(std::vector<PictureDef>& out, const std::string& locale);
void addPictureFiles(std::vector<PictureDef>& out);
