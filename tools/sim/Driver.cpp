#include "Driver.h"

#include "Bots.h"
#include "BuildConfig.h"
#include "InputTap.h"
#include "SkillChoice.h"
#include "StandInActivity.h"
#include "StateDump.h"
#include "app/AppDelegate.h"
#include "shared/AudioManager.h"
#include "engine/core/AppIdentity.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "platform/Nuvmanager.h"
#include "puzzle/Card.h"
#include "puzzle/ContinueOffer.h"
#include "puzzle/Game.h"
#include "puzzle/MissionDisplay.h"
#include "puzzle/ResultButton.h"
#include "puzzle/ResultWindow.h"
#include "puzzle/Skill.h"
#include "rules/RandomSource.h"
#include "rules/Skills.h"
#include "rules/Tuning.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "state/WallClock.h"
#include "ui/Header.h"
#include "ui/Modal.h"
#include "units/Unit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace sim {
namespace {

namespace fs = std::filesystem;
using Kind = host::InputEvent::Kind;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A 600 x 1300 frame gets the 600 x 1024 design with no bottom margin.
constexpr int kFrameWidth = 600;
constexpr int kFrameHeight = 1300;
// Splash and loading take about 46 frames; far more means the launch is stuck.
constexpr int kLaunchFrameLimit = 3000;
// The longest wait of a healthy game is the video stand-in (3.8 s); 30 s means it is stuck.
constexpr int kStallFrames = 900;

const char* const kSaveFiles[] = {"data.sqlite", "settings.txt"};

// The game's wall clock in every run: this moment plus the game time since the career (or the
// lone game) began, so the video cool-downs fall alike on any machine, day or number of jobs.
constexpr double kClockEpoch = 1800000000.0;

std::string makeTempDir() {
    // Each game copies and saves a small database: memory-backed storage spares the disk's syncs.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        base = tmp;
    }
    std::string pattern = base + "/velquor-sim-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return "";
    }
    return buffer.data();
}

// Copies the save files present in one folder over those of another, and drops
// any journal the other has, so the state object opens exactly the copied save.
bool copySave(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const char* name : kSaveFiles) {
        fs::remove(to / name, ec);
        if (fs::exists(from / name)) {
            fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                error = "cannot copy " + (from / name).string() + ": " + ec.message();
                return false;
            }
        }
    }
    fs::remove(to / "data.sqlite-journal", ec);
    return true;
}

// The newest window still open: an older one may still be shrinking away.
Modal* newestOpenWindow(Game* game) {
    Modal* last = nullptr;
    for (auto* child : game->getChildren()) {
        auto* modal = dynamic_cast<Modal*>(child);
        if (modal != nullptr && child->getTag() == Game::TAG_WINDOW && modal->getCloseOkFlg()) {
            last = modal;
        }
    }
    return last;
}

