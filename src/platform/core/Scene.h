#pragma once
// The scene build list and scene loading.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

namespace engine {

class ContentReader;
class Engine;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;  // -1 for scenes outside the build list
    bool valid() const { return !name.empty(); }
};

// Reports completion of an asynchronous load (done after at least one frame).
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    int64_t requestFrame = 0;
    bool allowSceneActivation = true;
};

// Builds a scene's content in code; `data` is the scene file (or an empty object).
using SceneBuilder = std::function<void(Engine&, const Json& data)>;
// The same, reading its data through the checked reader (errors name the file and path).
using CheckedSceneBuilder = std::function<void(Engine&, const ContentReader& data)>;

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    struct Entry {
        std::string name;
        std::string file;  // scene file, relative to the assets folder ("scenes/Menu.json"); may be empty
    };
    void SetBuildList(std::vector<Entry> entries);
    const std::vector<Entry>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int IndexOf(const std::string& name) const;  // -1 when absent

    // Scenes reachable by name outside the build list (test scenes, showcases).
    void AddExtraScene(Entry entry);
    // Code that builds (part of) a scene: a scene file may list {"build": "name", ...} entries.
    void RegisterBuilder(const std::string& name, SceneBuilder builder);
    void RegisterBuilder(const std::string& name, CheckedSceneBuilder builder);

    // Loads replace every object not marked to survive. Synchronous loads finish at the end of the
    // current frame; asynchronous ones at the end of a later frame.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const SceneInfo& activeScene() const { return active_; }
    bool loadPending() const { return !pending_.empty(); }

    Event<const SceneInfo&> sceneLoaded;
    Event<const SceneInfo&> sceneUnloading;

    // Runs by the engine at the end of each frame.
    void CompletePendingLoads();
    // Loads at once, outside the frame (start-up and tests). Returns false when the scene is unknown.
    bool LoadSceneNow(const std::string& nameOrIndex);

    // Builds objects from a scene document into the current scene ("objects": [...]).
    bool BuildFromJson(const Json& doc, const std::string& where);
    bool BuildFromJson(const ContentReader& doc);

private:
    struct Pending {
        Entry entry;
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        bool async;
    };
    bool Resolve(int buildIndex, Entry& out) const;
    bool Resolve(const std::string& name, Entry& out, int& index) const;
    void Queue(const Entry& e, int index, bool async, std::shared_ptr<AsyncOperation> op);
    void DoLoad(const Entry& e, int index);
    // Runs one builder; a builder that throws is logged, and the scene goes on.
    void RunBuilder(const std::string& name, const CheckedSceneBuilder& builder, const ContentReader& data);

    Engine& engine_;
    std::vector<Entry> buildList_;
    std::vector<Entry> extra_;
    std::vector<std::pair<std::string, CheckedSceneBuilder>> builders_;
    std::vector<Pending> pending_;
    SceneInfo active_;
    friend class Engine;
};

}  // namespace engine
