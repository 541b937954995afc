#include "menus/Shop.h"

#include "ui/support/SceneTest.h"

#include "BuildConfig.h"

#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/widgets/Button.h"
#include "platform/Nuvmanager.h"
#include "state/WallClock.h"
#include "text/TranslateManager.h"
#include "text/Utils.h"
#include "ui/Information.h"
#include "ui/Lock.h"

// The loopback time server of the platform tests, built into this binary too.
#include "platform/support/LoopbackServer.cpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using scenetest::SceneTest;
using testing_support::LoopbackServer;

constexpr double kNow = 1'800'000'000.0; // 08:00 UTC
// 57'600 s, or 16 hours, after kNow. Crossing it makes a login bonus taken the day before
// available again.
constexpr double kNextMidnight = 1'800'057'600.0;

// Window centre on the 600 x 1024 screen: (300, 512 - 110).
const engine::Vec2 kFreeButton(300 + 122, 402 + 200);
const engine::Vec2 kDoubleButton(300 + 138, 402 + 55);
const engine::Vec2 kSingleButton(300 - 130, 402 + 55);

// %.0f prints whole seconds without an exponent: kNow gives {"st":1800000000}, 17 characters, well
// within the buffer.
std::string timeAnswer(double serverTime) {
    char body[64];
    std::snprintf(body, sizeof body, "{\"st\":%.0f}", serverTime);
    return LoopbackServer::httpResponse(200, "application/json", body);
}

// Looks at direct children and stops at the first label. Without one it returns an empty string,
// so a missing label fails the comparison instead of crashing.
std::string labelText(engine::Node* node) {
    for (auto* child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            return label->getString();
        }
    }
    return {};
}

class ShopTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scenetest::useStringTables();
        dm->setLanguageType(0);
        TranslateManager::getInstance()->load();
        Nuvmanager::getInstance()->setActivityStandIn(
            [this](const std::string& command) { commands.push_back(command); });
    }

    void TearDown() override {
        Nuvmanager::getInstance()->setActivityStandIn(nullptr);
        // This URL also outlives the test; left alone, the next check would go to a loopback port
        // whose server is gone.
        DeviceTimeChecker::getInstance()->setServiceUrl(build_config::kTimeServiceUrl);
        SceneTest::TearDown();
    }

    // The order matters: notice() needs the Information layer in the scene, and the listeners must
    // be registered before the shop exists, or the showDiamond sent during opening would be
    // missed.
    void open() {
        scene = engine::Scene::create();
        scene->addChild(Information::create(), Information::TAG, Information::TAG);
        runScene(scene);
        for (const char* name : {"showDiamond", "hideDiamond", "videoMark"}) {
            director()->getEventDispatcher()->addCustomEventListener(
                name, [this, name](engine::EventCustom*) { events.push_back(name); });
        }
        shop = Shop::create();
        ASSERT_NE(shop, nullptr);
        scene->addChild(shop, Shop::TAG, Shop::TAG);
        shop->createLayer();
        advance(0.5f); // popped in
    }

    // Steps frames in real time until the time check has answered.
    void waitForTimeCheck() {
        // The answer arrives over a real socket, so the limit runs on the steady clock; the fixed
        // wall clock would never reach it. The short sleep leaves the network time to work between
        // frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (shop->isChecking() && std::chrono::steady_clock::now() < deadline) {
            director()->step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(shop->isChecking()) << "no answer from the time check";
        advance(kFrame);
    }

    // Needs a day whose login bonus is still unclaimed, or the shop would open with the free
    // bonus. The URL goes in before open() because opening starts the check.
    void openLoginBonus(const std::string& serviceUrl) {
        ASSERT_TRUE(dm->canReceiveLoginBonus());
        DeviceTimeChecker::getInstance()->setServiceUrl(serviceUrl);
        open();
        waitForTimeCheck();
    }

    engine::Node* child(const char* name) const { return shop->getChildLayer()->getChildByName(name); }
    engine::Button* button(const char* name) const { return dynamic_cast<engine::Button*>(child(name)); }

    void dispatch(const char* name) { director()->getEventDispatcher()->dispatchCustomEvent(name); }

    // Text of the newest notice, or an empty string when there has been none.
    std::string notice() const {
        auto* info = scene->getChildByTag<Information*>(Information::TAG);
        return info->getEntries().empty() ? std::string() : info->getEntries().back().text;
    }

    // Builds the expected notice from the translated pattern by putting the amount in place of %s,
    // so the tests don't depend on the wording.
    static std::string noticeFor(int amount) {
        std::string text = TranslateManager::getInstance()->getString("get_diamond");
        Utils::strReplace(text, "%s", std::to_string(amount));
        return text;
    }

    static std::string translated(const char* key) { return TranslateManager::getInstance()->getString(key); }

    // As a member it is in force before SetUp runs and until the fixture is destroyed. It moves
    // only when a test calls set() or advance().
    WallClock::ScopedFixedClock clock{kNow};
    engine::Scene* scene = nullptr;
    Shop* shop = nullptr;
    std::vector<std::string> commands;
    std::vector<std::string> events;
};

