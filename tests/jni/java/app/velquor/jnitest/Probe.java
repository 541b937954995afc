package velquor.jnitest;

// Test-only natives of the library: drive the engine and read what the game did.
final class Probe {
    private Probe() {}

    // Fresh writable folder, log capture, event listeners and a background handler.
    static native void setUp(String dataDir);
    static native boolean delegateStarted();
    static native void initJni();
    static native void step(int frames);
    static native void sendCommand(String command);
    static native void sendCommandFromNativeThread(String command);

    static native String[] takeLog();
    // Names of the events dispatched, each with "@engine" or "@other" for the thread it ran on.
    static native String[] takeEvents();
    static native String skillGauge();
    static native void setSkillGauge(String value);
    static native int videoCount();
    static native int storedVideoCount();
    static native boolean nativeQuitFlg();
    static native int backgroundCalls();
    static native boolean loopEnded();
    static native void resetLoop();
}
