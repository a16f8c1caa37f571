/*
 * Plays each clip through its own player, made on first use as a child object and kept in
 * AudioSourceDic under the clip's name. PlayBG and PlaySound both end in SetSound, which treats
 * the switches differently: switched-off music keeps running at volume 0, while a switched-off
 * effect is not started.
 */
#include "frame/SoundManager.h"

#include "frame/ResourcesManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

void SoundManager::SetSound(const ClientSettingReader& clientSetting) {
    // Stored "0" is on, anything else off; a missing key reads "0".
    MmusicIsUse(clientSetting(musicIsUseStr) == "0" ? 1 : 0);
    soundIsUse = clientSetting(soundIsUseStr) == "0" ? 1 : 0;
    shakeIsUse = clientSetting(shakeIsUseStr) == "0" ? 1 : 0;
}

void SoundManager::MmusicIsUse(int value) {
    // Before the music player exists only the flag is stored; SetSound mutes the new player from
    // it.
    if (value != musicIsUse) {
        if (rt::AudioSource* music = Player(SoundType::mMain_BGM)) music->setVolume(value == 1 ? kMusicVolume : 0.0f);
    }
    musicIsUse = value;
}

void SoundManager::PlayBG() { SetSound(SoundType::mMain_BGM, kMusicVolume, true); }

void SoundManager::StopBG() {
    if (rt::AudioSource* music = Player(SoundType::mMain_BGM)) music->Stop();
}

void SoundManager::PlaySound(const std::string& name, bool isPlay) {
    if (isPlay) SetSound(name, 1.0f, false);
}

rt::AudioSource* SoundManager::Player(const std::string& name) const {
    auto it = AudioSourceDic.find(name);
    return it == AudioSourceDic.end() ? nullptr : it->second.Get();
}

void SoundManager::SetSound(const std::string& name, float volume, bool loop) {
    rt::AudioSource* player = Player(name);
    if (!player) {
        ResourcesManager* res = ResourcesManager::Instance();
        auto clip = res ? res->GetAudioClip(name) : nullptr;
        // Nothing is stored for an absent clip, so a later call looks it up again.
        if (!clip) return;
        rt::SceneObject* holder = rt::CreateObject(name, &transform());
        if (!holder) return;
        player = holder->AddComponent<rt::AudioSource>();
        player->setClip(std::move(clip));
        // Loop and volume take effect only at creation; a later call for the same name does not
        // apply its own values.
        player->setLoop(loop);
        player->setVolume(volume);
        AudioSourceDic[name] = player;
    }
    if (name == SoundType::mMain_BGM) {
        if (!player->isPlaying()) player->Play();
        // Muting by volume leaves the track running, so MmusicIsUse(1) brings it back without a
        // new Play.
        if (musicIsUse == 0) player->setVolume(0.0f);
        return;
    }
    if (soundIsUse == 1) player->Play();
}
