/*
 * Exposes the engine to a Java test as native methods: some set it up, step it and send bridge
 * commands, others return what was recorded. Listeners, a log sink and a background handler write
 * into one shared Recorder, whose mutex guards the lists and the counter because callbacks may
 * come from different threads. Java has to call setUp first, from the thread that will step the
 * engine, since that thread's id decides how events are labelled. The take methods empty what they
 * return, so each call shows what is new since the last.
 */
#include "app/AppDelegate.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "platform/Nuvmanager.h"
#include "state/BigInt.h"
#include "state/DataManager.h"

#include <jni.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Natives of velquor.jnitest.Probe: the Java test drives the engine and reads
// back what the game did through these.
namespace {

// The mutex covers log, events and backgroundCalls. engineThread is written in setUp and read
// without the lock.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> log;
    std::vector<std::string> events;
    int backgroundCalls = 0;
    std::thread::id engineThread;
};

Recorder& recorder() {
    // Never deleted, so a callback that runs while the process exits still finds a live object.
    static Recorder* r = new Recorder;
    return *r;
}

std::string toString(JNIEnv* env, jstring text) {
    // The characters can be null when the VM runs out of memory; the result is then an empty
    // string. Characters that were obtained must be released again.
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string value = chars != nullptr ? chars : "";
    if (chars != nullptr) {
        env->ReleaseStringUTFChars(text, chars);
    }
    return value;
}

jobjectArray toArray(JNIEnv* env, const std::vector<std::string>& items) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        jstring item = env->NewStringUTF(items[i].c_str());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
        // The array keeps its own reference to the item. Dropping the local one on each pass keeps
        // a long list from filling the VM's local reference table.
        env->DeleteLocalRef(item);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

// Swaps the list out under the lock, so the slower conversion to Java objects happens without
// holding it. The argument must be one of the recorder's own lists, as that is what this mutex
// guards.
std::vector<std::string> take(std::vector<std::string>& from) {
    std::lock_guard<std::mutex> lock(recorder().mutex);
    std::vector<std::string> taken;
    taken.swap(from);
    return taken;
}

// Registers on the current director's dispatcher, so it has to run again after a reset. Events are
// stored with the thread they arrived on, for example "ADOK@engine" or "ADOK@other".
void listenToTheBridgeEvents() {
    for (const char* name : {"ADOK", "BDOK", "CDOK", "DDOK", "EDOK"}) {
        std::string event = name;
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            event, [event](engine::EventCustom*) {
                Recorder& r = recorder();
                const bool onEngine = std::this_thread::get_id() == r.engineThread;
                std::lock_guard<std::mutex> lock(r.mutex);
                r.events.push_back(event + (onEngine ? "@engine" : "@other"));
            });
    }
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_setUp(JNIEnv* env, jclass, jstring dataDir) {
    const std::string dir = toString(env, dataDir);
    std::error_code ignored;
    // Deletes everything under dataDir, so the caller must pass a folder kept for this test. The
    // error code keeps filesystem failures from being thrown out of a native method.
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    engine::FileUtils::getInstance().setWritablePath(dir + "/");
    recorder().engineThread = std::this_thread::get_id();
    engine::setLogSink([](const engine::LogChannel& channel, const std::string& line) {
        engine::standardErrorSink(channel, line);
        // Every line still goes to standard error, but only those of the bridge's own channel are
        // kept for takeLog.
        if (channel.tag != "Nuvmanager") {
            return;
        }
        std::lock_guard<std::mutex> lock(recorder().mutex);
        recorder().log.push_back(line);
    });
    Nuvmanager::getInstance()->setBackgroundHandler([] {
        std::lock_guard<std::mutex> lock(recorder().mutex);
        ++recorder().backgroundCalls;
    });
    listenToTheBridgeEvents();
}

