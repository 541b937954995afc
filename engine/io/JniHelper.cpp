/*
 * Keeps one process-wide Java VM pointer and hands the calling thread its JNI environment,
 * attaching native threads on demand. Class names registered beforehand wait in a mutex-guarded
 * cache until JNI_OnLoad turns them into global references; static method lookups try that cache
 * before FindClass. JNI_OnLoad sets the order: store the VM, get an environment, resolve the
 * classes, then call the registered entry.
 */
#include "engine/io/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
// Constant-initialised, so an application's static initialiser may set it in any order.
std::atomic<JniHelper::NativeEntry> g_nativeEntry{nullptr};
// Usable only after makeDetachKey has run. The value stored under it is just a non-null marker, as
// detachThread ignores its argument.
pthread_key_t g_detachKey;
pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;

struct ClassCache {
    std::mutex mutex;
    std::vector<std::string> wanted;
    std::unordered_map<std::string, jclass> globals;
};

// Built on first use, so a static initialiser in another source file can add names before this
// file's own statics are set up.
ClassCache& classCache() {
    static ClassCache* cache = new ClassCache; // never destroyed: native threads may outlive statics
    return *cache;
}

// Pthreads runs this only for threads with a non-null value under the key, so threads that getEnv
// found already attached are left alone.
void detachThread(void*) {
    if (JavaVM* vm = g_vm.load()) {
        vm->DetachCurrentThread();
    }
}

void makeDetachKey() {
    pthread_key_create(&g_detachKey, detachThread);
}

// Gives a new local reference rather than the shared global one, so callers can delete the result
// exactly as they would one from FindClass.
jclass cachedClass(JNIEnv* env, const char* className) {
    ClassCache& cache = classCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.globals.find(className);
    return it == cache.globals.end() ? nullptr : static_cast<jclass>(env->NewLocalRef(it->second));
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    // The key must exist before the VM is visible, because getEnv stores into it right after
    // attaching a thread.
    pthread_once(&g_keyOnce, makeDetachKey);
    g_vm = vm;
}

void JniHelper::setNativeEntry(NativeEntry entry) {
    g_nativeEntry = entry;
}

JniHelper::NativeEntry JniHelper::getNativeEntry() {
    return g_nativeEntry.load();
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) {
        return env;
    }
    // Attaching cures only the detached state; another error, such as an unsupported version, ends
    // here.
    if (got != JNI_EDETACHED) {
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        return nullptr;
    }
    // Detach when the thread ends, or the VM waits for it at shut-down.
    pthread_setspecific(g_detachKey, env);
    return env;
}

void JniHelper::addClassToCache(const char* className) {
    ClassCache& cache = classCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.wanted.emplace_back(className);
}

void JniHelper::cacheClasses(JNIEnv* env) {
    ClassCache& cache = classCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (const std::string& name : cache.wanted) {
        if (cache.globals.count(name) != 0) {
            continue;
        }
        jclass local = env->FindClass(name.c_str());
        if (local == nullptr) {
            env->ExceptionClear(); // absent now; later lookups try FindClass again
            continue;
        }
        cache.globals.emplace(name, static_cast<jclass>(env->NewGlobalRef(local)));
        env->DeleteLocalRef(local);
    }
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    jclass cls = cachedClass(env, className);
    if (cls == nullptr) {
        cls = env->FindClass(className);
        if (cls == nullptr) {
            env->ExceptionClear();
            return false;
        }
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (method == nullptr) {
        // A pending Java exception would make most later JNI calls on this thread illegal.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

} // namespace engine

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env == nullptr) {
        return JNI_ERR;
    }
    engine::JniHelper::cacheClasses(env);
    if (engine::JniHelper::NativeEntry entry = engine::JniHelper::getNativeEntry()) {
        entry(env);
    }
    return JNI_VERSION_1_6;
}
