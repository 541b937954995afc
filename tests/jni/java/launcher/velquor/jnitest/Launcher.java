package velquor.jnitest;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

// Loads the test and the activity in their own class loader, as an Android app
// is: the system class loader, which an attached native thread sees, does not
// know them. Arguments: class folders (separated by the path separator), then
// the arguments of BridgeTest.
public final class Launcher {
    public static void main(String[] args) throws Exception {
        String[] folders = args[0].split(File.pathSeparator);
        URL[] urls = new URL[folders.length];
        for (int i = 0; i < folders.length; i++) {
            urls[i] = new File(folders[i]).toURI().toURL();
        }
        String[] rest = new String[args.length - 1];
        System.arraycopy(args, 1, rest, 0, rest.length);
        try (URLClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
            Class<?> test = Class.forName("velquor.jnitest.BridgeTest", true, loader);
            Method main = test.getMethod("run", String[].class);
            int failed = (Integer) main.invoke(null, (Object) rest);
            System.exit(failed == 0 ? 0 : 1);
        }
    }
}
