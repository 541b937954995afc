#include "platform/Nuvmanager.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/JniHelper.h"
#include "engine/io/UserDefault.h"
#include "platform/BridgeEvents.h"
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "state/WallClock.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

constexpr const char* kActivityClass = "jp/co/tovun/brisel/ZamriMainActivity";
constexpr const char* kVideoCountKey = "vediocount";
// Returned when no start time is stored, so that a first use counts as 300 seconds elapsed.
constexpr int kNoCooldownSeconds = 300;

// The receiver of incoming codes; null until initJni().
std::atomic<Nuvmanager*> mNuvmanager{nullptr};

// Resolved when the library loads, where the application's class loader is in reach.
const bool kActivityClassCached = (engine::JniHelper::addClassToCache(kActivityClass), true);

// Text beyond 511 characters is cut off. The attribute lets the compiler check the arguments
// against the format.
__attribute__((format(printf, 1, 2))) void nuvLog(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The lines carry their own mark, "Nuv ------", so a terminal shows them as they are.
    engine::writeLog(engine::LogChannel{"Nuvmanager", ""}, line);
}

void dispatch(const engine::CustomEvent<void>& event) {
    engine::dispatchEvent(engine::Director::getInstance()->getEventDispatcher(), event);
}

} // namespace

Nuvmanager* Nuvmanager::getInstance() {
    static Nuvmanager* instance = new Nuvmanager;
    return instance;
}

void Nuvmanager::initJni() {
    (void)kActivityClassCached;
    // Recorded before the receiver is registered, since a code may come from a Java thread as soon
    // as the receiver is set. Registration in turn precedes "start", so an answer to it finds a
    // receiver.
    engineThread_ = std::this_thread::get_id();
    initNuvmanager(this);
    NuvManagerCallJni("start");
    nuvLog("Nuv ------ Nuvmanager::initJni");
    videoCount_ = engine::UserDefault::getInstance().getIntegerForKey(kVideoCountKey, 0);
}

void Nuvmanager::NuvManagerCallJni(const char* command) {
    // NuvCallJava() takes a writable char pointer, so the command is copied; the copy outlives the
    // call. A null command is sent as an empty string.
    std::string text = command != nullptr ? command : "";
    NuvCallJava(text.data());
}

// Before initJni() the stored thread id is empty and the code is handled in place. Later a code
// from another thread is posted, and the receiver is looked up again when the posted work runs.
void Nuvmanager::JavaCallBack(int code) {
    const std::thread::id engine = engineThread_;
    if (engine == std::thread::id() || engine == std::this_thread::get_id()) {
        handleCode(code);
        return;
    }
    // The state object and the dispatcher belong to the engine thread.
    engine::Director::getInstance()->post([code] {
        if (Nuvmanager* manager = mNuvmanager.load()) {
            manager->handleCode(code);
        }
    });
}

// State changes come before the event they belong to, so a listener reads the new value: the gauge
// for code 1, the saved video count for code 5. Codes without a case are only logged.
void Nuvmanager::handleCode(int code) {
    nuvLog("Nuv ------ C call C++ %d", code);
    switch (code) {
    case 1:
        DataManager::getInstance()->addSkillGauge(30);
        dispatch(bridge_events::kSkillPointVideo);
        break;
    case 2:
        dispatch(bridge_events::kFreeBonusVideo);
        break;
    case 3:
        dispatch(bridge_events::kLoginBonusVideo);
        break;
    case 4:
        dispatch(bridge_events::kContinueVideo);
        break;
    case 5:
        ++videoCount_;
        engine::UserDefault::getInstance().setIntegerForKey(kVideoCountKey, videoCount_);
        dispatch(bridge_events::kUnitVideo);
        break;
    // The background handling runs before end(), while the engine is still up to do its work.
    case 50:
        if (backgroundHandler_) {
            backgroundHandler_();
        } else if (engine::Application* app = engine::Application::getInstance()) {
            app->enterBackground();
        }
        engine::Director::getInstance()->end();
        break;
    case 99:
        nativeQuitFlg_ = false;
        break;
    default:
        break;
    }
}

