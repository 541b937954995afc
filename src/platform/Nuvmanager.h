#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include <jni.h>

// The native side of the bridge to the Android activity: sends command strings
// ("start", "30SP", "freemovie", "dailymovie", "fuhuo", "jindu", "result",
// "quit") and turns the activity's answer codes into state changes and the
// events "ADOK" to "EDOK" (platform/BridgeEvents.h).
class Nuvmanager {
public:
    static Nuvmanager* getInstance();

    // Once, from the launch on the engine thread: becomes the receiver of codes and sends "start".
    void initJni();
    // Fire and forget.
    void NuvManagerCallJni(const char* command);
    // Handles an answer code. Off the engine thread the code is queued and handled there at the next frame.
    void JavaCallBack(int code);

    std::time_t getNowTime() const;
    // Seconds since the stored "CD" / "CD1" time; 300 when none is stored, never negative.
    int getcd() const;
    int getcd1() const;
    // "mm:ss" of the seconds within the hour.
    static std::string formatTime(int seconds);

    // The design-size rule of the launch.
    static void SHOW_ALL(float minW, float maxW, float minH, float maxH, float aspect, float& outW,
                         float& outH);

    // True: the back key ends the app at once; false: it sends "quit". Code 99 clears it.
    bool getNativeQuitFlg() const { return nativeQuitFlg_; }
    void setNativeQuitFlg(bool value) { nativeQuitFlg_ = value; }
    // Unit-unlock videos watched ("vediocount").
    int getVideoCount() const { return videoCount_; }

    // Code 50 runs this before the main loop ends. Unset, it goes to the engine's
    // Application (the delegate's enter-background handler) when one exists.
    void setBackgroundHandler(std::function<void()> handler) { backgroundHandler_ = std::move(handler); }

    // Where commands go when no Java VM is there: the desktop host's stand-in for the activity.
    using ActivityStandIn = std::function<void(const std::string& command)>;
    void setActivityStandIn(ActivityStandIn standIn) { standIn_ = std::move(standIn); }
    const ActivityStandIn& getActivityStandIn() const { return standIn_; }

    float designWidth = 600.0f;
    float bottomMargin = 0.0f;

    Nuvmanager(const Nuvmanager&) = delete;
    Nuvmanager& operator=(const Nuvmanager&) = delete;

private:
    Nuvmanager() = default;
    void handleCode(int code);
    int secondsSince(const char* key) const;

    bool nativeQuitFlg_ = true;
    int videoCount_ = 0;
    std::thread::id engineThread_;
    std::function<void()> backgroundHandler_;
    ActivityStandIn standIn_;
};

extern "C" {
void initNuvmanager(Nuvmanager* manager);
void NuvCallJava(char* command);
JNIEXPORT void JNICALL Java_jp_co_tovun_brisel_ZamriMainActivity_NuvCallC(JNIEnv* env, jobject thiz,
                                                                          jint code);
}
