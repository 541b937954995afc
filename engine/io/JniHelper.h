#pragma once

#include <jni.h>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr; // a local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

// The bridge to a Java VM that loaded the game as a library. Without a VM
// (the desktop host) every lookup fails and callers take their fallback.
class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment; a native thread is attached on first
    // use and detached when it ends. Null without a VM.
    static JNIEnv* getEnv();

    // Names a class ("a/b/C") to look up once when the library loads and keep
    // as a global reference: FindClass on an attached native thread only sees
    // the system class loader, not the application's classes. Call it from a
    // static initialiser so it runs before JNI_OnLoad.
    static void addClassToCache(const char* className);
    // Resolves the named classes; JNI_OnLoad calls it on the loading thread.
    static void cacheClasses(JNIEnv* env);

    // Looks the static method up anew on every call; false (exception cleared)
    // when there is no VM, no such class or no such method.
    [[nodiscard]] static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                                  const char* methodName, const char* signature);

    // The application's start in a library a VM loads: JNI_OnLoad calls it once the
    // VM is kept and the classes are cached. The application gives it from a static
    // initialiser, which runs when the library is loaded, before JNI_OnLoad. Without
    // one (a test of the bridge alone) the library loads and starts nothing.
    using NativeEntry = void (*)(JNIEnv* env);
    static void setNativeEntry(NativeEntry entry);
    static NativeEntry getNativeEntry();
};

} // namespace engine
