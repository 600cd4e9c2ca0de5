/*
 * Turns scene requests into loaded scenes: names or indices are resolved to entries, queued in
 * pending_, and carried out when CompletePendingLoads runs. A synchronous load runs through DoLoad
 * in one call, while an asynchronous one keeps its state in staged_ and builds at most one part
 * per call of StepStaged. Both go through BeginLoad, PartCount, BuildPart and FinishLoad in that
 * order, so they build the same content. PartCount and BuildPart must agree on what a part is and
 * on the order of the parts.
 */
#include "platform/core/Scene.h"

#include <charconv>
#include <filesystem>

#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"

namespace engine {

void SceneManager::SetBuildList(std::vector<Entry> entries) { buildList_ = std::move(entries); }

// With duplicate names the first entry wins.
int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

// A second entry with the same name replaces the first. The build list is searched before extra_,
// so an extra scene that shares a name with a build list entry is not reached by name.
void SceneManager::AddExtraScene(Entry entry) {
    for (auto& e : extra_)
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    extra_.push_back(std::move(entry));
}

// Wraps the plain builder in a checked one that passes on the raw JSON, so builders_ holds a
// single kind.
void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
    RegisterBuilder(name, CheckedSceneBuilder([builder = std::move(builder)](Engine& e, const ContentReader& data) {
                        builder(e, data.json());
                    }));
}

// Replacing in place keeps the builder's position and leaves at most one builder per name, so the
// name loops further down match once at most.
void SceneManager::RegisterBuilder(const std::string& name, CheckedSceneBuilder builder) {
    for (auto& [n, b] : builders_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    builders_.emplace_back(name, std::move(builder));
}

// On failure `out` is left as it was.
bool SceneManager::Resolve(int buildIndex, Entry& out) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Cannot load scene: invalid scene index " + std::to_string(buildIndex) +
                   " (the build list has " + std::to_string(buildList_.size()) + " scenes)");
        return false;
    }
    out = buildList_[buildIndex];
    return true;
}

// An extra scene is found with index still -1, which marks it as outside the build list.
bool SceneManager::Resolve(const std::string& name, Entry& out, int& index) const {
    index = IndexOf(name);
    if (index >= 0) {
        out = buildList_[index];
        return true;
    }
    for (const auto& e : extra_)
        if (e.name == name) {
            out = e;
            return true;
        }
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return false;
}

// Only asynchronous requests carry an `op`. Asked for inside frame 10, requestFrame is 10 and the
// load may start in frame 11; asked for between frames 10 and 11, it is 11 and the load may start
// in frame 12.
void SceneManager::Queue(const Entry& e, int index, bool async, std::shared_ptr<AsyncOperation> op) {
    // A request made between frames counts as made in the next one.
    if (op) op->requestFrame = engine_.time().frameCount + (engine_.insideFrame() ? 0 : 1);
    pending_.push_back({e, index, std::move(op), async});
}

void SceneManager::LoadScene(int buildIndex) {
    Entry e;
    if (Resolve(buildIndex, e)) Queue(e, buildIndex, false, nullptr);
}

