/*
 * Generates three particle effects, each as a PNG texture plus an XML property list that names it.
 * Each effect starts from the same map of default values, overrides some of them by key, and then
 * goes through one loop that draws the texture, saves it and writes the dictionary next to it. A
 * texture is saved before its dictionary, and the first failure ends the run, so files written
 * before it stay on disk.
 */
#include "Particles.h"

#include "Art.h"
#include "Pack.h"
#include "shared/AssetNames.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

using namespace paint;

namespace {

// One effect before it is written out. The numbers sit in a map keyed by their plist names, so
// they come out in sorted key order and repeated runs give the same text.
struct Emitter {
    std::string plist;   // asset path of the dictionary
    std::string texture; // file name next to it
    std::map<std::string, double> values;
};

// Fixed four decimals, so 0.85 becomes "0.8500" and anything finer is rounded away. The decimal
// point follows the C locale, and a comma there would spoil the plist.
std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Returns false if the file can't be opened: the stream then stays failed and the writes below do
// nothing. Opening doesn't create directories, so the one in the plist path must already exist.
bool writeEmitter(const std::string& outDir, const Emitter& e) {
    std::ofstream f(outDir + "/" + e.plist, std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : e.values) {
        // These keys are written as integers, the rest as reals. The rfind from position 0 is a
        // prefix test, so it matches both blendFuncSource and blendFuncDestination. A new
        // whole-number key has to be added here, or 80 would come out as 80.0000.
        const bool integral = k == "maxParticles" || k == "emitterType" || k.rfind("blendFunc", 0) == 0;
        if (integral)
            f << "  <key>" << k << "</key><integer>" << long(v) << "</integer>\n";
        else
            f << "  <key>" << k << "</key><real>" << number(v) << "</real>\n";
    }
    // Written apart from the loop because the map holds only numbers. The name is escaped here,
    // while the keys above go out as they are and must stay free of XML special characters.
    f << "  <key>textureFileName</key><string>" << xmlEscape(e.texture) << "</string>\n";
    f << "</dict>\n</plist>\n";
    return bool(f);
}

// Returns a new map on each call, so overrides made for one emitter never reach another. A change
// here shows in every effect that doesn't override that key.
std::map<std::string, double> common() {
    return {{"angle", 90},
            {"angleVariance", 360},
            {"blendFuncSource", 770},    // GL_SRC_ALPHA
            {"blendFuncDestination", 1}, // GL_ONE: additive sparkle
            {"duration", 1.0},
            {"emitterType", 0},
            {"finishColorAlpha", 0},
            {"finishColorBlue", 1},
            {"finishColorGreen", 1},
            {"finishColorRed", 1},
            {"finishColorVarianceAlpha", 0},
            {"finishColorVarianceBlue", 0},
            {"finishColorVarianceGreen", 0},
            {"finishColorVarianceRed", 0},
            {"finishParticleSize", 8},
            {"finishParticleSizeVariance", 4},
            {"gravityx", 0},
            {"gravityy", 0},
            {"maxParticles", 80},
            {"maxRadius", 0},
            {"maxRadiusVariance", 0},
            {"minRadius", 0},
            {"particleLifespan", 1.0},
            {"particleLifespanVariance", 0.3},
            {"radialAccelVariance", 0},
            {"radialAcceleration", 0},
            {"rotatePerSecond", 0},
            {"rotatePerSecondVariance", 0},
            {"rotationEnd", 0},
            {"rotationEndVariance", 0},
            {"rotationStart", 0},
            {"rotationStartVariance", 180},
            {"sourcePositionVariancex", 10},
            {"sourcePositionVariancey", 10},
            {"sourcePositionx", 0},
            {"sourcePositiony", 0},
            {"speed", 200},
            {"speedVariance", 60},
            {"startColorAlpha", 1},
            {"startColorBlue", 1},
            {"startColorGreen", 1},
            {"startColorRed", 1},
            {"startColorVarianceAlpha", 0},
            {"startColorVarianceBlue", 0},
            {"startColorVarianceGreen", 0},
            {"startColorVarianceRed", 0},
            {"startParticleSize", 36},
            {"startParticleSizeVariance", 12},
            {"tangentialAccelVariance", 0},
            {"tangentialAcceleration", 0}};
}

} // namespace

