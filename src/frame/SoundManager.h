#pragma once
// Music and sound effects under the player's switches. One player per clip,
// each on a child object named after the clip; a clip restarts rather than
// overlapping itself. The switches come from the account's client settings,
// where "0" means on.

#include "frame/Instance.h"
#include "frame/SoundType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <map>
#include <string>

namespace rt {
class AudioSource;
}

class SoundManager : public rt::Component, public ManagerInstance<SoundManager> {
public:
    static constexpr const char* kTypeName = "SoundManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    std::string musicIsUseStr = "musicIsUse";
    std::string soundIsUseStr = "soundIsUse";
    std::string shakeIsUseStr = "shakeIsUse";
    int musicIsUse = 1;
    int soundIsUse = 1;
    int shakeIsUse = 1;
    std::map<std::string, rt::Ref<rt::AudioSource>> AudioSourceDic;

    static constexpr float kMusicVolume = 0.2f;

    // Reads the three switches through `clientSetting` (the account's client
    // settings: key to stored text, "0" for a key never stored). The boot
    // object hands the current account in; the frame knows no account.
    using ClientSettingReader = std::function<std::string(const std::string& key)>;
    void SetSound(const ClientSettingReader& clientSetting);
    void PlayBG();
    void StopBG();
    // Only when `isPlay` (hero skills pass "is the player's hero").
    void PlaySound(const std::string& name, bool isPlay);
    void SetSound(const std::string& name, float volume, bool loop);

    int MmusicIsUse() const { return musicIsUse; }
    void MmusicIsUse(int value);
    int MsoundIsUse() const { return soundIsUse; }
    void MsoundIsUse(int value) { soundIsUse = value; }
    int MshakeIsUse() const { return shakeIsUse; }
    void MshakeIsUse(int value) { shakeIsUse = value; }

    // Vibrates the handset on iPhone only; nothing on other platforms.
    void shock() {}

    // The player of a clip, once created (tests, tools).
    rt::AudioSource* Player(const std::string& name) const;
};
