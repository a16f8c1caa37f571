/*
 * Passes platform requests to the native proxy when one is installed and otherwise answers or
 * ignores them itself. Operations that take an object and method name owe the caller a reply: the
 * proxy gets both names, while the fallback sends its text through Answer. The rest are one-way
 * and do nothing without a proxy. The proxy and the video presenter are shared by the whole
 * program.
 */
#include "net/Helper.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

std::unique_ptr<NativeProxy>& Helper::Proxy() {
    // A local static is built at first use, so a proxy can be installed before InitSDK or during
    // other static set-up.
    static std::unique_ptr<NativeProxy> proxy;
    return proxy;
}

// Binds nothing itself; it only logs when SetProxy has not been called with a proxy.
void Helper::InitSDK() {
    // The Android build installs its JNI proxy before start-up; elsewhere the
    // fallbacks below answer.
    if (!HasProxy()) rt::LogInfo(rt::Cat("原生代理不可用,使用桌面替代-->>>", kProxyClass));
}

// Passing null removes the proxy, and the fallbacks answer again.
void Helper::SetProxy(std::unique_ptr<NativeProxy> proxy) { Proxy() = std::move(proxy); }
bool Helper::HasProxy() { return Proxy() != nullptr; }

// Dereferences the proxy without a test, so callers must check HasProxy first.
void Helper::Call(const std::string& method, std::vector<ProxyArg> args) { Proxy()->CallStatic(method, args); }

void Helper::Answer(const std::string& objectName, const std::string& methodName, const std::string& text) {
    rt::SendMessage(objectName, methodName, text);
}

void Helper::Login(const std::string& objectName, const std::string& methodName) {
    if (HasProxy()) return Call("login", {objectName, methodName});
    Answer(objectName, methodName, "");
}

void Helper::SetUserId(const std::string& uid) {
    rt::LogInfo(rt::Cat("设置用户ID-->>>", uid));
    if (HasProxy()) Call("setUserId", {uid});
}

namespace {
Helper::RewardVideoPresenter& Presenter() {
    static Helper::RewardVideoPresenter p;
    return p;
}
}  // namespace

void Helper::ShowRewardVideoAd(const std::string& objectName, const std::string& methodName) {
    // The proxy comes first, then the presenter, then an immediate reward. With a presenter the
    // reply comes later, through AnswerRewardVideo.
    if (HasProxy()) return Call("showRewardVideoAd", {objectName, methodName});
    if (Presenter()) return Presenter()(objectName, methodName);
    AnswerRewardVideo(objectName, methodName, true);
}

void Helper::SetRewardVideoPresenter(RewardVideoPresenter presenter) { Presenter() = std::move(presenter); }

void Helper::AnswerRewardVideo(const std::string& objectName, const std::string& methodName, bool watched) {
    // Both replies say the video was shown; only "reward" tells whether it was earned.
    Answer(objectName, methodName,
           watched ? R"({"shown":true,"reward":true,"ecpm":1})" : R"({"shown":true,"reward":false,"ecpm":1})");
}

void Helper::VibrateShort() {
    if (HasProxy()) Call("vibrateShort", {});
}

void Helper::VibrateLong() {
    if (HasProxy()) Call("vibrateLong", {});
}

void Helper::Vibrate(int ms) {
    if (HasProxy()) Call("vibrate", {ms});
}

void Helper::WeChatLogin(const std::string& objectName, const std::string& methodName) {
    // The native method's name differs from this one, as it does for hideBanner and
    // closeOppoNativeAd below; the text must match the native side.
    if (HasProxy()) return Call("getWeChatOpenId", {objectName, methodName});
    Answer(objectName, methodName, "EditorTestWeChatOpenId");
}

void Helper::ShowFullScreenVideoAd(const std::string& objectName, const std::string& methodName) {
    if (HasProxy()) return Call("showFullScreenVideoAd", {objectName, methodName});
    Answer(objectName, methodName, R"({"ecpm":1})");
}

void Helper::ShowInterstitialAd() {
    if (HasProxy()) Call("showInterstitialAd", {});
}

void Helper::ShowNativeAd(int offsetX, int offsetY, int widthLimit, int heightLimit) {
    if (HasProxy()) Call("showNativeAd", {offsetX, offsetY, widthLimit, heightLimit});
}

void Helper::ShowBannerAd(int offsetX, int offsetY, int widthLimit, int heightLimit) {
    if (HasProxy()) Call("showBannerAd", {offsetX, offsetY, widthLimit, heightLimit});
}

void Helper::HideNativeAd() {
    if (HasProxy()) Call("hideNativeAd", {});
}

void Helper::HideBannerAd() {
    if (HasProxy()) Call("hideBanner", {});
}

void Helper::ReportKeyAction(const std::string& action) {
    if (HasProxy()) Call("reportKeyAction", {action});
}

void Helper::JumpLeisureSubject() {
    if (HasProxy()) Call("jumpLeisureSubject", {});
}

void Helper::LoadOppoNativeAd(const std::string& objectName, const std::string& methodName) {
    if (HasProxy()) return Call("loadOppoNative", {objectName, methodName});
    // A reply is sent even with no advert to offer, so a waiting caller still hears back.
    Answer(objectName, methodName, R"({"id":"","imageUrl":""})");
}

void Helper::ReportOppoNativeAdShow(const std::string& adId) {
    if (HasProxy()) Call("reportOppoNativeAdShow", {adId});
}

void Helper::ReportOppoNativeAdClick(const std::string& adId) {
    if (HasProxy()) Call("reportOppoNativeAdClick", {adId});
}

void Helper::DestroyOppoNativeAd(const std::string& adId) {
    if (HasProxy()) Call("closeOppoNativeAd", {adId});
}
