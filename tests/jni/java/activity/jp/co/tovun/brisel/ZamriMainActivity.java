package jp.co.tovun.brisel;

import java.util.ArrayList;
import java.util.List;

// Stands in for the app's activity: records what the game asks for.
public class ZamriMainActivity {
    private static final List<String> commands = new ArrayList<>();
    private static final List<String> threads = new ArrayList<>();

    public static void NuvCallJava(String command) {
        synchronized (commands) {
            commands.add(command);
            threads.add(Thread.currentThread().getName());
        }
    }

    public static List<String> takeCommands() {
        synchronized (commands) {
            List<String> taken = new ArrayList<>(commands);
            commands.clear();
            threads.clear();
            return taken;
        }
    }

    public static boolean hasCommandMethod() {
        return true;
    }

    public native void NuvCallC(int code);
}