void SceneManager::LoadScene(const std::string& name) {
    Entry e;
    int index;
    if (Resolve(name, e, index)) Queue(e, index, false, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    Entry e;
    if (!Resolve(buildIndex, e)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    Queue(e, buildIndex, true, op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Entry e;
    int index;
    if (!Resolve(name, e, index)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    Queue(e, index, true, op);
    return op;
}

// Synchronous requests in a batch are all carried out in order, so the last one's scene remains.
// An asynchronous request held back by allowSceneActivation does not block those behind it, but
// one that starts makes the rest of the batch wait.
void SceneManager::CompletePendingLoads() {
    // A scene being built in stages takes the frame's load slot; requests wait behind it.
    if (staged_) {
        StepStaged();
        return;
    }
    if (pending_.empty()) return;
    std::vector<Pending> batch;
    // The queue is emptied before any load runs, because builders and event handlers may call
    // LoadScene; their requests then go into pending_ without disturbing this loop.
    batch.swap(pending_);
    std::vector<Pending> notYet;
    for (size_t i = 0; i < batch.size(); ++i) {
        Pending& p = batch[i];
        const bool ready = !p.async || engine_.time().frameCount > p.op->requestFrame;
        if (!ready || (p.op && !p.op->allowSceneActivation) || staged_) {
            notYet.push_back(std::move(p));
            continue;
        }
        if (!p.async) {
            DoLoad(p.entry, p.buildIndex);
            continue;
        }
        // The first stage: the old scene goes and the file is read; the parts follow frame by frame.
        staged_ = Staged{p.entry, p.buildIndex, p.op, Json::object()};
        // staged_ is already set here, so handlers of the unloading event see building() as true.
        // The document is read straight into staged_, where later frames find it.
        BeginLoad(p.entry, p.buildIndex, staged_->doc);
        staged_->parts = PartCount(p.entry, ContentReader(staged_->doc, ReaderName(p.entry)));
        // Unloading counts as one stage beside the parts: with 3 parts progress goes 1/4, 2/4,
        // 3/4, then 1 when the last part is built.
        p.op->progress = 1.f / static_cast<float>(staged_->parts + 1);
    }
    // Loads asked for while loading come after the ones still waiting.
    notYet.insert(notYet.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_ = std::move(notYet);
}

// The last part and FinishLoad share one call. A scene without parts skips the building and
// finishes on the first call.
void SceneManager::StepStaged() {
    Staged& st = *staged_;
    if (st.next < st.parts) {
        const ContentReader reader(st.doc, ReaderName(st.entry));
        BuildPart(st.entry, reader, st.next);
        ++st.next;
    }
    if (st.next < st.parts) {
        st.op->progress = static_cast<float>(st.next + 1) / static_cast<float>(st.parts + 1);
        return;
    }
    // `st` refers into staged_, so whatever is needed after the reset is copied out first.
    std::shared_ptr<AsyncOperation> op = st.op;
    const bool empty = st.parts == 0 && st.entry.file.empty();
    const std::string name = st.entry.name;
    // Cleared before FinishLoad, so that building() is false when subsystems and sceneLoaded
    // handlers run.
    staged_.reset();
    if (empty) Log::Warning("Scene '" + name + "' has no content");
    FinishLoad();
    // Set last: whoever polls the operation sees it done only after the sceneLoaded handlers have
    // run.
    op->progress = 1.f;
    op->isDone = true;
}

// An argument that is a whole number is an index, anything else a name: "2" is index 2, but "2b"
// is a name because parsing stops before its end. An unknown scene returns before anything is
// dropped or unloaded. Requests waiting in pending_ stay queued.
bool SceneManager::LoadSceneNow(const std::string& nameOrIndex) {
    Entry e;
    int index = -1;
    int parsed = 0;
    auto [ptr, ec] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), parsed);
    const bool numeric = ec == std::errc() && ptr == nameOrIndex.data() + nameOrIndex.size() && !nameOrIndex.empty();
    if (numeric) {
        if (!Resolve(parsed, e)) return false;
        index = parsed;
    } else if (!Resolve(nameOrIndex, e, index)) {
        return false;
    }
    if (staged_) {
        // The scene still being built goes with everything else; its load never completes.
        Log::Info("Scene '" + staged_->entry.name + "' was still being built when '" + e.name + "' was loaded at once");
        staged_.reset();
    }
    DoLoad(e, index);
    return true;
}

// The label that reader errors carry: the file, or the scene's name when it has none.
std::string SceneManager::ReaderName(const Entry& e) { return e.file.empty() ? e.name : e.file; }

void SceneManager::BeginLoad(const Entry& e, int index, Json& doc) {
    // Handlers and subsystems are told while the old objects and active_ are still in place. On
    // the very first load active_ has no name, so the event is skipped but the subsystems are
    // still told.
    if (active_.valid()) sceneUnloading.Invoke(active_);
    for (auto& s : engine_.subsystems_) s->OnSceneUnloading();
    engine_.UnloadSceneObjects();

    active_ = SceneInfo{e.name, index};
    engine_.time().timeSinceLevelLoad = 0;

    // `doc` ends up an object whatever happens to the file. A missing or malformed file is
    // therefore no reason to stop: the scene becomes active with just what its own builder makes.
    doc = Json::object();
    if (!e.file.empty()) {
        const std::string path = engine_.resources().FullPath(e.file);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            Log::Error("Scene file not found: " + path);
        } else if (!ReadContentFile(path, e.file, doc) || !doc.is_object()) {
            if (!doc.is_object()) Log::Error(e.file + ": expected an object, found " + DescribeJson(doc));
            doc = Json::object();
        }
    }
}

// A scene with a builder of its own name, two "build" entries and "objects" has 1 + 2 + 1 = 4
// parts. A "build" that is not an array counts as one, so that BuildPart gets a turn to report it.
size_t SceneManager::PartCount(const Entry& e, const ContentReader& doc) const {
    size_t n = 0;
    for (const auto& builder : builders_)
        if (builder.first == e.name) ++n;
    if (doc.Has("build") && doc.json()["build"].is_array()) n += doc.json()["build"].size();
    else if (doc.Has("build")) ++n;  // reported when its part is built
    if (doc.Has("objects")) ++n;
    return n;
}

// Walks the groups in PartCount's order, taking each group's size off `part` until it falls inside
// one. With one builder and two entries, part 3 becomes 2, then 0, and selects the object list.
bool SceneManager::BuildPart(const Entry& e, const ContentReader& doc, size_t part) {
    for (auto& [n, b] : builders_)
        if (n == e.name) {
            if (part == 0) {
                RunBuilder(n, b, doc);
                return true;
            }
            --part;
        }
    if (doc.Has("build")) {
        if (!doc.json()["build"].is_array()) {
            if (part == 0) {
                doc["build"].ExpectArray();
                return true;
            }
            --part;
        } else {
            const ContentReader parts = doc["build"];
            if (part < parts.json().size()) {
                RunBuildEntry(parts[part]);
                return true;
            }
            // `part` is at least the array's size here, so the unsigned subtraction cannot wrap.
            part -= parts.json().size();
        }
    }
    if (doc.Has("objects") && part == 0) {
        BuildObjectList(doc);
        return true;
    }
    return false;
}

void SceneManager::FinishLoad() {
    // Zeroed again after BeginLoad, since a staged load spans several frames; the count starts
    // when the scene is complete.
    engine_.time().timeSinceLevelLoad = 0;
    Log::Debug("Scene loaded: " + active_.name);
    for (auto& s : engine_.subsystems_) s->OnSceneLoaded();
    sceneLoaded.Invoke(active_);
}

void SceneManager::DoLoad(const Entry& e, int index) {
    Json doc;
    BeginLoad(e, index, doc);
    const ContentReader reader(doc, ReaderName(e));
    const size_t parts = PartCount(e, reader);
    for (size_t i = 0; i < parts; ++i) BuildPart(e, reader, i);
    if (parts == 0 && e.file.empty()) Log::Warning("Scene '" + e.name + "' has no content");
    FinishLoad();
}

// Catches what derives from std::exception; other thrown types pass through to the caller.
void SceneManager::RunBuilder(const std::string& name, const CheckedSceneBuilder& builder, const ContentReader& data) {
    try {
        builder(engine_, data);
    } catch (const std::exception& ex) {
        data.Error("scene builder '" + name + "' failed: " + ex.what());
    }
}

bool SceneManager::BuildFromJson(const Json& doc, const std::string& where) {
    return BuildFromJson(ContentReader(doc, where));
}

// The builder receives the whole entry as its data, so its parameters sit beside the "builder"
// key.
void SceneManager::RunBuildEntry(const ContentReader& part) {
    std::string name;
    if (!part.ExpectObject() || !part.Has("builder") || !part["builder"].Get(name)) {
        // Of the cases that end here, only the missing key is reported by this method itself.
        if (part.json().is_object() && !part.Has("builder")) part.Error("a part needs a \"builder\"; skipped");
        return;
    }
    bool found = false;
    for (auto& [n, b] : builders_)
        if (n == name) {
            RunBuilder(n, b, part);
            found = true;
        }
    if (!found) part["builder"].Error("no scene builder named '" + name + "'; skipped");
}

void SceneManager::BuildObjectList(const ContentReader& doc) {
    std::vector<GameObject*> roots = BuildObjects(engine_, doc["objects"]);
    // The roots are held as Refs and tested one by one just before placing, so a root whose Ref is
    // empty by then is skipped.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) engine_.PlaceInScene(r.get());
}

// Adds to the current scene: nothing is unloaded, active_ stays and no load events are sent. A
// "build" of the wrong type is passed over and the objects are still built. True means only that
// the document was an object, not that each entry succeeded.
bool SceneManager::BuildFromJson(const ContentReader& doc) {
    if (!doc.json().is_object()) return false;
    if (doc.Has("build") && doc["build"].ExpectArray()) {
        const ContentReader parts = doc["build"];
        for (size_t i = 0; i < parts.json().size(); ++i) RunBuildEntry(parts[i]);
    }
    if (doc.Has("objects")) BuildObjectList(doc);
    return true;
}

}  // namespace engine
