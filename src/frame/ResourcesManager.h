#pragma once
// Loads, once at start-up, every template of the five template folders and
// every clip of the "sound" folder, and hands them out by name. Also carries
// the names of the shared effect templates.
//
// Two routines run side by side: the clips, and the template folders one
// after another, one folder a frame, with no waits of their own (the whole
// load is a few frames). "LoadPrefabs_Ok" is raised once the hero folder is
// in. LoadWork() counts the files handled against the files there are, for
// the load view's bar.

#include "frame/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {
struct Template;
class AudioClip;
}  // namespace rt

// A name constant: the field and its read-only property.
#define ARENA_TEMPLATE_NAME(field, property, value) \
    std::string field = value;                      \
    const std::string& property() const { return field; }

class ResourcesManager : public rt::Component, public ManagerInstance<ResourcesManager> {
public:
    static constexpr const char* kTypeName = "ResourcesManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    std::map<std::string, const rt::Template*> AllPrefabsDic;
    std::map<std::string, std::shared_ptr<rt::AudioClip>> AudioClipDic;

    std::string AudioPath = "sound";
    std::string mPrefabs = "Prefabs";
    std::string mPrefabs_Role = "Prefabs_Role";
    std::string mPrefabs_RoleSkill = "Prefabs_RoleSkill";
    std::string mPrefabs_Props = "Prefabs_Props";
    std::string mPrefabs_Fx = "Prefabs_Fx";

    ARENA_TEMPLATE_NAME(mRoleFeature_jiantou, MRoleFeature_jiantou, "roleFeature_jiantou")
    ARENA_TEMPLATE_NAME(mRoleFeature_playerRing, MRoleFeature_playerRing, "roleFeature_playerRing")
    ARENA_TEMPLATE_NAME(mFx_propsDestroy, MFx_propsDestroy, "Fx_propsDestory")
    ARENA_TEMPLATE_NAME(mFx_roleMove, MFx_roleMove, "Fx_roleMove")
    ARENA_TEMPLATE_NAME(mFx_roleUp, MFx_roleUp, "Fx_roleUp")
    ARENA_TEMPLATE_NAME(mFx_useSkill, MFx_useSkill, "Fx_useSkill")
    ARENA_TEMPLATE_NAME(mProps_FlyKnife, MProps_FlyKnife, "Props_FlyKnify")
    ARENA_TEMPLATE_NAME(mProps_Defend, MProps_Defend, "Props_Defend")

    // Starts the loading (boot sequence).
    void InitRes();
    // Resets the template table and starts the clip routine and the template chain.
    void LoadPrefabs(rt::Object* obj);
    // Starts the clip routine again.
    void AudioClipLoad();

    // The template of that name; logs "没有预制体对象：" + name and answers nullptr when absent.
    const rt::Template* GetPrefabs(const std::string& name);
    // The clip of that name; logs and answers nullptr when absent.
    std::shared_ptr<rt::AudioClip> GetAudioClip(const std::string& name);

    // The five folders in loading order.
    std::vector<std::string> TemplateFolders() const;
    // Every shared template name constant above (each hero's effects are in
    // its definition, heroes/<Hero>/<Hero>Hero.cpp).
    std::vector<std::string> SharedTemplateNames() const;

    // The work of one folder without the waits: parses every template file
    // into the runtime's template table and adds them to AllPrefabsDic. False
    // when a name is already taken by another file (the chain stops there).
    bool LoadTemplateFolderNow(const std::string& folder);
    // Every clip file of the "sound" folder of the generated content into AudioClipDic.
    void LoadClipsNow();
    // Whole folders and clips at once (tools, tests, benchmarks).
    bool LoadAllNow();

    // Files the loading routines have handled (a bad file counts once it was
    // tried) against the files there are: template files of the five folders
    // and clip files. Counted when the loading starts; once the chain has
    // stopped on a duplicate, what it will never handle leaves the total.
    struct Work {
        int done = 0;
        int total = 0;
    };
    Work LoadWork() const;

    // Folders whose templates are all in AllPrefabsDic.
    const std::vector<std::string>& LoadedFolders() const { return mLoadedFolders; }
    bool ClipsLoaded() const { return mClipsLoaded; }
    // True once the chain stopped on a duplicate name.
    bool ChainStopped() const { return mChainStopped; }

private:
    struct Pending {
        std::string name;
        std::string path;
    };
    rt::Routine AudioRoutine();
    rt::Routine PrefabsRoutine();
    // Parses a folder's files into the runtime table; the names in file order.
    // Stops at a name already used by another file, logging both files.
    std::vector<Pending> ParseFolder(const std::string& folder, bool& duplicate);
    void AddParsed(const std::vector<Pending>& parsed);
    static std::string TemplateDir(const std::string& folder);
    std::string ClipDir() const;

    std::map<std::string, std::string> mTemplateFiles;  // name -> file it came from
    std::vector<std::string> mLoadedFolders;
    bool mClipsLoaded = false;
    bool mChainStopped = false;
    int mTemplateCount = 0;   // template files of the five folders
    int mTemplatesTried = 0;  // of those, handled so far
    int mClipCount = 0;       // clip files
    rt::RoutineHandle mAudioRoutine;
    rt::RoutineHandle mPrefabsRoutine;
};

#undef ARENA_TEMPLATE_NAME
