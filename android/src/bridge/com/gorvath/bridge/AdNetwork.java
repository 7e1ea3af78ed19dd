package com.gorvath.bridge;

/** The ad SDK the activity drives: rewarded videos, interstitials and the banner. */
public interface AdNetwork {
    /** Told once how a rewarded video ended; may be called on any thread. */
    interface RewardListener {
        void finished(boolean watched);
    }

    /** Shows a rewarded video for the placement (null when the game has none for it). */
    void showRewarded(String placement, RewardListener listener);

    boolean rewardedAvailable();

    void loadInterstitial();

    /** Told that an interstitial is gone (closed, or none shown); may be called on any thread. */
    interface InterstitialListener {
        void closed();
    }

    /**
     * Shows the preloaded interstitial; placement is null when the game passes none. The
     * listener is told when it is gone (at once when there is none to show): the game shows
     * no other interstitial until then.
     */
    void showInterstitial(String placement, InterstitialListener listener);

    void showBanner();

    void destroyBanner(String placement);
}