bool writeParticles(const std::string& outDir) {
    // Celebration burst of gold stars for a high score. The result places it at the window's
    // centre, among the buttons, with the score, its caption and the window's title above
    // that point up to about 300: the stars rise from a band 330 above it, over the dimmed
    // board, clear of every text of the window, and are gone within a second.
    Emitter high{assets::particle::kHighscore, "particle_texture_6.png", common()};
    // Assigning through [] adds a key that isn't there yet, so a misspelt name raises no error: it
    // lands in the file as an extra entry and the default stays in force.
    high.values["maxParticles"] = 90;
    high.values["duration"] = 0.6;
    high.values["sourcePositiony"] = 330;
    high.values["sourcePositionVariancex"] = 160;
    high.values["sourcePositionVariancey"] = 6;
    high.values["angleVariance"] = 30;
    high.values["speed"] = 200;
    high.values["speedVariance"] = 60;
    high.values["gravityy"] = -150;
    high.values["startParticleSize"] = 26;
    high.values["startParticleSizeVariance"] = 8;
    high.values["startColorRed"] = 1.0;
    high.values["startColorGreen"] = 0.85;
    high.values["startColorBlue"] = 0.35;
    // Green at 0.85 plus this 0.15 tops out at exactly 1.0, the full channel.
    high.values["startColorVarianceGreen"] = 0.15;
    high.values["startColorVarianceBlue"] = 0.3;
    high.values["finishColorRed"] = 1.0;
    high.values["finishColorGreen"] = 0.5;
    high.values["finishColorBlue"] = 0.7;
    high.values["particleLifespan"] = 0.8;
    high.values["particleLifespanVariance"] = 0.2;
    high.values["rotatePerSecond"] = 180;
    high.values["rotatePerSecondVariance"] = 90;

    // Rising light around the newly drawn character.
    Emitter gacha{assets::particle::kGacha, "particle_texture.png", common()};
    // Keys not set here keep the defaults, such as a lifespan variance of 0.3 and a start size of
    // 36.
    gacha.values["maxParticles"] = 90;
    gacha.values["duration"] = 2.0;
    gacha.values["angleVariance"] = 40;
    gacha.values["speed"] = 150;
    gacha.values["sourcePositionVariancex"] = 110;
    gacha.values["sourcePositionVariancey"] = 40;
    gacha.values["startColorRed"] = 0.6;
    gacha.values["startColorGreen"] = 0.9;
    gacha.values["startColorBlue"] = 1.0;
    gacha.values["startColorVarianceRed"] = 0.3;
    gacha.values["finishColorRed"] = 1.0;
    gacha.values["finishColorGreen"] = 0.9;
    gacha.values["finishColorBlue"] = 0.5;
    gacha.values["particleLifespan"] = 1.6;

    // Short green-gold swirl on a level-up.
    Emitter esa{assets::particle::kLevelUp, "particle_texture_esa.png", common()};
    esa.values["maxParticles"] = 60;
    esa.values["duration"] = 0.6;
    esa.values["angleVariance"] = 30;
    esa.values["speed"] = 180;
    esa.values["sourcePositionVariancex"] = 60;
    esa.values["sourcePositionVariancey"] = 10;
    // The swirl comes from this value; the other two effects keep the default of 0.
    esa.values["tangentialAcceleration"] = 80;
    esa.values["startColorRed"] = 0.5;
    esa.values["startColorGreen"] = 1.0;
    esa.values["startColorBlue"] = 0.6;
    esa.values["finishColorRed"] = 1.0;
    esa.values["finishColorGreen"] = 0.9;
    esa.values["finishColorBlue"] = 0.3;
    esa.values["particleLifespan"] = 0.9;
    esa.values["startParticleSize"] = 28;

    // Ties an emitter to the shape of its texture. The pointer is borrowed from the locals above,
    // which outlive the loop.
    struct Tex {
        const Emitter* e;
        int kind;
    };
    for (const Tex& t : {Tex{&high, 0}, Tex{&gacha, 1}, Tex{&esa, 2}}) {
        // Shapes are centred at 32, 32, the middle of the 64 pixel square, and drawn in white, so
        // the colours of an effect are set only in its dictionary.
        Image img(64, 64);
        cairo_t* cr = img.cr();
        if (t.kind == 0) {
            star(cr, 32, 32, 30, 13, 5, -M_PI / 2);
            setRadial(cr, 32, 32, 30, {1, 1, 1}, {1, 1, 1}, 1.0, 0.6);
            cairo_fill(cr);
        } else if (t.kind == 1) {
            glow(cr, 32, 32, 31, {1, 1, 1}, 1.0);
        } else {
            sparkle(cr, 32, 32, 30, {1, 1, 1}, 1.0);
        }
        // Keeps the directory with its slash: "a/b.plist" gives "a/". Without a slash, npos + 1
        // wraps to 0 and the result is empty, which puts the texture directly in outDir.
        const std::string dir = t.e->plist.substr(0, t.e->plist.find_last_of('/') + 1);
        if (!img.writePng(outDir + "/" + dir + t.e->texture))
            return false;
        if (!writeEmitter(outDir, *t.e))
            return false;
    }
    return true;
}
