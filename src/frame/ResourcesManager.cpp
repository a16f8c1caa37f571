/*
 * Turns files into tables looked up by name. Templates take two steps: ParseFolder reads and
 * checks the files and stores them in the runtime's table, then AddParsed publishes pointers to
 * them in AllPrefabsDic. Clips take one step, LoadClipsNow. The frame-by-frame routines and
 * LoadAllNow share these steps, and both ways begin by clearing the tables. mTemplateFiles spans
 * the folders, so a template name must be unique across the whole load, and a lookup succeeds only
 * after the step that brings in its file.
 */
#include "frame/ResourcesManager.h"

#include "frame/EventManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Compared exactly, dot and case included: "a.json" is taken, "a.JSON" is passed over.
constexpr std::initializer_list<const char*> kTemplateExtensions = {".json"};
constexpr std::initializer_list<const char*> kClipExtensions = {".wav", ".ogg"};

std::vector<fs::path> FilesIn(const std::string& dir, std::initializer_list<const char*> extensions) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code the iterator does not throw on a missing folder; the loop is skipped and
    // the list comes back empty. Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string ext = entry.path().extension().string();
        for (const char* e : extensions) {
            if (ext == e) {
                files.push_back(entry.path());
                break;
            }
        }
    }
    // Directory order is unspecified; sorting makes the load order, and so which of two clashing
    // files comes first, the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Tries every component of the tree once, so a bad one is reported here, with