// The delegate JNI_OnLoad's native entry made when the VM loaded the library.
JNIEXPORT jboolean JNICALL Java_velquor_jnitest_Probe_delegateStarted(JNIEnv*, jclass) {
    return AppDelegate::getDelegateOfNativeEntry() != nullptr ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_initJni(JNIEnv*, jclass) {
    Nuvmanager::getInstance()->initJni();
}

// Plays frames of 1/30 s on the calling thread: 30 frames make one second of engine time. Zero or
// a negative count does nothing.
JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_step(JNIEnv*, jclass, jint frames) {
    for (jint i = 0; i < frames; ++i) {
        engine::Director::getInstance()->step(1.0f / 30.0f);
    }
}

JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_sendCommand(JNIEnv* env, jclass, jstring command) {
    Nuvmanager::getInstance()->NuvManagerCallJni(toString(env, command).c_str());
}

JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_sendCommandFromNativeThread(JNIEnv* env, jclass,
                                                                              jstring command) {
    // Converted before the thread starts, because a JNIEnv may be used only on the thread it
    // belongs to.
    const std::string text = toString(env, command);
    std::thread sender([&text] { Nuvmanager::getInstance()->NuvManagerCallJni(text.c_str()); });
    // Joining keeps the captured string alive for the whole call and makes the command complete
    // before Java continues.
    sender.join();
}

JNIEXPORT jobjectArray JNICALL Java_velquor_jnitest_Probe_takeLog(JNIEnv* env, jclass) {
    return toArray(env, take(recorder().log));
}

JNIEXPORT jobjectArray JNICALL Java_velquor_jnitest_Probe_takeEvents(JNIEnv* env, jclass) {
    return toArray(env, take(recorder().events));
}

// Passed as decimal text, since the gauge is a big integer that may not fit a Java long.
JNIEXPORT jstring JNICALL Java_velquor_jnitest_Probe_skillGauge(JNIEnv* env, jclass) {
    return env->NewStringUTF(DataManager::getInstance()->getSkillGauge().str().c_str());
}

JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_setSkillGauge(JNIEnv* env, jclass, jstring value) {
    DataManager* data = DataManager::getInstance();
    // Takes away the whole current amount, then adds the new one: from 70 with "25" it goes 70 -
    // 70 + 25 = 25.
    data->subSkillGauge(data->getSkillGauge());
    data->addSkillGauge(cpp_int(toString(env, value)));
}

JNIEXPORT jint JNICALL Java_velquor_jnitest_Probe_videoCount(JNIEnv*, jclass) {
    return Nuvmanager::getInstance()->getVideoCount();
}

JNIEXPORT jint JNICALL Java_velquor_jnitest_Probe_storedVideoCount(JNIEnv*, jclass) {
    // The key must keep this spelling to find the stored entry. The default of -1 tells "nothing
    // stored" apart from a stored 0.
    return engine::UserDefault::getInstance().getIntegerForKey("vediocount", -1);
}

JNIEXPORT jboolean JNICALL Java_velquor_jnitest_Probe_nativeQuitFlg(JNIEnv*, jclass) {
    return Nuvmanager::getInstance()->getNativeQuitFlg() ? JNI_TRUE : JNI_FALSE;
}

// A running total: unlike the take methods, reading it does not reset it.
JNIEXPORT jint JNICALL Java_velquor_jnitest_Probe_backgroundCalls(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(recorder().mutex);
    return recorder().backgroundCalls;
}

// end() takes effect at the next frame.
JNIEXPORT jboolean JNICALL Java_velquor_jnitest_Probe_loopEnded(JNIEnv*, jclass) {
    // So asking is not free of effects: each call also plays one frame of the game.
    engine::Director::getInstance()->step(1.0f / 30.0f);
    return engine::Director::getInstance()->isEnded() ? JNI_TRUE : JNI_FALSE;
}

// A fresh director for what follows; the bridge's listeners move with it.
JNIEXPORT void JNICALL Java_velquor_jnitest_Probe_resetLoop(JNIEnv*, jclass) {
    // The recorder, the log sink and the background handler are not tied to the director and stay
    // as they are; only the event listeners need adding again.
    engine::Director::resetInstance();
    listenToTheBridgeEvents();
}

} // extern "C"
