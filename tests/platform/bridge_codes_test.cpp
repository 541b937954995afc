#include "platform/Nuvmanager.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/UserDefault.h"
#include "state/BigInt.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kBridgeEvents[] = {"ADOK", "BDOK", "CDOK", "DDOK", "EDOK"};

// The bridge on the desktop: no JVM, commands go to a recording stand-in.
class BridgeCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listeners below must land on a fresh director. The reset in TearDown drops them
        // again, since they hold `this`.
        engine::Director::resetInstance();
        for (const char* name : kBridgeEvents) {
            std::string event = name;
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                event, [this, event](engine::EventCustom*) {
                    events.push_back(event);
                    // Sticks at true once a listener has run on a thread other than the one that
                    // built the fixture.
                    offEngineThread |= std::this_thread::get_id() != mainThread;
                });
        }
        // Keeps the manager's own lines for comparison and still passes all lines on to standard
        // error.
        engine::setLogSink([this](const engine::LogChannel& channel, const std::string& line) {
            if (channel.tag == "Nuvmanager") {
                log.push_back(line);
            }
            engine::standardErrorSink(channel, line);
        });
        nuv->setActivityStandIn([this](const std::string& command) { commands.push_back(command); });
        nuv->setBackgroundHandler([this] { ++backgroundCalls; });
        // Starts as true so that a code which clears the flag can be told from one that leaves it
        // alone.
        nuv->setNativeQuitFlg(true);
        nuv->initJni();
        // initJni() itself logs and sends "start"; clearing both lists lets each test begin with
        // them empty.
        log.clear();
        commands.clear();
    }

    void TearDown() override {
        engine::setLogSink(nullptr);
        nuv->setActivityStandIn(nullptr);
        nuv->setBackgroundHandler(nullptr);
        engine::Director::resetInstance();
    }

    // Calls the exported JNI function directly. Both JVM arguments are null because the desktop
    // has no JVM.
    void send(int code) { Java_jp_co_tovun_brisel_ZamriMainActivity_NuvCallC(nullptr, nullptr, code); }

    Nuvmanager* nuv = Nuvmanager::getInstance();
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    std::vector<std::string> log;
    std::vector<std::string> commands;
    bool offEngineThread = false;
    int backgroundCalls = 0;
};

TEST_F(BridgeCodesTest, InitSendsStartAndLoadsTheStoredVideoCount) {
    // SetUp has already run initJni() once, so the stored count is changed first and then loaded
    // by a second call.
    engine::UserDefault::getInstance().setIntegerForKey("vediocount", 4);
    nuv->initJni();
    EXPECT_EQ(commands, std::vector<std::string>{"start"});
    EXPECT_EQ(log,
              (std::vector<std::string>{"Nuv ------ C++ call java start", "Nuv ------ Nuvmanager::initJni"}));
    EXPECT_EQ(nuv->getVideoCount(), 4);
}

TEST_F(BridgeCodesTest, WithoutAnActivityEveryCommandOnlyLogs) {
    nuv->setActivityStandIn(nullptr);
    for (const char* command : {"30SP", "freemovie", "dailymovie", "fuhuo", "jindu", "result", "quit"}) {
        nuv->NuvManagerCallJni(command);
        // Has to match the bridge's log letter for letter, "faild!" included.
        EXPECT_EQ(log.back(), std::string("Nuv ------ C++ call java ") + command + " faild!");
    }
    EXPECT_EQ(log.size(), 7u);
}

TEST_F(BridgeCodesTest, AnswerCodesChangeTheStateAndDispatchTheirEvents) {
    DataManager* data = DataManager::getInstance();
    // The gauge belongs to a singleton and may hold any value here. Subtracting it from itself
    // gives 0, adding 100 gives a known start, and code 1 then adds 30: 130.
    data->subSkillGauge(data->getSkillGauge());
    data->addSkillGauge(100);

    send(1);
    EXPECT_EQ(data->getSkillGauge(), 130);
    for (int code : {2, 3, 4}) {
        send(code);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"ADOK", "BDOK", "CDOK", "DDOK"}));
    EXPECT_EQ(log, (std::vector<std::string>{"Nuv ------ C call C++ 1", "Nuv ------ C call C++ 2",
                                             "Nuv ------ C call C++ 3", "Nuv ------ C call C++ 4"}));
    EXPECT_FALSE(offEngineThread);
    EXPECT_TRUE(commands.empty());
}

