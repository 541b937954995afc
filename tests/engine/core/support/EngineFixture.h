#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 30.0f;

// A fresh director with one running scene; frames advance only through step().
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetInstance();
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { engine::Director::resetInstance(); }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            director->step(dt);
        }
    }
    // Steps until done() or the limit; returns the frames stepped.
    int stepUntil(const std::function<bool()>& done, int limit = 1000) {
        int n = 0;
        while (!done() && n < limit) {
            director->step(kFrame);
            ++n;
        }
        return n;
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    // Outlive TearDown, so nodes still in the scene may log their exit and count their end.
    std::vector<std::string> log;
    int destroyed = 0;
};

// Counts its own destruction, for ownership checks.
class ProbeNode : public engine::Node {
public:
    static ProbeNode* create(int* destroyed = nullptr, std::vector<std::string>* log = nullptr,
                             std::string name = {}) {
        auto* node = new ProbeNode();
        node->destroyed_ = destroyed;
        node->log_ = log;
        node->setName(name);
        node->autorelease();
        return node;
    }
    void onEnter() override {
        engine::Node::onEnter();
        record("enter");
    }
    void onEnterTransitionDidFinish() override {
        engine::Node::onEnterTransitionDidFinish();
        record("entered");
    }
    void onExit() override {
        record("exit");
        engine::Node::onExit();
    }
    std::function<void(float)> onUpdate;
    void update(float dt) override {
        if (onUpdate)
            onUpdate(dt);
    }

protected:
    ~ProbeNode() override {
        if (destroyed_ != nullptr)
            ++*destroyed_;
    }

private:
    void record(const char* what) {
        if (log_ != nullptr)
            log_->push_back(getName() + ":" + what);
    }
    int* destroyed_ = nullptr;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace enginetest
