package com.gorvath.bridge;

import java.util.HashMap;
import java.util.Map;

/**
 * The activity's side of the ad bridge: the methods the game calls by name, with the argument
 * types it passes (String, int, String[]). Ad results come back as the reports "AdsSucceed" and
 * "AdsFailed" followed by "IMSFour", availability as "VideoAvailableCallback", each video
 * reported once; an interstitial's end (closed, or none shown) as "InterstitialClosed", once.
 */
public final class ActivityBridge {
    /** What one activity instance provides; a recreated activity brings new ones. */
    static final class Services {
        final AdNetwork ads;
        final AnalyticsServices analytics;
        final DeviceServices device;
        final String invite;
        final String storeLink;

        Services(AdNetwork ads, AnalyticsServices analytics, DeviceServices device, String invite,
                 String storeLink) {
            this.ads = ads;
            this.analytics = analytics;
            this.device = device;
            this.invite = invite;
            this.storeLink = storeLink;
        }
    }

    private volatile Services services;

    ActivityBridge(Services services) {
        this.services = services;
    }

    /** The native side keeps this object for the whole process; the services behind it change. */
    void use(Services next) {
        services = next;
    }

    // Rewarded videos, interstitials, banner.

    public void CreateRewardVideo(String placement) {
        services.ads.showRewarded(placement, new AdNetwork.RewardListener() {
            private boolean done;

            @Override
            public void finished(boolean watched) {
                // Ad SDKs may call back more than once (closed after completed); the game
                // hears of each video once.
                synchronized (this) {
                    if (done) return;
                    done = true;
                }
                GameBridge.report(watched ? "AdsSucceed" : "AdsFailed", null);
                // The same shape as the game's request report: placement, then availability.
                GameBridge.report("IMSFour", placementOr(placement) + " " + (watched ? "1" : "0"));
            }
        });
    }

    public void GetVideoAvailable() {
        GameBridge.report("VideoAvailableCallback", services.ads.rewardedAvailable() ? "1" : "0");
    }

    public void LoadInterstitial() {
        services.ads.loadInterstitial();
    }

    public void CreateInterstitial() {
        CreateInterstitial(null);
    }

    public void CreateInterstitial(String placement) {
        services.ads.showInterstitial(placement, new AdNetwork.InterstitialListener() {
            private boolean done;

            @Override
            public void closed() {
                // The game hears of each interstitial's end once.
                synchronized (this) {
                    if (done) return;
                    done = true;
                }
                GameBridge.report("InterstitialClosed", null);
            }
        });
    }

    public void CreateAndloadBanner() {
        services.ads.showBanner();
    }

    public void DestroyAndDetachBanner(String placement) {
        services.ads.destroyBanner(placement);
    }

    // Vibration, share, rate and the loading scene's test call.

    public void Shake(int time) {
        services.device.vibrate(time);
    }

    public void Vibrate() {
        services.device.vibrate(0);
    }

    public void Test(String info) {
        services.device.debug("Gorvath", "test call " + info);
    }

    public void ShareText(String text, String mimeType, String chooserTitle) {
        services.device.share(text, mimeType, chooserTitle);
    }

    public void FenXiang() {
        Services s = services;
        s.device.share(s.invite, "text/plain", "Share");
    }

    public void OpenUrl(String url) {
        services.device.openLink(url);
    }

    public void PingLun() {
        Services s = services;
        s.device.openLink(s.storeLink);
    }

    // Analytics.

    public void UmengStart(String appKey, String channel) {
        services.analytics.umengStart(appKey, channel);
    }

    public void UmengEvent(String id) {
        services.analytics.umengEvent(id, (String) null);
    }

    public void UmengEvent(String id, String label) {
        services.analytics.umengEvent(id, label);
    }

    public void UmengEvent(String id, String[] keys, String[] values) {
        if (keys == null || values == null || keys.length != values.length)
            throw new IllegalArgumentException("event " + id + ": keys and values differ");
        Map<String, String> attributes = new HashMap<>();
        for (int i = 0; i < keys.length; i++) attributes.put(keys[i], values[i]);
        services.analytics.umengEvent(id, attributes);
    }

    public void AppsFlyerStart(String devKey, String appId, String callbackReceiver) {
        services.analytics.appsFlyerStart(devKey, appId, callbackReceiver);
    }

    private static String placementOr(String placement) {
        return placement == null ? "none" : placement;
    }
}
