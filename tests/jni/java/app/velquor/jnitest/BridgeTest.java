package velquor.jnitest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

import jp.co.tovun.brisel.ZamriMainActivity;

// The bridge in a real JVM: every command the game sends, every answer code,
// codes from other threads, a code before the bridge starts, and an activity
// without the command method. Arguments: the library, a writable folder.
public final class BridgeTest {
    private static final String[] COMMANDS = {"30SP", "freemovie", "dailymovie", "fuhuo", "jindu", "result", "quit"};

    private int passed = 0;
    private int failed = 0;
    private final boolean hasMethod = ZamriMainActivity.hasCommandMethod();
    private final ZamriMainActivity activity = new ZamriMainActivity();

    public static int run(String[] args) throws Exception {
        System.load(args[0]);
        Probe.setUp(args[1]);
        BridgeTest t = new BridgeTest();
        t.check(Probe.delegateStarted(), "loading the library starts the application delegate");
        t.codeBeforeInitIsDropped();
        t.initSendsStart();
        t.everyCommandReachesTheActivity();
        t.commandFromANativeThread();
        t.everyCodeOfTheTable();
        t.codesFromOtherThreadsWaitForTheEngineThread();
        System.out.println((t.hasMethod ? "with" : "without") + " command method: " + t.passed + " passed, "
                + t.failed + " failed");
        return t.failed;
    }

    private void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    private <T> void checkEquals(T expected, T actual, String what) {
        check(expected.equals(actual), what + ": expected " + expected + ", got " + actual);
    }

    private static List<String> log() {
        return Arrays.asList(Probe.takeLog());
    }

    private static List<String> events() {
        return Arrays.asList(Probe.takeEvents());
    }

    private String sentLine(String command) {
        return "Nuv ------ C++ call java " + command + (hasMethod ? "" : " faild!");
    }

    private void codeBeforeInitIsDropped() {
        activity.NuvCallC(1);
        activity.NuvCallC(5);
        Probe.step(1);
        checkEquals(List.of("Nuv ------ Java call C 1 faild!", "Nuv ------ Java call C 5 faild!"), log(),
                "log of codes before initJni");
        checkEquals(List.of(), events(), "events of codes before initJni");
        checkEquals("0", Probe.skillGauge(), "skill gauge after code 1 before initJni");
        checkEquals(0, Probe.videoCount(), "video count after code 5 before initJni");
    }

    private void initSendsStart() {
        Probe.initJni();
        checkEquals(hasMethod ? List.of("start") : List.of(), ZamriMainActivity.takeCommands(), "commands of initJni");
        checkEquals(List.of(sentLine("start"), "Nuv ------ Nuvmanager::initJni"), log(), "log of initJni");
        check(Probe.nativeQuitFlg(), "native-quit flag starts set");
    }

    private void everyCommandReachesTheActivity() {
        List<String> expectedLog = new ArrayList<>();
        for (String command : COMMANDS) {
            Probe.sendCommand(command);
            expectedLog.add(sentLine(command));
        }
        checkEquals(hasMethod ? List.of(COMMANDS) : List.of(), ZamriMainActivity.takeCommands(), "commands sent");
        checkEquals(expectedLog, log(), "log of the commands");
        Probe.step(1);
        checkEquals(List.of(), events(), "no answer comes by itself");
    }

    // An attached native thread sees only the system class loader: the class
    // cached at load is what finds the activity here.
    private void commandFromANativeThread() {
        Probe.sendCommandFromNativeThread("jindu");
        checkEquals(hasMethod ? List.of("jindu") : List.of(), ZamriMainActivity.takeCommands(),
                "command from a native thread");
        checkEquals(List.of(sentLine("jindu")), log(), "log of the command from a native thread");
    }

    private void expectCode(int code, List<String> expectedEvents) {
        activity.NuvCallC(code);
        checkEquals(List.of("Nuv ------ C call C++ " + code), log(), "log of code " + code);
        checkEquals(expectedEvents, events(), "events of code " + code);
    }

    private void everyCodeOfTheTable() {
        Probe.setSkillGauge("100");
        expectCode(1, List.of("ADOK@engine"));
        checkEquals("130", Probe.skillGauge(), "code 1 adds 30 skill points");
        expectCode(2, List.of("BDOK@engine"));
        expectCode(3, List.of("CDOK@engine"));
        expectCode(4, List.of("DDOK@engine"));
        int videos = Probe.videoCount();
        expectCode(5, List.of("EDOK@engine"));
        checkEquals(videos + 1, Probe.videoCount(), "code 5 counts the video");
        checkEquals(videos + 1, Probe.storedVideoCount(), "code 5 stores vediocount");

        for (int code : new int[] {6, 51, 98, 100, 0, -1}) {
            expectCode(code, List.of());
        }
        checkEquals("130", Probe.skillGauge(), "other codes leave the skill gauge");
        checkEquals(videos + 1, Probe.videoCount(), "other codes leave the video count");
        check(Probe.nativeQuitFlg(), "other codes leave the native-quit flag");
        checkEquals(0, Probe.backgroundCalls(), "other codes do not go to the background");
        check(!Probe.loopEnded(), "other codes do not end the loop");

        expectCode(99, List.of());
        check(!Probe.nativeQuitFlg(), "code 99 clears the native-quit flag");

        expectCode(50, List.of());
        checkEquals(1, Probe.backgroundCalls(), "code 50 runs the background handler");
        check(Probe.loopEnded(), "code 50 ends the main loop");
        Probe.resetLoop();
        checkEquals(List.of(), ZamriMainActivity.takeCommands(), "codes send no command");
    }

    private void codesFromOtherThreadsWaitForTheEngineThread() throws InterruptedException {
        final int threads = 8;
        final int perThread = 25;
        int videos = Probe.videoCount();
        List<Thread> senders = new ArrayList<>();
        for (int i = 0; i < threads; i++) {
            Thread sender = new Thread(() -> {
                for (int n = 0; n < perThread; n++) {
                    activity.NuvCallC(5);
                }
            }, "sender-" + i);
            senders.add(sender);
            sender.start();
        }
        for (Thread sender : senders) {
            sender.join();
        }
        checkEquals(videos, Probe.videoCount(), "codes from other threads wait for the next frame");
        checkEquals(List.of(), events(), "no event before the next frame");
        checkEquals(List.of(), log(), "nothing handled before the next frame");

        Probe.step(1);
        int total = threads * perThread;
        checkEquals(videos + total, Probe.videoCount(), "every queued code counted");
        checkEquals(videos + total, Probe.storedVideoCount(), "stored count after queued codes");
        checkEquals(Collections.nCopies(total, "EDOK@engine"), events(), "queued codes dispatch on the engine thread");
        checkEquals(Collections.nCopies(total, "Nuv ------ C call C++ 5"), log(), "log of queued codes");
    }
}
