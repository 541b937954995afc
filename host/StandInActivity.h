#pragma once

#include <string>

// The desktop plays the Android activity's part through the bridge's two
// calls: it takes the commands the game sends and answers with the codes.
// "30SP", "freemovie", "dailymovie", "fuhuo" and "jindu" show a stand-in
// rewarded video (a countdown, a skip button that cancels without reward,
// then "watched") and answer 1 to 5; "quit" asks, and yes answers 50;
// "start" answers 99, so the back key asks before it quits; "result" does nothing.
// The panels speak the game's language, from its string tables.
namespace StandInActivity {

constexpr float kVideoSeconds = 3.0f;
// How long "watched" stays before the answer.
constexpr float kWatchedSeconds = 0.8f;
// Above every window of the game.
constexpr int kPanelZ = 10000;
constexpr int kPanelTag = 10000;

// Registers with the bridge; call it before the launch, so "start" reaches it.
// A build with a Java VM never calls it.
void install();
void uninstall();

// What a command does; install() routes the bridge's commands here.
void handleCommand(const std::string& command);

// The answer code of a video command, or 0 when the command is not one.
int videoAnswerCode(const std::string& command);

} // namespace StandInActivity
