/*
 * Checks the Information layer by two visible results: the texts in its entry list and the heights
 * of its child nodes. The fixture places the layer in a running scene; a test then adds notices,
 * directly or by event, and steps time to make them expire. The last test takes the layer out of
 * the scene to show that its link to the event ends there.
 */
#include "ui/Information.h"
#include "shared/Events.h"

#include "support/SceneTest.h"

#include "engine/core/EventDispatcher.h"

namespace {

using scenetest::SceneTest;

class InformationTest : public SceneTest {
protected:
    void SetUp() override {
        // The base must run first: it resets the director that runScene() uses below.
        SceneTest::SetUp();
        scene = engine::Scene::create();
        info = Information::create();
        scene->addChild(info, Information::TAG, Information::TAG);
        runScene(scene);
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& entry : info->getEntries()) {
            out.push_back(entry.text);
        }
        return out;
    }

    // The notices' backgrounds, oldest first.
    std::vector<float> rows() const {
        std::vector<float> out;
        for (auto* child : info->getChildren()) {
            out.push_back(child->getPositionY());
        }
        return out;
    }

    engine::Scene* scene = nullptr;
    Information* info = nullptr;
};

TEST_F(InformationTest, SameTypeRestartsTheListedNoticeAndOtherTypesStackAbove) {
    info->add(1, "first", 2.0f);
    advance(1.5f);
    // Type 1 is already listed, so this add keeps the text "first" and restarts its time.
    info->add(1, "second", 2.0f);
    info->add(2, "other", 5.0f);

    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "other"}));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_FLOAT_EQ(rows()[0], 1024.0f / 2 - 250);
    EXPECT_FLOAT_EQ(rows()[1] - rows()[0], 70.0f);

    // The restarted notice lives 2 s from the second event, not from the first.
    advance(1.0f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"first", "other"}));
    // By now 2.1 s have passed since the second event, beyond its 2 s.
    advance(1.1f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"other"}));
}

TEST_F(InformationTest, ExpiredNoticesLeaveAndTheRestMoveDown) {
    info->add(3, "A", 1.0f);
    info->add(4, "B", 3.0f);
    info->add(5, "C", 3.0f);

    advance(1.0f + 2 * kFrame);
    EXPECT_EQ(texts(), (std::vector<std::string>{"B", "C"}));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_FLOAT_EQ(rows()[0], 1024.0f / 2 - 250) << "B moved down to the lowest row";

    // B and C leave in the same frame.
    int frames = 0;
    // The loop ends as soon as the count is not 2. Had one notice left before the other, the list
    // would still hold an entry and the empty check would fail. The cap of 200 frames stops an
    // endless run.
    while (info->getEntries().size() == 2 && frames < 200) {
        director()->step(kFrame);
        ++frames;
    }
    EXPECT_TRUE(info->getEntries().empty());
    EXPECT_NEAR(frames * kFrame, 2.0f, 2 * kFrame);
    EXPECT_EQ(info->getChildrenCount(), 0u);
}

TEST_F(InformationTest, ZeroSecondsIsDrawnOnceAndGoneNextFrame) {
    info->add(7, "flash", 0.0f);
    EXPECT_EQ(info->getChildrenCount(), 1u);
    director()->step(kFrame);
    EXPECT_TRUE(info->getEntries().empty());
    EXPECT_EQ(info->getChildrenCount(), 0u);
}

TEST_F(InformationTest, DiamondNoticeRefreshesTheHeaderOnEveryRedraw) {
    std::vector<std::string> events;
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->addCustomEventListener("showDiamond",
                                       [&](engine::EventCustom*) { events.push_back("show"); });
    dispatcher->addCustomEventListener("hideDiamond",
                                       [&](engine::EventCustom*) { events.push_back("hide"); });

    info->add(Information::TYPE_DIAMOND, "+10", 1.0f);
    info->add(2, "note", 0.5f);
    // Each add redraws the whole list and so sends one show and hide pair: two adds, four events.
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "show", "hide"}));
    advance(0.6f); // the other notice expires: one more redraw
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(InformationTest, AddInfoEventArrivesOnlyWhileTheLayerIsInTheScene) {
    InfoEntry entry{1, "got 10", 2.0f};
    engine::dispatchEvent(director()->getEventDispatcher(), events::kAddInfo, entry);
    EXPECT_EQ(texts(), (std::vector<std::string>{"got 10"}));

    // The extra reference keeps the layer alive once the scene lets go of it, so texts() can still
    // read it; release() pairs with it.
    info->retain();
    info->removeFromParent();
    InfoEntry lost{2, "lost", 2.0f};
    engine::dispatchEvent(director()->getEventDispatcher(), events::kAddInfo, lost);
    EXPECT_EQ(texts(), (std::vector<std::string>{"got 10"}));
    info->release();
}

} // namespace
