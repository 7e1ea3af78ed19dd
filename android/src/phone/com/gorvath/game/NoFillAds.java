package com.gorvath.game;

import com.gorvath.bridge.AdNetwork;

/**
 * Until an ad SDK's adapter takes its place: no video is ever available, so every request
 * ends as "AdsFailed" and the game shows its no-ads reminder.
 */
final class NoFillAds implements AdNetwork {
    @Override
    public void showRewarded(String placement, RewardListener listener) {
        listener.finished(false);
    }

    @Override
    public boolean rewardedAvailable() {
        return false;
    }

    @Override
    public void loadInterstitial() {}

    @Override
    public void showInterstitial(String placement, InterstitialListener listener) {
        listener.closed();
    }

    @Override
    public void showBanner() {}

    @Override
    public void destroyBanner(String placement) {}
}
