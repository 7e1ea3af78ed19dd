package com.gorvath.desktop;

import com.gorvath.bridge.GameBridge;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/**
 * The desktop's stand-in for the phone: installs recording ad, analytics and device services
 * as the current activity's, and lets a test script them and read back what they were asked.
 */
public final class DesktopHost {
    private static DesktopAds ads;
    private static DesktopDevice device;
    static volatile WeakReference<String> lastEventId;

    private DesktopHost() {}

    public static void install(String invite, String storeLink) {
        ads = new DesktopAds();
        device = new DesktopDevice();
        GameBridge.install(ads, new DesktopAnalytics(), device, invite, storeLink);
        DesktopLog.take();
    }

    /** Answers for the next rewarded videos, separated by spaces ("watch fail twice"). */
    public static void script(String answers) {
        ads.script(answers.split(" "));
    }

    public static void setAvailable(boolean available) {
        ads.setAvailable(available);
    }

    /** The player closes the interstitial on show; false when none is up. */
    public static boolean closeInterstitial() {
        return ads.closeInterstitial();
    }

    /** The next device request throws an IllegalStateException with this message. */
    public static void breakDevice(String message) {
        device.breakNext(message);
    }

    /** Everything the phone was asked since the last take, one request a line. */
    public static String take() {
        return DesktopLog.take();
    }

    /** Sends one report from a new thread and waits for it; returns that thread's name. */
    public static String reportFromThread(String receiver, String method, String argument) {
        String name = "sdk-callback";
        Thread t = new Thread(() -> GameBridge.report(receiver, method, argument), name);
        t.start();
        DesktopAds.join(t);
        return name;
    }

    /**
     * Each of `threads` threads sends `each` reports "thread:index" (index from 0) to the
     * receiver, all at once; returns how many the native side accepted.
     */
    public static int storm(String receiver, int threads, int each) {
        List<Thread> all = new ArrayList<>();
        int[] accepted = new int[threads];
        for (int t = 0; t < threads; t++) {
            final int id = t;
            all.add(new Thread(() -> {
                for (int i = 0; i < each; i++)
                    if (GameBridge.report(receiver, "Storm", id + ":" + i)) accepted[id]++;
            }, "storm-" + t));
        }
        for (Thread t : all) t.start();
        for (Thread t : all) DesktopAds.join(t);
        int sum = 0;
        for (int a : accepted) sum += a;
        return sum;
    }

    /** How many live Java threads have this name (native threads attached to the VM count). */
    public static int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name)) n++;
        return n;
    }

    /** Clears the current activity, as before any activity has started. */
    public static void uninstall() {
        GameBridge.currentActivity = null;
    }

    /**
     * Whether the id string of the last event with attributes is gone after a collection: a
     * native side that keeps a local reference to it keeps it alive.
     */
    public static boolean lastEventIdCollected() {
        WeakReference<String> ref = lastEventId;
        for (int i = 0; i < 5 && ref != null && ref.get() != null; i++) System.gc();
        return ref != null && ref.get() == null;
    }

    /** Drops what the stand-ins are asked instead of writing it down. */
    public static void setQuiet(boolean quiet) {
        DesktopLog.setQuiet(quiet);
    }

    /**
     * Starts a thread that sends `count` reports "Timed", each stamped with System.nanoTime()
     * as it is sent, `gapMicros` apart; returns at once.
     */
    public static void timedReports(String receiver, int count, int gapMicros) {
        new Thread(() -> {
            for (int i = 0; i < count; i++) {
                GameBridge.report(receiver, "Timed", Long.toString(System.nanoTime()));
                long until = System.nanoTime() + gapMicros * 1000L;
                while (System.nanoTime() < until) Thread.yield();
            }
        }, "timed").start();
    }
}
