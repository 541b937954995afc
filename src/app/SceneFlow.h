#pragma once

// Sets the navigator's routes to the game's scenes and its shop window. Runs by
// itself when a program linking the game starts (SceneFlow.cpp); callable again.
void installSceneFlow();