TEST_F(BridgeCodesTest, CodeFiveCountsAndStoresEveryVideo) {
    engine::UserDefault::getInstance().setIntegerForKey("vediocount", 0);
    nuv->initJni();
    events.clear();
    for (int i = 0; i < 6; ++i) {
        send(5);
    }
    EXPECT_EQ(nuv->getVideoCount(), 6);
    // The default of -1 tells a count that was never stored from a real one.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("vediocount", -1), 6);
    EXPECT_EQ(events, std::vector<std::string>(6, "EDOK"));
}

TEST_F(BridgeCodesTest, OtherCodesOnlyLog) {
    const cpp_int gauge = DataManager::getInstance()->getSkillGauge();
    const int videos = nuv->getVideoCount();
    // Mostly neighbours of handled codes, such as 6 beside 5, 51 beside 50, and 98 and 100 beside
    // 99, plus zero and a negative.
    for (int code : {0, 6, 51, 98, 100, -1}) {
        send(code);
        EXPECT_EQ(log.back(), "Nuv ------ C call C++ " + std::to_string(code));
    }
    // Code 50 ends the loop only at the next step, so a frame has to pass before isEnded() proves
    // anything.
    engine::Director::getInstance()->step(1.0f / 30.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(DataManager::getInstance()->getSkillGauge(), gauge);
    EXPECT_EQ(nuv->getVideoCount(), videos);
    EXPECT_TRUE(nuv->getNativeQuitFlg());
    EXPECT_EQ(backgroundCalls, 0);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(BridgeCodesTest, NinetyNineClearsTheNativeQuitFlag) {
    send(99);
    EXPECT_FALSE(nuv->getNativeQuitFlg());
    EXPECT_TRUE(events.empty());
}

TEST_F(BridgeCodesTest, FiftyGoesToTheBackgroundAndEndsTheLoopWithoutAQuitFirst) {
    send(50);
    EXPECT_EQ(backgroundCalls, 1);
    // The background handler has run by now, but the director ends only when it steps. The empty
    // command list shows that no "quit" went out.
    engine::Director::getInstance()->step(1.0f / 30.0f);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_TRUE(commands.empty());
}

class RecordingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override {}
    int backgrounds = 0;
};

TEST_F(BridgeCodesTest, FiftyWithoutAHandlerReachesTheApplication) {
    // The handler from SetUp would take the call, so it goes first. `app` is never handed to the
    // bridge; constructing it has to be enough.
    nuv->setBackgroundHandler(nullptr);
    RecordingApp app;
    send(50);
    EXPECT_EQ(app.backgrounds, 1);
}

TEST_F(BridgeCodesTest, CodesFromOtherThreadsAreHandledOnTheEngineThreadAtTheNextFrame) {
    const int videos = nuv->getVideoCount();
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([this] {
            for (int i = 0; i < 10; ++i) {
                send(5);
            }
            send(2);
        });
    }
    // All sends are finished after the joins, so the unchanged count and empty lists prove that
    // the codes are waiting, not merely late.
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(nuv->getVideoCount(), videos);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.empty());

    engine::Director::getInstance()->step(1.0f / 30.0f);
    // Four threads send ten fives and one two each: 40 videos counted, and 40 EDOK plus 4 BDOK
    // make 44 events and 44 log lines.
    EXPECT_EQ(nuv->getVideoCount(), videos + 40);
    EXPECT_EQ(events.size(), 44u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "BDOK"), 4);
    EXPECT_EQ(log.size(), 44u);
    EXPECT_FALSE(offEngineThread);
}

} // namespace