TEST_F(ShopTest, FreeBonusPaysFiveWhenTheVideoIsWatchedAndStartsTheWait) {
    // With today's login bonus used up, the shop opens with the free bonus and needs no time
    // server.
    dm->receiveLoginBonus();
    dm->setDiamond(7);
    open();
    EXPECT_EQ(countSound(assets::sound::kClick), 1u);
    EXPECT_EQ(events, std::vector<std::string>{"showDiamond"});
    auto* free = button(Shop::FREE_BUTTON_NAME);
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->isEnabled());
    EXPECT_EQ(labelText(free), translated("free_diamond"));

    tap(kFreeButton);
    EXPECT_EQ(commands, std::vector<std::string>{"freemovie"});
    EXPECT_FALSE(free->isEnabled());
    EXPECT_EQ(dm->getDiamond(), 7);

    // Stands for the video's answer. Payment happens here and not at the tap: 7 + 5 = 12, followed
    // by a 300 s wait.
    dispatch("BDOK");
    EXPECT_EQ(dm->getDiamond(), 12);
    EXPECT_EQ(dm->getMovieDiamondWaitTime(), 300);
    EXPECT_EQ(notice(), noticeFor(5));
    EXPECT_EQ(countSound(assets::sound::kDiamond), 1u);
    EXPECT_FALSE(shop->getCloseOkFlg());
    // The notice layer sends diamond events of its own in between.
    EXPECT_EQ(std::count(events.begin(), events.end(), "videoMark"), 1);
    EXPECT_EQ(events.back(), "showDiamond");

    // A second answer while the window shrinks away, and one after it is gone, pay nothing.
    dispatch("BDOK");
    advance(0.5f);
    EXPECT_EQ(scene->getChildByTag(Shop::TAG), nullptr);
    dispatch("BDOK");
    EXPECT_EQ(dm->getDiamond(), 12);
}

TEST_F(ShopTest, FreeBonusCountdownTurnsIntoTheReadyButtonWithoutReopening) {
    dm->receiveLoginBonus();
    dm->startMovieDiamondWaitTime();
    // One of the 300 seconds has passed at opening, so 299 remain: 04:59. After 298 more, 1
    // remains (00:01), and the last advance(1) brings the wait to zero.
    clock.advance(1);
    open();
    auto* waiting = button(Shop::FREE_BUTTON_NAME);
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isEnabled());
    EXPECT_EQ(labelText(waiting), "04:59");

    tap(kFreeButton);
    EXPECT_TRUE(commands.empty());

    clock.advance(298);
    advance(kFrame);
    EXPECT_EQ(labelText(button(Shop::FREE_BUTTON_NAME)), "00:01");

    clock.advance(1);
    advance(kFrame);
    // Fetched again by name rather than through `waiting`, so the test holds even if the shop
    // replaced the button.
    auto* ready = button(Shop::FREE_BUTTON_NAME);
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->isEnabled());
    EXPECT_EQ(labelText(ready), translated("free_diamond"));
    tap(kFreeButton);
    EXPECT_EQ(commands, std::vector<std::string>{"freemovie"});

    shop->close(true);
    advance(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"showDiamond", "hideDiamond"}));
}

