package com.gorvath.desktop;

import com.gorvath.bridge.AdNetwork;
import java.util.ArrayDeque;
import java.util.Deque;

/**
 * An ad network without ads: each rewarded video ends the way the next scripted answer says,
 * on a thread of its own as a real SDK's callback would. Answers: "watch", "fail", "cancel"
 * (closed early), "twice" (watched, then reported again), "silent" (no answer at all). An
 * interstitial stays up until the test closes it.
 */
final class DesktopAds implements AdNetwork {
    private final Deque<String> answers = new ArrayDeque<>();
    private volatile boolean available = true;
    private InterstitialListener shownInterstitial;

    synchronized void script(String... next) {
        for (String a : next) answers.add(a);
    }

    void setAvailable(boolean value) {
        available = value;
    }

    private synchronized String nextAnswer() {
        String a = answers.poll();
        return a == null ? "watch" : a;
    }

    @Override
    public void showRewarded(String placement, RewardListener listener) {
        String answer = nextAnswer();
        DesktopLog.add("video " + placement + " " + answer);
        if (answer.equals("silent")) return;
        Thread t = new Thread(() -> {
            switch (answer) {
                case "watch":
                    listener.finished(true);
                    break;
                case "twice":
                    listener.finished(true);
                    listener.finished(true);
                    break;
                default:  // "fail", "cancel"
                    listener.finished(false);
            }
        }, "ad-sdk");
        t.start();
        join(t);
    }

    @Override
    public boolean rewardedAvailable() {
        return available;
    }

    @Override
    public void loadInterstitial() {
        DesktopLog.add("interstitial load");
    }

    @Override
    public void showInterstitial(String placement, InterstitialListener listener) {
        DesktopLog.add("interstitial " + placement);
        synchronized (this) {
            shownInterstitial = listener;
        }
    }

    /** The player closes the interstitial on show (twice, as some SDKs report); false if none. */
    boolean closeInterstitial() {
        InterstitialListener listener;
        synchronized (this) {
            listener = shownInterstitial;
            shownInterstitial = null;
        }
        if (listener == null) return false;
        Thread t = new Thread(() -> {
            listener.closed();
            listener.closed();
        }, "ad-sdk");
        t.start();
        join(t);
        return true;
    }

    @Override
    public void showBanner() {
        DesktopLog.add("banner");
    }

    @Override
    public void destroyBanner(String placement) {
        DesktopLog.add("banner destroyed " + placement);
    }

    static void join(Thread t) {
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