std::time_t Nuvmanager::getNowTime() const {
    return WallClock::now();
}

// Example: stored 1000 and now 1090 give 90. A clock set back to 900 gives 0 instead of -100, and
// the upper clamp keeps the result within an int.
int Nuvmanager::secondsSince(const char* key) const {
    const int stored = engine::UserDefault::getInstance().getIntegerForKey(key, 0);
    if (stored == 0) {
        return kNoCooldownSeconds;
    }
    const long long elapsed = static_cast<long long>(getNowTime()) - stored;
    return static_cast<int>(std::clamp<long long>(elapsed, 0, INT_MAX));
}

int Nuvmanager::getcd() const {
    return secondsSince("CD");
}

int Nuvmanager::getcd1() const {
    return secondsSince("CD1");
}

// Whole hours are dropped: 3725 seconds leave 125, shown as "02:05".
std::string Nuvmanager::formatTime(int seconds) {
    const int s = seconds % 3600;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}

// Picks a design size within the given width and height ranges for a width-to-height ratio. h and
// l are the heights that ratio gives at the smallest and largest width. With widths 600 to 800,
// heights 900 to 1200 and ratio 0.6, h is 1000 and l about 1333, so the result is 600 by 1000.
void Nuvmanager::SHOW_ALL(float minW, float maxW, float minH, float maxH, float aspect, float& outW,
                          float& outH) {
    const float h = minW / aspect;
    const float l = maxW / aspect;
    if (minH <= h && l <= maxH) {
        outW = maxW;
        outH = l;
    } else if (minH <= h && h <= maxH && l > maxH) {
        outW = minW;
        outH = h;
    } else if (minH > h && l <= maxH && l >= minH) {
        outW = maxW;
        outH = l;
    } else if (h > maxH) {
        // Even the smallest width would be too tall here, so the ratio is given up and the height
        // is held at its maximum. The next branch does the opposite for a ratio that is too wide.
        outW = minW;
        outH = maxH;
    } else if (l < minH) {
        outW = maxW;
        outH = minH;
    } else if (h < minH && l > maxH) {
        outW = minH * aspect;
        outH = minH;
    }
}

extern "C" {

// The pointer is atomic because JNI calls read it from other threads.
void initNuvmanager(Nuvmanager* manager) {
    mNuvmanager = manager;
}

void NuvCallJava(char* command) {
    const char* text = command != nullptr ? command : "";
    engine::JniMethodInfo info;
    if (engine::JniHelper::getStaticMethodInfo(info, kActivityClass, "NuvCallJava",
                                               "(Ljava/lang/String;)V")) {
        nuvLog("Nuv ------ C++ call java %s", text);
        jstring jcommand = info.env->NewStringUTF(text);
        info.env->CallStaticVoidMethod(info.classID, info.methodID, jcommand);
        if (info.env->ExceptionCheck()) {
            // A pending exception would poison every later JNI call on this thread.
            info.env->ExceptionClear();
        }
        // Local references are released by hand, since a native thread that does not return to
        // Java would otherwise keep collecting them.
        info.env->DeleteLocalRef(jcommand);
        info.env->DeleteLocalRef(info.classID);
        return;
    }
    // A copy: the stand-in may replace itself while it handles the command.
    const Nuvmanager::ActivityStandIn standIn = Nuvmanager::getInstance()->getActivityStandIn();
    if (engine::JniHelper::getJavaVM() == nullptr && standIn) {
        nuvLog("Nuv ------ C++ call java %s", text);
        standIn(text);
        return;
    }
    nuvLog("Nuv ------ C++ call java %s faild!", text);
}

// Java finds this function by its name, which spells out package, class and method, so renaming
// any of them breaks the link. A code that comes before initJni() is logged and dropped.
JNIEXPORT void JNICALL Java_jp_co_tovun_brisel_ZamriMainActivity_NuvCallC(JNIEnv*, jobject, jint code) {
    if (Nuvmanager* manager = mNuvmanager.load()) {
        manager->JavaCallBack(code);
        return;
    }
    nuvLog("Nuv ------ Java call C %d faild!", static_cast<int>(code));
}

} // extern "C"
