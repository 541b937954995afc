/*
 * Simulates and draws a particle emitter that is configured from a property-list dictionary or by
 * setters. While the node is entered, each scheduled update first emits new particles, then ages
 * and moves the live ones, and finally may remove the finished node from its parent. Emission
 * picks each particle's start values and per-second changes once, so updating only adds them up.
 * Drawing turns the particles into rotated quads and submits them as one batch. All randomness
 * comes from the emitter's own generator, so the number and order of draws decide what a given
 * seed produces.
 */
#include "engine/media/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/io/FileUtils.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/detail/MediaLog.h"

namespace engine {

using media_detail::logLine;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Number fields: a value of another kind (a dictionary, an array, text that is no number)
// means the file is not what it claims to be.
bool readNumber(const PlistValue::Dict& dict, const char* key, float& out, const std::string& name) {
    auto it = dict.find(key);
    // A missing key counts as success and leaves the caller's default in place; only a present but
    // unusable value fails.
    if (it == dict.end())
        return true;
    const PlistValue& v = it->second;
    // Infinities and NaN (text such as "nan", or a real beyond a float) are no usable number either.
    if (v.isNumber() && std::isfinite(v.asFloat())) {
        out = v.asFloat();
        return true;
    }
    if (v.isString()) {
        const std::string s = v.asString();
        char* end = nullptr;
        const float f = std::strtof(s.c_str(), &end);
        // The whole text must be consumed, so "12.5" passes and "12px" fails.
        if (!s.empty() && end && *end == '\0' && std::isfinite(f)) {
            out = f;
            return true;
        }
    }
    logLine("particle file '%s': '%s' is not a number", name.c_str(), key);
    return false;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The usual pairs of GL blend factors, by their GL numbers.
BlendMode blendFromGl(float srcFactor, float dstFactor) {
    // A number beyond any GL enum names no factor; converting it to int would be undefined.
    auto factor = [](float f) { return std::fabs(f) < 1e6f ? static_cast<int>(f) : -1; };
    const int src = factor(srcFactor), dst = factor(dstFactor);
    constexpr int kOne = 1, kDstColor = 774, kZero = 0, kOneMinusSrcColor = 769;
    // The order of these tests matters: a destination of 1 gives Additive whatever the source is,
    // even one that would otherwise select Multiply. The pair 770 and 771 matches none of them and
    // ends as Alpha.
    if (dst == kOne)
        return BlendMode::Additive;
    if (src == kDstColor || (src == kZero && dst == 768))
        return BlendMode::Multiply;
    if (src == kOne && dst == kOneMinusSrcColor)
        return BlendMode::Screen;
    return BlendMode::Alpha;
}

} // namespace

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto dict = Plist::readDictionary(plistFile);
    if (!dict)
        return nullptr; // the reader has said why
    std::string dir;
    const std::string full = FileUtils::getInstance().fullPathForFilename(plistFile);
    // The resolved path is preferred because textures are looked for beside the file.
    // "fx/fire.plist" gives the directory "fx/"; a path without a slash leaves it empty.
    const std::string& path = full.empty() ? plistFile : full;
    if (auto slash = path.rfind('/'); slash != std::string::npos)
        dir = path.substr(0, slash + 1);
    auto* p = new ParticleSystem();
    // The name must be set before initialising, which puts it in its log messages.
    p->setName(plistFile);
    if (!p->initWithDictionary(*dict, dir)) {
        // The object has not been autoreleased yet, so a failed one is deleted directly.
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue::Dict& dict,
                                                     const std::string& dirname) {
    auto* p = new ParticleSystem();
    if (!p->initWithDictionary(dict, dirname)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

// The emission rate starts at 0, so this emitter produces nothing until setEmissionRate() gets a
// positive value.
ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    if (count <= 0)
        return nullptr;
    auto* p = new ParticleSystem();
    p->init();
    p->setTotalParticles(count);
    p->autorelease();
    return p;
}

void ParticleSystem::setTotalParticles(int n) {
    totalParticles_ = std::max(0, n);
    // Shrinking drops particles from the end of the list. That is not an age order, because
    // update() moves the last particle into the gaps left by dead ones.
    if (getParticleCount() > totalParticles_)
        particles_.resize(static_cast<std::size_t>(totalParticles_));
    // Reserving the full capacity up front keeps addParticle() from reallocating during play.
    particles_.reserve(static_cast<std::size_t>(totalParticles_));
}

bool ParticleSystem::initWithDictionary(const PlistValue::Dict& dict, const std::string& dirname) {
    if (!init())
        return false;
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive until the function returns.
    const std::string& name = getName().empty() ? std::string("(dictionary)") : getName();
    // A rate of -1 marks a missing emissionRate, which is then derived from capacity and life: 200
    // particles living 2 seconds give 100 per second. The blend defaults of 770 and 771 lead to
    // Alpha.
    float maxParticles = 0, emitterType = 0, blendSrc = 770, blendDst = 771, rate = -1;
    float gx = 0, gy = 0, sx = 0, sy = 0, vx = 0, vy = 0;
    float sr = 1, sg = 1, sb = 1, sa = 1, svr = 0, svg = 0, svb = 0, sva = 0;
    float er = 1, eg = 1, eb = 1, ea = 1, evr = 0, evg = 0, evb = 0, eva = 0;
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    struct Field {
        const char* key;
        float* out;
    };
    // Values that map directly onto a member are written there at once, and the rest go through
    // locals for checking or combining. A failure part-way leaves the object half set up, which is
    // why both factories delete it.
    const Field fields[] = {{"maxParticles", &maxParticles},
                            {"emitterType", &emitterType},
                            {"duration", &duration_},
                            {"emissionRate", &rate},
                            {"blendFuncSource", &blendSrc},
                            {"blendFuncDestination", &blendDst},
                            {"angle", &angle_},
                            {"angleVariance", &angleVar_},
                            {"speed", &speed_},
                            {"speedVariance", &speedVar_},
                            {"gravityx", &gx},
                            {"gravityy", &gy},
                            {"sourcePositionx", &sx},
                            {"sourcePositiony", &sy},
                            {"sourcePositionVariancex", &vx},
                            {"sourcePositionVariancey", &vy},
                            {"particleLifespan", &life_},
                            {"particleLifespanVariance", &lifeVar_},
                            {"startParticleSize", &startSize_},
                            {"startParticleSizeVariance", &startSizeVar_},
                            {"finishParticleSize", &endSize_},
                            {"finishParticleSizeVariance", &endSizeVar_},
                            {"startColorRed", &sr},
                            {"startColorGreen", &sg},
                            {"startColorBlue", &sb},
                            {"startColorAlpha", &sa},
                            {"startColorVarianceRed", &svr},
                            {"startColorVarianceGreen", &svg},
                            {"startColorVarianceBlue", &svb},
                            {"startColorVarianceAlpha", &sva},
                            {"finishColorRed", &er},
                            {"finishColorGreen", &eg},
                            {"finishColorBlue", &eb},
                            {"finishColorAlpha", &ea},
                            {"finishColorVarianceRed", &evr},
                            {"finishColorVarianceGreen", &evg},
                            {"finishColorVarianceBlue", &evb},
                            {"finishColorVarianceAlpha", &eva},
                            {"rotationStart", &startSpin_},
                            {"rotationStartVariance", &startSpinVar_},
                            {"rotationEnd", &endSpin_},
                            {"rotationEndVariance", &endSpinVar_},
                            {"radialAcceleration", &radialAccel_},
                            {"radialAccelVariance", &radialAccelVar_},
                            {"tangentialAcceleration", &tangentialAccel_},
                            {"tangentialAccelVariance", &tangentialAccelVar_},
                            {"maxRadius", &maxRadius},
                            {"maxRadiusVariance", &maxRadiusVar},
                            {"minRadius", &minRadius},
                            {"minRadiusVariance", &minRadiusVar},
                            {"rotatePerSecond", &rotatePerSecond_},
                            {"rotatePerSecondVariance", &rotatePerSecondVar_}};
    for (const Field& f : fields)
        if (!readNumber(dict, f.key, *f.out, name))
            return false;
    // The upper bound limits what setTotalParticles() reserves, and a fraction is cut off later,
    // so 1.5 becomes 1.
    if (dict.find("maxParticles") == dict.end() || maxParticles < 1 || maxParticles > 100000) {
        logLine("particle file '%s' has no usable maxParticles", name.c_str());
        return false;
    }
    if (emitterType != 0 && emitterType != 1) {
        logLine("particle file '%s' has an unknown emitterType %g", name.c_str(), emitterType);
        return false;
    }
    // The key itself has to be checked, because life_ already holds 1 and a missing entry would
    // look valid.
    if (dict.find("particleLifespan") == dict.end() || life_ < 0) {
        logLine("particle file '%s' has no usable particleLifespan", name.c_str());
        return false;
    }
    setTotalParticles(static_cast<int>(maxParticles));
    mode_ = emitterType == 0 ? Mode::GRAVITY : Mode::RADIUS;
    gravity_ = Vec2(gx, gy);
    sourcePos_ = Vec2(sx, sy);
    posVar_ = Vec2(vx, vy);
    startColor_ = Color4F(sr, sg, sb, sa);
    startColorVar_ = Color4F(svr, svg, svb, sva);
    endColor_ = Color4F(er, eg, eb, ea);
    endColorVar_ = Color4F(evr, evg, evb, eva);
    // Radial particles travel from maxRadius to minRadius, so the larger name is the start. A
    // minRadius of -1 equals the constant that keeps the radius unchanged.
    startRadius_ = maxRadius;
    startRadiusVar_ = maxRadiusVar;
    endRadius_ = minRadius;
    endRadiusVar_ = minRadiusVar;
    blend_ = blendFromGl(blendSrc, blendDst);
    // Without a rate of its own the emitter keeps its capacity filled.
    emissionRate_ = rate >= 0 ? rate : (life_ > 0 ? maxParticles / life_ : maxParticles);

    // Without a texture name texture_ stays as it was, and draw() passes on whatever it holds,
    // null included.
    if (auto it = dict.find("textureFileName"); it != dict.end() && !it->second.asString().empty()) {
        const std::string file = it->second.asString();
        Texture* tex = nullptr;
        // A relative name is tried beside the particle file first. The non-empty check above is
        // what allows front() here.
        if (!dirname.empty() && file.front() != '/' && FileUtils::getInstance().isFileExist(dirname + file))
            tex = TextureCache::getInstance()->addImage(dirname + file);
        if (!tex)
            tex = TextureCache::getInstance()->addImage(file);
        // An image that cannot be loaded does not fail the emitter; it gets the placeholder
        // instead.
        if (!tex)
            tex = Texture::placeholder();
        texture_ = tex;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    texture_ = texture;
}

// The distribution is rebuilt on each call, so the sequence depends on random_ alone. Adding or
// removing a call in addParticle() changes the particles a fixed seed yields.
float ParticleSystem::random11() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Only emission ends here. update() goes on ageing the live particles, and auto-removal waits
// until the last one is gone.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Live particles are kept on exit, so they resume where they were if the node enters again.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Builds one particle from base values plus variance times a random factor. It does not check
// capacity; update() does that before calling.
void ParticleSystem::addParticle() {
    Particle p;
    p.life = std::max(0.0f, life_ + lifeVar_ * random11());
    p.pos = sourcePos_ + Vec2(posVar_.x * random11(), posVar_.y * random11());
    auto color = [&](const Color4F& base, const Color4F& var) {
        return Color4F(clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                       clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11()));
    };
    p.color = color(startColor_, startColorVar_);
    const Color4F end = color(endColor_, endColorVar_);
    // Dividing each total change by the lifetime gives the change per second: red going from 1 to
    // 0 over 2 seconds is -0.5. A zero lifetime would divide by zero, so its changes are 0;
    // update() removes such a particle in the same step, before it is drawn.
    const float inv = p.life > 0 ? 1.0f / p.life : 0.0f;
    p.deltaColor = Color4F((end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                           (end.a - p.color.a) * inv);
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    // With this marker the particle keeps its own randomised start size, and no random number is
    // drawn for the end size.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * random11());
        p.deltaSize = (endSize - p.size) * inv;
    }
    p.rotation = startSpin_ + startSpinVar_ * random11();
    p.deltaRotation = (endSpin_ + endSpinVar_ * random11() - p.rotation) * inv;
    // The emitter's position in its parent's space is recorded so that draw() can undo later
    // movement. GROUPED particles move with the node and don't need it.
    if (positionType_ != PositionType::GROUPED)
        p.start = getPosition();
    const float a = (angle_ + angleVar_ * random11()) * kDegToRad;
    if (mode_ == Mode::GRAVITY) {
        const float s = speed_ + speedVar_ * random11();
        // An angle of 90 degrees at speed 50 gives a velocity of about (0, 50).
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * random11();
        // The marker is compared before any variance is added, so an equal end radius follows the
        // randomised start radius.
        const float endRadius = endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? startRadius
                                    : endRadius_ + endRadiusVar_ * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        // The stored value is in radians per second despite the field's name, because update()
        // adds it to an angle in radians. 180 degrees become about 3.14.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // This is the time between two particles in seconds, 0.01 for an emission rate of 100.
        const float rate = 1.0f / emissionRate_;
        // Time spent at full capacity is not counted, so a long full spell doesn't cause a burst
        // once places free up.
        if (getParticleCount() < totalParticles_)
            emitCounter_ += dt;
        // One step may emit several particles and carries the rest over. With 0.01 seconds per
        // particle, a step of 0.035 emits 3 and keeps 0.005.
        while (getParticleCount() < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        if (emitCounter_ < 0)
            emitCounter_ = 0;
        elapsed_ += dt;
        // The check follows emission, so a short duration still gets the particles due in its last
        // step. The infinite value is -1 and must be excluded, or the emitter would stop at once.
        if (duration_ != DURATION_INFINITY && elapsed_ > duration_)
            stopSystem();
    } else if (active_) {
        // The clock also runs when nothing is emitted, so an emitter with a zero rate can still
        // finish and be removed.
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && elapsed_ > duration_)
            stopSystem();
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, which makes removal cheap but changes the order.
            // The index stays put because the moved particle has not been aged yet, and p must not
            // be used after pop_back().
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            Vec2 radial;
            const float len = p.pos.length();
            // At the origin there is no outward direction, and dividing by the length would fail.
            if (len > 0)
                radial = p.pos / len;
            // A quarter turn from the outward direction: a particle at (3,4) has radial (0.6,0.8)
            // and tangential (-0.8,0.6). Both are measured from the emitter's origin, not from the
            // source position.
            const Vec2 tangential(-radial.y, radial.x);
            // Velocity changes before position, so the step already moves with the new velocity.
            p.dir += (radial * p.radialAccel + tangential * p.tangentialAccel + gravity_) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, so the source position and its
            // variance have no lasting effect in this mode. The minus signs put angle 0 at radius
            // 10 on (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // Clamping stops rounding from carrying a channel outside 0..1, which draw() relies on
        // when it converts to bytes.
        p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                          clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Removal has to stay the last step, since giving up the parent's reference may destroy this
    // node. An infinite emitter gets here only after stopSystem().
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                          Color3B displayedColor) {
    if (particles_.empty() || displayedOpacity == 0)
        return;
    scratch_.clear();
    indices_.clear();
    // Particles live around the anchor; FREE ones are offset back by how far the emitter moved.
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 here = getPosition();
    const AffineTransform parentToNode = getParentToNodeTransform();
    // Subtracting this mapped origin cancels the translation, leaving only the emitter's movement
    // turned and scaled into node space. If an unrotated, unscaled emitter moves from (100,0) to
    // (130,0), the older particles shift by (-30,0).
    const Vec2 nodeOrigin = parentToNode.apply(here);
    for (const Particle& p : particles_) {
        Vec2 centre = p.pos + anchor;
        if (positionType_ != PositionType::GROUPED) {
            // Where the emitter was at emission, in this node's space now.
            centre = p.pos + anchor + (parentToNode.apply(p.start) - nodeOrigin);
        }
        const float half = p.size / 2;
        const float r = -p.rotation * kDegToRad; // clockwise on screen
        // Both terms already include the half size, so the corners below are plain sums. Size 10
        // without rotation gives corners at 5 units to each side of the centre.
        const float c = std::cos(r) * half, s = std::sin(r) * half;
        // Adding 0.5 rounds to the nearest byte: 0.5 times 255 becomes 128. With channels held to
        // 0..1 the result stays within 255.
        const Color4B col(static_cast<std::uint8_t>(p.color.r * displayedColor.r + 0.5f),
                          static_cast<std::uint8_t>(p.color.g * displayedColor.g + 0.5f),
                          static_cast<std::uint8_t>(p.color.b * displayedColor.b + 0.5f),
                          static_cast<std::uint8_t>(p.color.a * displayedOpacity + 0.5f));
        const int base = static_cast<int>(scratch_.size());
        const Vec2 corners[4] = {Vec2(-c + s, -s - c), Vec2(c + s, s - c), Vec2(-c - s, -s + c),
                                 Vec2(c - s, s + c)};
        // The corners with the lower y take v = 1, so the image's v axis runs opposite to the
        // node's y axis.
        const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};
        for (int k = 0; k < 4; ++k)
            scratch_.push_back({world.apply(centre + corners[k]), col, uvs[k]});
        // The two triangles share the edge between corners 1 and 2 and have the same winding. The
        // base offset points them at this particle's own four vertices.
        for (int k : {0, 1, 2, 1, 3, 2})
            indices_.push_back(base + k);
    }
    // One call covers all particles, so they share one texture and blend mode and are submitted in
    // list order.
    canvas.drawTriangles(texture_.get(), scratch_.data(), static_cast<int>(scratch_.size()), indices_.data(),
                         static_cast<int>(indices_.size()), blend_);
}

} // namespace engine