TEST_F(ShopTest, FreeBonusPaidAfterMidnightUsesUpTheNewDaysLoginBonus) {
    // The bonus is taken 10 s before midnight and the video answered 5 s after it. By then the new
    // day's login bonus is open, and the payment has to close it.
    clock.set(kNextMidnight - 10);
    dm->receiveLoginBonus();
    open();
    ASSERT_NE(button(Shop::FREE_BUTTON_NAME), nullptr);

    clock.set(kNextMidnight + 5);
    ASSERT_TRUE(dm->canReceiveLoginBonus());
    dispatch("BDOK");
    EXPECT_FALSE(dm->canReceiveLoginBonus());
}

TEST_F(ShopTest, LoginBonusWaitsBehindTheLockForTheTimeCheck) {
    // Held by pointer so that the test can destroy it midway, which drops the silent connection
    // and makes the check fail.
    auto server = std::make_unique<LoopbackServer>(timeAnswer(kNow), LoopbackServer::Mode::NeverAnswer);
    DeviceTimeChecker::getInstance()->setServiceUrl(server->url());
    open();
    EXPECT_TRUE(shop->isChecking());
    EXPECT_NE(scene->getChildByTag(Lock::TAG), nullptr);
    EXPECT_NE(child(Shop::LOADING_NAME), nullptr);
    EXPECT_EQ(child(Shop::SINGLE_BUTTON_NAME), nullptr);

    // The lock takes the tap that would close the window.
    tap(engine::Vec2(300, 40));
    advance(0.5f);
    EXPECT_TRUE(shop->getCloseOkFlg());

    // Hands in a good result directly while the real check is still pending, to see the lock and
    // the loading mark go and the buttons come.
    shop->ShowaAndroidLoginBonus(DeviceTimeCheckerResult::OK);
    EXPECT_EQ(scene->getChildByTag(Lock::TAG), nullptr);
    EXPECT_EQ(child(Shop::LOADING_NAME), nullptr);
    EXPECT_NE(child(Shop::SINGLE_BUTTON_NAME), nullptr);

    // Let the outstanding check fail here rather than answer a later test's check.
    server.reset();
    // The error plate is the sign that the failed check has reported back. The time limit keeps
    // the loop finite if it never does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child(Shop::ERROR_PLATE_NAME) == nullptr && std::chrono::steady_clock::now() < deadline) {
        director()->step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(ShopTest, WindowTakenAwayMidCheckUnlocksTheScene) {
    LoopbackServer server(timeAnswer(kNow), LoopbackServer::Mode::AnswerWhenReleased);
    DeviceTimeChecker::getInstance()->setServiceUrl(server.url());
    open();
    ASSERT_NE(scene->getChildByTag(Lock::TAG), nullptr);
    // `shop` must not be used after this line; the remaining checks go through the scene.
    shop->removeFromParent();
    EXPECT_EQ(scene->getChildByTag(Lock::TAG), nullptr);
    // The answer still comes, after the window has been freed, and is dropped.
    server.release();
    // A dropped answer gives no signal to wait for, so frames run for the full half second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < deadline) {
        director()->step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Shows that the request did reach the server, so there was an answer to drop.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(scene->getChildByTag(Lock::TAG), nullptr);
}

TEST_F(ShopTest, LoginBonusSingleButtonStillPaysTenAfterTheDoubleWasTapped) {
    LoopbackServer server(timeAnswer(kNow));
    dm->setDiamond(0);
    openLoginBonus(server.url());
    EXPECT_EQ(scene->getChildByTag(Lock::TAG), nullptr);
    EXPECT_EQ(child(Shop::LOADING_NAME), nullptr);
    auto* twice = button(Shop::DOUBLE_BUTTON_NAME);
    auto* once = button(Shop::SINGLE_BUTTON_NAME);
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(once, nullptr);

    // Starting the video turns off this button alone and pays nothing yet; the single bonus stays
    // available.
    tap(kDoubleButton);
    EXPECT_EQ(commands, std::vector<std::string>{"dailymovie"});
    EXPECT_FALSE(twice->isEnabled());
    EXPECT_TRUE(once->isEnabled());
    EXPECT_EQ(dm->getDiamond(), 0);

    tap(kSingleButton);
    EXPECT_EQ(dm->getDiamond(), 10);
    EXPECT_EQ(notice(), noticeFor(10));
    EXPECT_FALSE(dm->canReceiveLoginBonus());
    EXPECT_FALSE(shop->getCloseOkFlg());

    // The video of the first tap reports in late: the bonus was already paid.
    dispatch("CDOK");
    advance(0.5f);
    EXPECT_EQ(dm->getDiamond(), 10);
    EXPECT_EQ(scene->getChildByTag(Shop::TAG), nullptr);
}

TEST_F(ShopTest, LoginBonusWithTheVideoPaysTwenty) {
    LoopbackServer server(timeAnswer(kNow));
    dm->setDiamond(3);
    openLoginBonus(server.url());
    tap(kDoubleButton);
    // The watched video doubles the ten: 3 + 20 = 23.
    dispatch("CDOK");
    EXPECT_EQ(dm->getDiamond(), 23);
    EXPECT_EQ(notice(), noticeFor(20));
    EXPECT_FALSE(dm->canReceiveLoginBonus());
    EXPECT_FALSE(shop->getCloseOkFlg());
}

// `serverTime` counts only when `serverUp` is true, and `warning` is a translation key, not the
// text itself.
struct RefusalCase {
    const char* name;
    bool serverUp;
    double serverTime;
    const char* warning;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class ShopRefusalTest : public ShopTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ShopRefusalTest, ShowsTheErrorPlateAndNoButtons) {
    const auto& param = GetParam();
    dm->setDiamond(4);
    if (param.serverUp) {
        // The server may go at the end of this block because openLoginBonus() returns only after
        // the check has finished or timed out.
        LoopbackServer server(timeAnswer(param.serverTime));
        openLoginBonus(server.url());
    } else {
        openLoginBonus("http://127.0.0.1:" + std::to_string(testing_support::closedPort()));
    }
    auto* plate = child(Shop::ERROR_PLATE_NAME);
    ASSERT_NE(plate, nullptr);
    std::vector<std::string> texts;
    for (auto* node : plate->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            texts.push_back(label->getString());
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"ERROR", translated(param.warning)}));
    EXPECT_EQ(child(Shop::SINGLE_BUTTON_NAME), nullptr);
    EXPECT_EQ(child(Shop::DOUBLE_BUTTON_NAME), nullptr);
    EXPECT_EQ(scene->getChildByTag(Lock::TAG), nullptr);

    // Tapping where the button would be must neither pay nor use up the day's bonus.
    tap(kSingleButton);
    EXPECT_EQ(dm->getDiamond(), 4);
    EXPECT_TRUE(dm->canReceiveLoginBonus());
}

// The device stays at kNow while the server's time moves: 300 s less means the device runs ahead,
// 1000 s more means it runs behind. The names become test name suffixes, so they have to be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Refusals, ShopRefusalTest,
                         ::testing::Values(RefusalCase{"clockAhead", true, kNow - 300, "device_time_warning"},
                                           RefusalCase{"clockBehind", true, kNow + 1000,
                                                       "device_time_warning"},
                                           RefusalCase{"noNetwork", false, 0, "network_warning"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