// its file, instead of at every copy; bad ones are left out of the template.
void CheckComponents(rt::TemplateNode& node, const std::string& where, const std::string& file) {
    // The index moves on only past a good component. If B of A, B, C fails, erasing it brings C to
    // index 1, which is tried next.
    for (std::size_t i = 0; i < node.components.size();) {
        std::string error;
        if (!rt::ComponentRegistry::Create(node.components[i], error)) {
            rt::LogError(rt::Cat("预制体组件无效-->>>", file, ": ", where, ".components[", i, "]: ", error,
                                 "; left out"));
            node.components.erase(node.components.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (rt::TemplateNode& child : node.children) CheckComponents(child, where + "/" + child.name, file);
}

}  // namespace

void ResourcesManager::InitRes() { LoadPrefabs(nullptr); }

std::string ResourcesManager::TemplateDir(const std::string& folder) {
    return rt::Paths::Join(rt::Paths::Join(rt::Paths::Content(), "templates"), folder);
}

std::string ResourcesManager::ClipDir() const { return rt::Paths::Join(rt::Paths::Generated(), AudioPath); }

void ResourcesManager::LoadPrefabs(rt::Object* /*obj*/) {
    // The old routine has to stop before the tables are cleared, or it would go on filling them
    // beside the new one.
    StopRoutine(mPrefabsRoutine);
    AllPrefabsDic.clear();
    mTemplateFiles.clear();
    mLoadedFolders.clear();
    mChainStopped = false;
    mTemplateCount = 0;
    mTemplatesTried = 0;
    // Counted before the routine starts, so the total is known before any template is parsed.
    for (const std::string& folder : TemplateFolders())
        mTemplateCount += static_cast<int>(FilesIn(TemplateDir(folder), kTemplateExtensions).size());
    AudioClipLoad();
    mPrefabsRoutine = StartRoutine(PrefabsRoutine());
}

void ResourcesManager::AudioClipLoad() {
    StopRoutine(mAudioRoutine);
    mClipCount = static_cast<int>(FilesIn(ClipDir(), kClipExtensions).size());
    mAudioRoutine = StartRoutine(AudioRoutine());
}

ResourcesManager::Work ResourcesManager::LoadWork() const {
    Work w;
    // Clips count all at once, templates one by one. With 40 templates, 10 clips and 12 templates
    // tried, this gives 12 of 50 before the clips are in and 22 of 50 after; if the chain stopped
    // at those 12, it gives 22 of 22, so the bar can still fill.
    w.done = mTemplatesTried + (mClipsLoaded ? mClipCount : 0);
    w.total = (mChainStopped ? mTemplatesTried : mTemplateCount) + mClipCount;
    return w;
}

// The order matters: PrefabsRoutine raises LoadPrefabs_Ok after the second folder, when the last
// three are still to come.
std::vector<std::string> ResourcesManager::TemplateFolders() const {
    return {mPrefabs, mPrefabs_Role, mPrefabs_RoleSkill, mPrefabs_Props, mPrefabs_Fx};
}

std::vector<std::string> ResourcesManager::SharedTemplateNames() const {
    return {mRoleFeature_jiantou, mFx_propsDestroy, mFx_roleMove,    mFx_roleUp,
            mFx_useSkill,         mProps_FlyKnife,  mProps_Defend};
}

// On a duplicate the result still holds the files parsed before the clash, and callers publish
// those. A missing folder gives an empty list with duplicate false, so the chain carries on.
std::vector<ResourcesManager::Pending> ResourcesManager::ParseFolder(const std::string& folder, bool& duplicate) {
    duplicate = false;
    std::vector<Pending> parsed;
    const std::string dir = TemplateDir(folder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        rt::LogError(rt::Cat("预制体文件夹不存在-->>>", dir));
        return parsed;
    }
    for (const fs::path& file : FilesIn(dir, kTemplateExtensions)) {
        const std::string path = file.string();
        // The name is the file name without folder or extension, so the same file name in two
        // template folders is a clash.
        const std::string name = file.stem().string();
        auto taken = mTemplateFiles.find(name);
        if (taken != mTemplateFiles.end()) {
            rt::LogError(rt::Cat("预制体重名-->>>", name, ": ", taken->second, " 和 ", path, "; 加载停止于 ", folder));
            duplicate = true;
            return parsed;
        }
        // Counted before reading, so an unreadable or invalid file still moves the bar; a clashing
        // file has already returned above and is not counted.
        ++mTemplatesTried;
        std::string text;
        std::string error;
        if (!rt::ReadTextFile(path, text)) {
            rt::LogError(rt::Cat("预制体文件无法读取-->>>", path));
            continue;
        }
        auto json = rt::ParseJsonObject(text, &error);
        rt::Template t;
        t.name = name;
        t.folder = folder;
        if (!json || !rt::ParseTemplateNode(*json, t.root, error)) {
            rt::LogError(rt::Cat("预制体文件无效-->>>", path, ": ", error));
            continue;
        }
        if (t.root.name.empty()) t.root.name = name;
        // Has to come before Add, which takes the template by move; after that, only the local
        // name and path are still good to use.
        CheckComponents(t.root, t.root.name, path);
        rt::Templates::Add(std::move(t));
        // Only a file that parsed claims its name, so a bad file does not block a later one of the
        // same name.
        mTemplateFiles.emplace(name, path);
        parsed.push_back({name, path});
    }
    return parsed;
}

void ResourcesManager::AddParsed(const std::vector<Pending>& parsed) {
    for (const Pending& p : parsed) {
        // The template was moved into the runtime's table, so it is found again there;
        // AllPrefabsDic keeps a plain pointer to that entry.
        const rt::Template* t = rt::Templates::Find(p.name);
        if (!t) continue;
        AllPrefabsDic[p.name] = t;
        rt::PreloadAnimators(t->root);
        rt::LogInfo(rt::Cat("预制体对象", p.name));
    }
}

// After a duplicate the folder is not listed as loaded, though its templates from before the clash
// can be fetched.
bool ResourcesManager::LoadTemplateFolderNow(const std::string& folder) {
    bool duplicate = false;
    AddParsed(ParseFolder(folder, duplicate));
    if (duplicate) {
        mChainStopped = true;
        return false;
    }
    mLoadedFolders.push_back(folder);
    return true;
}

void ResourcesManager::LoadClipsNow() {
    // Cleared before the folder check, so a missing folder leaves no clips; callers still set
    // mClipsLoaded, which means the attempt is over, not that clips were found.
    AudioClipDic.clear();
    const std::string dir = ClipDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        rt::LogError(rt::Cat("音频文件夹不存在-->>>", dir, " (the clipgen build step writes it)"));
        return;
    }
    for (const fs::path& file : FilesIn(dir, kClipExtensions)) {
        std::string error;
        auto clip = rt::AudioClip::Load(file.string(), error);
        if (!clip) {
            rt::LogError(rt::Cat("音频加载失败-->>>", error));
            continue;
        }
        if (AudioClipDic.count(clip->name())) {
            rt::LogWarn(rt::Cat("音频重名-->>>", file.string(), " (kept the first)"));
            continue;
        }
        // Shared with the runtime's table first, because the next line moves the pointer away.
        rt::AudioClips::Add(clip);
        AudioClipDic.emplace(clip->name(), std::move(clip));
    }
}

// Stops at the first folder with a duplicate, keeping the clips and templates loaded so far.
// Unlike the routine, it raises no LoadPrefabs_Ok.
bool ResourcesManager::LoadAllNow() {
    AllPrefabsDic.clear();
    mTemplateFiles.clear();
    mLoadedFolders.clear();
    mChainStopped = false;
    mTemplatesTried = 0;
    LoadClipsNow();
    mClipsLoaded = true;
    for (const std::string& folder : TemplateFolders()) {
        if (!LoadTemplateFolderNow(folder)) return false;
    }
    return true;
}

// The routines wait only for frames, never for time: the first frame shows
// the load view before any file is read, then each frame takes one piece (the
// clips; a template folder), so the window keeps drawing and the bar moves
// with the work.
rt::Routine ResourcesManager::AudioRoutine() {
    // Lowered again for a restart through AudioClipLoad, so LoadWork leaves the clips out until
    // they have been read.
    mClipsLoaded = false;
    co_await rt::NextFrame();
    LoadClipsNow();
    mClipsLoaded = true;
}

rt::Routine ResourcesManager::PrefabsRoutine() {
    for (const std::string& folder : TemplateFolders()) {
        // The wait stands before each folder, the first included, so every folder gets a frame of
        // its own.
        co_await rt::NextFrame();
        bool duplicate = false;
        std::vector<Pending> parsed = ParseFolder(folder, duplicate);
        AddParsed(parsed);
        if (duplicate) {
            mChainStopped = true;
            co_return;
        }
        mLoadedFolders.push_back(folder);
        rt::LogInfo(rt::Cat("预制体加载完成-->>>", folder, " (", parsed.size(), ")"));
        // Raised after AddParsed, since listeners run at once inside this call and may fetch hero
        // templates. A duplicate in this folder or the one before ends the routine earlier, and
        // the event is then not raised.
        if (folder == mPrefabs_Role) EventManager::GameRun(GameStatType::LoadPrefabs_Ok);
    }
}

const rt::Template* ResourcesManager::GetPrefabs(const std::string& name) {
    // A template whose folder has not been reached yet is reported just like one that does not
    // exist.
    auto it = AllPrefabsDic.find(name);
    if (it == AllPrefabsDic.end()) {
        rt::LogError(rt::Cat("没有预制体对象：", name));
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<rt::AudioClip> ResourcesManager::GetAudioClip(const std::string& name) {
    auto it = AudioClipDic.find(name);
    if (it == AudioClipDic.end()) {
        rt::LogError(rt::Cat("没有音频对象：", name));
        return nullptr;
    }
    // The caller shares ownership, so a clip in use outlives a reload that clears AudioClipDic.
    return it->second;
}
