#pragma once

#include <functional>

namespace engine {
class Node;
class Scene;
} // namespace engine

// The scenes a switch can lead to. A scene asks for one by name; only the top of the
// game (src/app) knows which class each one is, so no scene includes another to leave it.
enum class Destination { Loading, Tutorial, Puzzle, Setting, Units };

class Navigator {
public:
    // Builds a new scene of the destination, or null when it cannot be set up.
    using SceneMaker = std::function<engine::Scene*(Destination)>;
    // Opens the shop window over the given node.
    using ShopOpener = std::function<void(engine::Node* parent)>;

    static Navigator* getInstance();

    void setRoutes(SceneMaker makeScene, ShopOpener openShop);

    // Replaces the running scene with a new one of the destination; false (the running
    // scene stays) when it cannot be set up or no routes are set.
    bool goTo(Destination destination);
    void openShop(engine::Node* parent);

private:
    Navigator() = default;

    SceneMaker makeScene_;
    ShopOpener openShop_;
};
