#pragma once
// The bridge to the host application's native class "com.orbvale.game.Proxy":
// platform login, rewarded videos, vibration. Answers arrive as a call of a
// named method on a named scene object with one text argument. Without a bound
// proxy (desktop) each operation takes its documented fallback.

#include "net/NativeProxy.h"

#include <functional>
#include <memory>
#include <string>

class Helper {
public:
    static constexpr const char* kProxyClass = "com.orbvale.game.Proxy";

    // Binds the native class (start-up). Desktop builds have none unless one
    // was installed with SetProxy.
    static void InitSDK();
    static void SetProxy(std::unique_ptr<NativeProxy> proxy);
    static bool HasProxy();

    static void Login(const std::string& objectName, const std::string& methodName);
    static void SetUserId(const std::string& uid);
    static void ShowRewardVideoAd(const std::string& objectName, const std::string& methodName);
    // Without a proxy a rewarded video is answered at once, as watched. A
    // windowed desktop run installs a presenter instead (the interface's
    // stand-in video), which calls AnswerRewardVideo when it is done.
    using RewardVideoPresenter = std::function<void(const std::string& objectName, const std::string& methodName)>;
    static void SetRewardVideoPresenter(RewardVideoPresenter presenter);
    // Delivers the proxy's answer form: watched to the end, or closed early.
    static void AnswerRewardVideo(const std::string& objectName, const std::string& methodName, bool watched);
    static void VibrateShort();
    static void VibrateLong();

    // Offered by the bridge; the game itself does not call these.
    static void Vibrate(int ms);
    static void WeChatLogin(const std::string& objectName, const std::string& methodName);
    static void ShowFullScreenVideoAd(const std::string& objectName, const std::string& methodName);
    static void ShowInterstitialAd();
    static void ShowNativeAd(int offsetX, int offsetY, int widthLimit, int heightLimit);
    static void ShowBannerAd(int offsetX, int offsetY, int widthLimit, int heightLimit);
    static void HideNativeAd();
    static void HideBannerAd();
    static void ReportKeyAction(const std::string& action);
    static void JumpLeisureSubject();
    static void LoadOppoNativeAd(const std::string& objectName, const std::string& methodName);
    static void ReportOppoNativeAdShow(const std::string& adId);
    static void ReportOppoNativeAdClick(const std::string& adId);
    static void DestroyOppoNativeAd(const std::string& adId);

private:
    static void Call(const std::string& method, std::vector<ProxyArg> args);
    static void Answer(const std::string& objectName, const std::string& methodName, const std::string& text);
    static std::unique_ptr<NativeProxy>& Proxy();
};
