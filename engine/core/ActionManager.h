#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs every action of every node. An entry retains its action and its target; both go to
// the release pool when the action ends or is stopped. Actions of a node that is not in
// the running scene wait until it is.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    // Safe against actions that add, stop or remove actions and nodes while they run.
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
    };
    void finish(std::size_t index);
    void compact();

    std::vector<Entry> entries_;
    int updating_ = 0;
    bool holes_ = false;
};

} // namespace engine
