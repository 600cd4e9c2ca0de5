#pragma once
// The scene build list and scene loading.

#include <functional>
#include <memory>
#include <optional>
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

// Reports completion of an asynchronous load (done after at least one frame). `progress` counts the
// load's stages done (the old scene's unloading, then each build part of the scene file and its
// object list, one stage per frame), 1 when done.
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
    // current frame. Asynchronous ones start at the end of a later frame and are then built in
    // stages, one per frame: the old scene goes, then each build part, then the object list. While
    // a scene is being built its objects wait: no Start, updates, routines or physics steps until
    // the last stage is done; objects kept across loads (a loading screen, the music) run on.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const SceneInfo& activeScene() const { return active_; }
    bool loadPending() const { return !pending_.empty() || staged_.has_value(); }
    // True while an asynchronous load is building its scene (between its first and last stage).
    bool building() const { return staged_.has_value(); }

    Event<const SceneInfo&> sceneLoaded;
    Event<const SceneInfo&> sceneUnloading;

    // Runs by the engine at the end of each frame.
    void CompletePendingLoads();
    // Loads at once, outside the frame (start-up and tests); a scene still being built by an
    // asynchronous load is dropped. Returns false when the scene is unknown.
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
    // The steps of DoLoad: the old scene goes and the new one's file is read; then its parts.
    void BeginLoad(const Entry& e, int index, Json& doc);
    // Build part `part` of `doc` (its scene-named builder and "build" entries, then "objects" last);
    // returns false when there is no such part.
    bool BuildPart(const Entry& e, const ContentReader& doc, size_t part);
    size_t PartCount(const Entry& e, const ContentReader& doc) const;
    void FinishLoad();
    void StepStaged();
    void RunBuildEntry(const ContentReader& part);
    void BuildObjectList(const ContentReader& doc);
    static std::string ReaderName(const Entry& e);
    // Runs one builder; a builder that throws is logged, and the scene goes on.
    void RunBuilder(const std::string& name, const CheckedSceneBuilder& builder, const ContentReader& data);

    Engine& engine_;
    std::vector<Entry> buildList_;
    std::vector<Entry> extra_;
    std::vector<std::pair<std::string, CheckedSceneBuilder>> builders_;
    std::vector<Pending> pending_;
    struct Staged {
        Entry entry;
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        Json doc;
        size_t next = 0;  // the next part to build
        size_t parts = 0;
    };
    std::optional<Staged> staged_;
    SceneInfo active_;
    friend class Engine;
};

}  // namespace engine
