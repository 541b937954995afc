package jp.co.tovun.brisel;

import java.util.ArrayList;
import java.util.List;

// An activity built without the command method: the game must only log and run on.
public class ZamriMainActivity {
    public static List<String> takeCommands() {
        return new ArrayList<>();
    }

    public static boolean hasCommandMethod() {
        return false;
    }

    public native void NuvCallC(int code);
}