// Any window at all, a closing one included: it still takes the touches meant for the board.
bool anyWindow(Game* game) {
    for (auto* child : game->getChildren()) {
        if (dynamic_cast<Modal*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

bool windowMoving(Game* game) {
    for (auto* child : game->getChildren()) {
        auto* modal = dynamic_cast<Modal*>(child);
        if (modal != nullptr && modal->isAnimating()) {
            return true;
        }
    }
    return false;
}

bool resultShown(Game* game) {
    for (auto* child : game->getChildren()) {
        auto* modal = dynamic_cast<Modal*>(child);
        if (modal != nullptr && modal->getCloseOkFlg() &&
            ResultButton::find(modal->getChildLayer(), ResultWindow::RESTART_BUTTON) != nullptr) {
            return true;
        }
    }
    return false;
}

engine::Button* firstButton(engine::Node* layer) {
    for (auto* child : layer->getChildren()) {
        if (auto* button = dynamic_cast<engine::Button*>(child)) {
            return button;
        }
    }
    return nullptr;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const auto size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

engine::MenuItem* skillButton(Game* game, int slot) {
    auto* portrait = game->getChildByTag(Skill::TAG_PORTRAIT + slot);
    auto* menu = portrait != nullptr ? portrait->getChildByTag(Skill::TAG_SKILL_MENU) : nullptr;
    if (menu == nullptr || menu->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
}

// The header's skill-point video window while it is there (open or closing).
Modal* headerVideoWindow(Header* header) {
    return header != nullptr ? dynamic_cast<Modal*>(header->getChildByTag(Header::TAG_VIDEO_WINDOW)) : nullptr;
}

engine::Node* closeButton(Modal* window) {
    engine::Node* menu = window->getChildLayer()->getChildByTag(Modal::CLOSE_BUTTON_TAG);
    return menu != nullptr && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

// A touch lands on a panel only where the panel is drawn: every cell holds exactly
// one, in place and at full size (a merged panel still glides or shrinks for 0.2 s
// after the input lock has gone).
bool boardSettled(Game* game) {
    const int n = DataManager::getInstance()->getGrid();
    int cards = 0;
    for (auto* child : game->getChildren()) {
        auto* card = dynamic_cast<Card*>(child);
        if (card == nullptr) {
            continue;
        }
        ++cards;
        if (!card->getPosition().fuzzyEquals(game->getCardPosition(card->getGridNo()), 0.01f) ||
            card->getScale() < card->getBaseScale() - 1e-4f) {
            return false;
        }
    }
    return cards == n * n;
}

long long toLong(const cpp_int& value) {
    return value.convert_to<long long>();
}

// The first saved field two states disagree on, as "key: expected, shown"; empty when none.
std::string firstDifference(const std::vector<keyValue>& expected, const std::vector<keyValue>& shown) {
    for (std::size_t i = 0; i < expected.size() || i < shown.size(); ++i) {
        const keyValue none{"(none)", ""};
        const keyValue& a = i < expected.size() ? expected[i] : none;
        const keyValue& b = i < shown.size() ? shown[i] : none;
        if (a.key != b.key || a.value != b.value) {
            return a.key + " " + a.value + ", shown " + b.key + " " + b.value;
        }
    }
    return {};
}

} // namespace

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

Driver::Driver(const SimOptions& options) : options_(options) {
    rootDir_ = makeTempDir();
    if (rootDir_.empty()) {
        error_ = "cannot make a working folder under the temporary folder";
        return;
    }
    startDir_ = rootDir_ + "/start";
    workDir_ = rootDir_ + "/work";
    if (makeStartSave()) {
        launch();
    }
}

Driver::~Driver() {
    if (app_) {
        auto* director = engine::Director::getInstance();
        director->end();
        director->step(0.0f);
        tap_.reset();
        StandInActivity::uninstall();
        DataManager::destroyInstance();
    }
    WallClock::resetSource();
    std::error_code ignored;
    if (!rootDir_.empty()) {
        fs::remove_all(rootDir_, ignored);
    }
}

bool Driver::makeStartSave() {
    auto& files = engine::FileUtils::getInstance();
    std::error_code ec;
    fs::create_directories(startDir_, ec);
    fs::create_directories(workDir_, ec);
    if (!options_.fromSave.empty()) {
        if (!fs::exists(fs::path(options_.fromSave) / "data.sqlite")) {
            error_ = options_.fromSave + " holds no save (data.sqlite)";
            return false;
        }
        if (!copySave(options_.fromSave, startDir_, error_)) {
            return false;
        }
        files.setWritablePath(startDir_);
        DataManager::destroyInstance();
        const bool finished = DataManager::getInstance()->getTutorialEndFlg();
        DataManager::destroyInstance();
        if (!finished) {
            error_ = "the save in " + options_.fromSave + " has not finished the tutorial";
            return false;
        }
        return true;
    }
    files.setWritablePath(startDir_);
    DataManager::destroyInstance();
    DataManager* dm = DataManager::getInstance();
    dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
    dm->setGrid(5);
    for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
        if (options_.unitLevels[static_cast<std::size_t>(u)] > 0) {
            dm->setUnitLv(u, options_.unitLevels[static_cast<std::size_t>(u)]);
        }
    }
    // addUnit fills the first empty slot, so empty slots are held by a stand-in until the end.
    constexpr int kHeld = 99;
    for (int s = 0; s < DataManager::SLOT_COUNT; ++s) {
        dm->removeUnit(s);
    }
    for (int s = 0; s < DataManager::SLOT_COUNT; ++s) {
        const int u = options_.slots[static_cast<std::size_t>(s)];
        dm->addUnit(u >= 0 ? u : kHeld);
    }
    for (int s = 0; s < DataManager::SLOT_COUNT; ++s) {
        if (options_.slots[static_cast<std::size_t>(s)] < 0) {
            dm->removeUnit(s);
        }
    }
    dm->setDiamond(options_.diamonds);
    dm->save();
    DataManager::destroyInstance();
    if (!fs::exists(fs::path(startDir_) / "data.sqlite")) {
        error_ = "cannot write the start save in " + startDir_;
        return false;
    }
    return true;
}

void Driver::resetState(const std::string& from, std::uint32_t seed) {
    std::string ignored;
    copySave(from, workDir_, ignored);
    engine::FileUtils::getInstance().setWritablePath(workDir_);
    // The copied save's settings (the cool-downs, the video count) stand where the last
    // game's did: the store would keep those.
    engine::UserDefault::getInstance().reload();
    DataManager::destroyInstance();
    DataManager::getInstance();
    if (options_.videos > 0 && app_) {
        // The bridge reads its video count at launch only; a save swapped in is a new launch to it.
        Nuvmanager::getInstance()->initJni();
    }
    RandomSource::useSeed(seed);
}

void Driver::restartClock() {
    clockBase_ = engine::Director::getInstance()->getTotalTime();
}

void Driver::tap(engine::Vec2 at) {
    tap_->inject(host::InputEvent{0, Kind::TouchBegan, 0, at, 0});
    tap_->inject(host::InputEvent{0, Kind::TouchEnded, 0, at, 0});
}

Driver::UnitVideo Driver::watchUnitVideo() {
    const auto began = Clock::now();
    auto* director = engine::Director::getInstance();
    const float dt = director->getAnimationInterval();
    auto* bridge = Nuvmanager::getInstance();
    UnitVideo result;
    result.count = bridge->getVideoCount();
    Unit* unit = Unit::scene();
    if (unit == nullptr) {
        return result;
    }
    director->replaceScene(unit);
    director->step(dt);
    // The gauge is gone after the fifth video; its button hides while the cool-down runs.
    const Unit::Gauge& gauge = unit->getGauge();
    if (gauge.lock != nullptr && gauge.lock->isVisible()) {
        tap(centreOf(gauge.lock));
        // The stand-in's video plays out, then its answer is counted and the scene hears of it.
        for (int frame = 0; frame < kStallFrames && bridge->getVideoCount() == result.count; ++frame) {
            director->step(dt);
        }
        result.watched = bridge->getVideoCount() > result.count;
        result.count = bridge->getVideoCount();
    }
    timing_.frames += since(began);
    timing_.total += since(began);
    return result;
}

bool Driver::launch() {
    // As the host: the repository's assets first, then the generated pack.
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                          std::string(build_config::kBinaryDir) + "/assets/"});
    // No sound card is needed, nor looked for; and SDL leaves Ctrl-C and SIGTERM alone.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    auto* director = engine::Director::getInstance();
    director->setView(engine::HeadlessView::create(engine::appIdentity().windowTitle, kFrameWidth, kFrameHeight));
    AudioManager::getInstance()->setPlayer(std::make_unique<AudioManager::Player>());
    StandInActivity::install();
    WallClock::setSource([this] { return kClockEpoch + engine::Director::getInstance()->getTotalTime() - clockBase_; });
    resetState(startDir_, options_.seed);

    app_ = std::make_unique<AppDelegate>();
    app_->initGLContextAttrs();
    tap_ = std::make_unique<host::InputTap>();
    if (!app_->applicationDidFinishLaunching()) {
        error_ = "the launch failed";
        return false;
    }
    const float dt = director->getAnimationInterval();
    for (unsigned long long frame = 1; frame <= kLaunchFrameLimit; ++frame) {
        director->step(dt);
        if (dynamic_cast<Game*>(director->getNextScene()) != nullptr ||
            dynamic_cast<Game*>(director->getRunningScene()) != nullptr) {
            firstFrame_ = frame;
            return true;
        }
    }
    error_ = "the puzzle scene did not come up after the splash and loading";
    return false;
}

bool Driver::keepSave(const std::string& folder) {
    DataManager::getInstance()->save();
    std::string error;
    if (!copySave(workDir_, folder, error)) {
        error_ = error;
        return false;
    }
    return true;
}

GameRecord Driver::play(long long index, std::uint32_t seed, Recording* recording) {
    restartClock();
    return playFrom(startDir_, index, seed, recording);
}

GameRecord Driver::playFrom(const std::string& folder, long long index, std::uint32_t seed,
                            Recording* recording) {
    GameRecord record;
    record.index = index;
    record.seed = seed;
    record.bot = botLabel(options_);
    record.skills = skillPlanName(options_.skills);
    record.continuePolicy = continuePolicyName(options_.continues);

    const auto began = Clock::now();
    auto* director = engine::Director::getInstance();
    const float dt = director->getAnimationInterval();
    // The last game's scene leaves first, with everything it still had scheduled.
    director->replaceScene(engine::Scene::create());
    director->step(dt);

    resetState(folder, seed);
    DataManager* dm = DataManager::getInstance();
    const cpp_int exp0 = dm->getExp();
    const int diamonds0 = dm->getDiamond();
    const int missions0 = dm->getMissionProgress();
    const int skills0 = dm->getUseSkillNum();
    const cpp_int gauge0 = dm->getSkillGauge();
    for (int u = 0; u < DataManager::UNIT_COUNT; ++u) {
        record.unitLevels[static_cast<std::size_t>(u)] = dm->getUnitLv(u);
    }
    for (int s = 0; s < DataManager::SLOT_COUNT; ++s) {
        record.slots[static_cast<std::size_t>(s)] = dm->getUnitSlot(s);
    }
    record.missionsBefore = missions0;
    record.diamondsBefore = diamonds0;

    Game* game = Game::scene();
    if (game == nullptr) {
        record.end = "no-scene";
        return record;
    }
    director->replaceScene(game);
    timing_.start += since(began);

    unsigned long long local = 0;
    auto send = [&](Kind kind, engine::Vec2 at) {
        const host::InputEvent event{firstFrame_ + local, kind, 0, at, 0};
        if (recording != nullptr) {
            recording->events.push_back(event);
        }
        // The touch runs the game's own handlers at once: scene time, as a frame is.
        const auto touched = Clock::now();
        tap_->inject(event);
        timing_.frames += since(touched);
    };
    auto tapAt = [&](engine::Vec2 at) {
        send(Kind::TouchBegan, at);
        send(Kind::TouchEnded, at);
    };

    std::unique_ptr<Bot> bot = Bot::make(options_.bot, seed, options_.seesSpawns);
    SkillChoice skillChoice(options_.skills);
    // The timeline: missions and skills as the state counts them, the unit of the skill last asked for.
    int missionsSeen = missions0;
    int skillsSeen = skills0;
    int askedUnit = -1;
    long long gaugeBrought = 0;
    long long nextGaugeMark = 100;
    auto noteTimeline = [&] {
        for (; missionsSeen < dm->getMissionProgress(); ++missionsSeen) {
            record.missionMoves.push_back(dm->getMoveNum());
        }
        for (; skillsSeen < dm->getUseSkillNum(); ++skillsSeen) {
            record.skillsFired.emplace_back(dm->getMoveNum(), askedUnit);
        }
        for (; dm->getMoveNum() >= nextGaugeMark; nextGaugeMark += 100) {
            record.gaugeBy100.push_back(gaugeBrought);
        }
    };
    // With --check-forecast: every saved field the bots' model expects once the last move's turn is over.
    std::optional<std::vector<keyValue>> forecast;
    Model model;
    bool gaveUp = false;
    auto* header = dynamic_cast<Header*>(game->getChildByTag(Header::TAG));
    // Where the header's skill-point video stands, and the gauge when it was asked for.
    enum class SkillVideo { None, Opened, Asked };
    SkillVideo skillVideo = SkillVideo::None;
    cpp_int gaugeAsked = 0;
    // Continues are counted when the game takes them, by the answer that was given last.
    int offerCounted = -1;
    int continuesSeen = dm->getContinueNum();
    ContinuePolicy answered = ContinuePolicy::Never;
    auto noteContinues = [&] {
        for (; continuesSeen < dm->getContinueNum(); ++continuesSeen) {
            if (answered == ContinuePolicy::Video) {
                ++record.continuesVideo;
            } else {
                ++record.continuesDiamonds;
                record.diamondsSpent += ContinueOffer::getPrice(continuesSeen);
            }
        }
    };
    // A bot that keeps pressing without the game moving on is caught here.
    const unsigned long long frameCap = static_cast<unsigned long long>(options_.maxMoves) * 400 + 30000;
    int idle = 0;
    for (;;) {
        bool acted = false;
        // A turn, a deal or a cut-in runs behind the lock: nothing to read or press until it goes.
        if (game->getChildByTag(Game::TAG_LOCK) != nullptr) {
            const auto stepped = Clock::now();
            director->step(dt);
            timing_.frames += since(stepped);
            noteContinues();
            noteTimeline();
            ++local;
            if (++idle > kStallFrames || local > frameCap) {
                record.end = "stalled";
                break;
            }
            continue;
        }
        if (forecast) {
            // The turn is over and nothing else has touched the board yet.
            ++record.forecastChecks;
            const std::vector<keyValue> shown = savedRowsOf(*dm);
            if (const std::string wrong = firstDifference(*forecast, shown); !wrong.empty()) {
                ++record.forecastMisses;
                std::fprintf(stderr, "velquor-sim: seed %u, move %d: the bots' model expected another state (%s)\n",
                             seed, dm->getMoveNum(), wrong.c_str());
            }
            forecast.reset();
        }
        Modal* window = newestOpenWindow(game);
        const bool videoShowing = game->getChildByTag(StandInActivity::kPanelTag) != nullptr;
        Modal* headerWindow = headerVideoWindow(header);
        if (resultShown(game)) {
            record.end = gaveUp ? "gave-up" : "continues-used";
            break;
        }
        if (videoShowing || windowMoving(game) || (headerWindow != nullptr && headerWindow->isAnimating())) {
            // The stand-in's video plays out by itself; windows are pressed once they all stand
            // still (one shrinking away still takes the touches meant for the one below).
        } else if (headerWindow != nullptr) {
            // The header's skill-point video: "yes" while it offers one, then the window is closed.
            if (skillVideo == SkillVideo::Opened && header->getVideoButton() != nullptr &&
                header->getVideoButton()->isVisible()) {
                gaugeAsked = dm->getSkillGauge();
                tapAt(centreOf(header->getVideoButton()));
                skillVideo = SkillVideo::Asked;
                acted = true;
            } else if (headerWindow->getCloseOkFlg()) {
                if (skillVideo == SkillVideo::Asked) {
                    // The video has played and its answer is in: the points it brought.
                    ++record.skillVideos;
                    record.skillVideoPoints += toLong(dm->getSkillGauge() - gaugeAsked);
                }
                skillVideo = SkillVideo::None;
                if (engine::Node* close = closeButton(headerWindow)) {
                    tapAt(centreOf(close));
                    acted = true;
                }
            }
        } else if (window != nullptr) {
            engine::Node* layer = window->getChildLayer();
            if (window == ContinueOffer::getOpenWindow(game)) {
                const int used = dm->getContinueNum();
                const bool fresh = used != offerCounted;
                if (fresh) {
                    ++record.continueOffers;
                    offerCounted = used;
                }
                const int price = ContinueOffer::getPrice(used);
                auto* video = ResultButton::find(layer, ContinueOffer::VIDEO_BUTTON);
                const char* answer = "none";
                if (options_.continues == ContinuePolicy::Video && video != nullptr) {
                    answered = ContinuePolicy::Video;
                    answer = "video";
                    tapAt(centreOf(video));
                } else if (options_.continues == ContinuePolicy::Diamonds && dm->getDiamond() >= price) {
                    answered = ContinuePolicy::Diamonds;
                    answer = "diamonds";
                    tapAt(centreOf(ResultButton::find(layer, ContinueOffer::DIAMOND_BUTTON)));
                } else {
                    gaveUp = true;
                    tapAt(centreOf(ResultButton::find(layer, ContinueOffer::GIVE_UP_BUTTON)));
                }
                if (fresh) {
                    record.offers.push_back({dm->getMoveNum(), toLong(dm->getSkillGauge()), answer});
                }
                acted = true;
            } else if (auto* reward = dynamic_cast<engine::Button*>(
                           layer->getChildByName(MissionDisplay::REWARD_BUTTON))) {
                if (reward->isEnabled()) {
                    tapAt(centreOf(reward));
                    acted = true;
                }
            } else if (auto* use = firstButton(layer)) {
                tapAt(centreOf(use)); // the skill window's "using"
                acted = true;
            }
        } else if (game->getChildByTag(Game::TAG_LOCK) == nullptr && !anyWindow(game) && boardSettled(game)) {
            if (dm->getMoveNum() >= options_.maxMoves) {
                record.end = "move-cap";
                break;
            }
            // A watching player opens the header's video window as soon as its cool-down is over.
            if (watching_ && header != nullptr && Nuvmanager::getInstance()->getcd1() >= Header::VIDEO_COOLDOWN) {
                if (auto* background = header->getChildByTag(Header::TAG_BACKGROUND)) {
                    if (auto* button = background->getChildByTag(Header::TAG_BUTTON)) {
                        tapAt(centreOf(button));
                        skillVideo = SkillVideo::Opened;
                        acted = true;
                    }
                }
            }
            std::array<bool, 3> offered{};
            bool any = false;
            for (int s = 0; s < DataManager::SLOT_COUNT; ++s) {
                offered[static_cast<std::size_t>(s)] =
                    dm->getUnitSlot(s) >= 0 && skillButton(game, s) != nullptr;
                any = any || offered[static_cast<std::size_t>(s)];
            }
            int slot = -1;
            if (any && skillVideo != SkillVideo::Opened) {
                int movesLeft = 0;
                if (skillChoice.needsMoveCount()) {
                    model.copyFrom(*dm);
                    movesLeft = static_cast<int>(model.legalMoves().size());
                }
                slot = skillChoice.pick(*dm, offered, movesLeft);
            }
            if (slot >= 0) {
                askedUnit = dm->getUnitSlot(slot);
                skillChoice.fired(slot);
                tapAt(centreOf(skillButton(game, slot)));
                acted = true;
            } else if (auto move = [&] {
                           if (skillVideo == SkillVideo::Opened) {
                               return decltype(bot->choose(*dm)){}; // the window takes the next touches
                           }
                           const auto thinking = Clock::now();
                           auto chosen = bot->choose(*dm);
                           timing_.bot += since(thinking);
                           return chosen;
                       }()) {
                const CardStruct target = dm->getCardStruct(move->to);
                const CardStruct mover = dm->getCardStruct(move->from);
                const int movesBefore = dm->getMoveNum();
                if (options_.checkForecast) {
                    const std::optional<std::mt19937> stream = RandomSource::saveStream();
                    model.copyFrom(*dm);
                    model.play(*move);
                    forecast = model.savedRows();
                    if (stream) {
                        RandomSource::restoreStream(*stream);
                    }
                }
                send(Kind::TouchBegan, game->getCardPosition(move->from));
                send(Kind::TouchMoved, game->getCardPosition(move->to));
                send(Kind::TouchEnded, game->getCardPosition(move->to));
                if (dm->getMoveNum() != movesBefore + 1) {
                    ++record.refused;
                    record.end = "refused";
                    break;
                }
                if (target.type == CardType::ENEMY) {
                    ++record.kills[target.lv];
                } else if (target.type == CardType::SKILL && mover.type == CardType::WEAPON) {
                    gaugeBrought += toLong(dm->getUpSkillPoint(target.lv));
                }
                acted = true;
            }
        }
        noteContinues();
        noteTimeline();
        const auto stepped = Clock::now();
        director->step(dt);
        timing_.frames += since(stepped);
        noteContinues();
        noteTimeline();
        ++local;
        idle = acted ? 0 : idle + 1;
        if (idle > kStallFrames || local > frameCap) {
            record.end = "stalled";
            break;
        }
    }

    record.moves = dm->getMoveNum();
    record.frames = static_cast<long long>(local);
    record.score = dm->getScore().str();
    record.highScore = dm->getHighScore().str();
    record.skillUses = dm->getUseSkillNum() - skills0;
    record.gaugeKept = toLong(dm->getSkillGauge() - gauge0) + rules::tuning().skillCost * record.skillUses -
                       record.skillVideoPoints;
    record.gaugePoints = gaugeBrought;
    record.diamondsAfter = dm->getDiamond();
    record.expBanked = dm->getExp().str();
    record.missions = dm->getMissionProgress() - missions0;
    record.diamondsEarned = dm->getDiamond() - diamonds0 + record.diamondsSpent;
    record.exp = (dm->getExp() - exp0).str();
    timing_.total += since(began);
    if (recording != nullptr) {
        recording->endFrame = firstFrame_ + local;
        // The host sends the game to the background before it dumps, as a phone would.
        app_->applicationDidEnterBackground();
        recording->finalState = host::stateToJson(*dm, recording->endFrame);
        app_->applicationWillEnterForeground();
    }
    return record;
}

} // namespace sim
