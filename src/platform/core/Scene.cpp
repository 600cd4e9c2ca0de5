#include "platform/core/Scene.h"

#include <charconv>
#include <filesystem>

#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"

namespace engine {

void SceneManager::SetBuildList(std::vector<Entry> entries) { buildList_ = std::move(entries); }

int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::AddExtraScene(Entry entry) {
    for (auto& e : extra_)
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    extra_.push_back(std::move(entry));
}

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
    RegisterBuilder(name, CheckedSceneBuilder([builder = std::move(builder)](Engine& e, const ContentReader& data) {
                        builder(e, data.json());
                    }));
}

void SceneManager::RegisterBuilder(const std::string& name, CheckedSceneBuilder builder) {
    for (auto& [n, b] : builders_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    builders_.emplace_back(name, std::move(builder));
}

bool SceneManager::Resolve(int buildIndex, Entry& out) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Cannot load scene: invalid scene index " + std::to_string(buildIndex) +
                   " (the build list has " + std::to_string(buildList_.size()) + " scenes)");
        return false;
    }
    out = buildList_[buildIndex];
    return true;
}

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

void SceneManager::CompletePendingLoads() {
    if (pending_.empty()) return;
    std::vector<Pending> batch;
    batch.swap(pending_);
    std::vector<Pending> notYet;
    for (auto& p : batch) {
        const bool ready = !p.async || engine_.time().frameCount > p.op->requestFrame;
        if (!ready || (p.op && !p.op->allowSceneActivation)) {
            if (p.op) p.op->progress = 0.9f;
            notYet.push_back(std::move(p));
            continue;
        }
        DoLoad(p.entry, p.buildIndex);
        if (p.op) {
            p.op->progress = 1.f;
            p.op->isDone = true;
        }
    }
    // Loads asked for while loading come after the ones still waiting.
    notYet.insert(notYet.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_ = std::move(notYet);
}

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
    DoLoad(e, index);
    return true;
}

void SceneManager::DoLoad(const Entry& e, int index) {
    if (active_.valid()) sceneUnloading.Invoke(active_);
    for (auto& s : engine_.subsystems_) s->OnSceneUnloading();
    engine_.UnloadSceneObjects();

    active_ = SceneInfo{e.name, index};
    engine_.time().timeSinceLevelLoad = 0;

    Json doc = Json::object();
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
    const ContentReader reader(doc, e.file.empty() ? e.name : e.file);
    bool builtInCode = false;
    for (auto& [n, b] : builders_)
        if (n == e.name) {
            RunBuilder(n, b, reader);
            builtInCode = true;
        }
    BuildFromJson(reader);
    if (!builtInCode && e.file.empty()) Log::Warning("Scene '" + e.name + "' has no content");

    for (auto& s : engine_.subsystems_) s->OnSceneLoaded();
    sceneLoaded.Invoke(active_);
}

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

bool SceneManager::BuildFromJson(const ContentReader& doc) {
    if (!doc.json().is_object()) return false;
    if (doc.Has("build") && doc["build"].ExpectArray()) {
        const ContentReader parts = doc["build"];
        for (size_t i = 0; i < parts.json().size(); ++i) {
            const ContentReader part = parts[i];
            std::string name;
            if (!part.ExpectObject() || !part.Has("builder") || !part["builder"].Get(name)) {
                if (part.json().is_object() && !part.Has("builder")) part.Error("a part needs a \"builder\"; skipped");
                continue;
            }
            bool found = false;
            for (auto& [n, b] : builders_)
                if (n == name) {
                    RunBuilder(n, b, part);
                    found = true;
                }
            if (!found) part["builder"].Error("no scene builder named '" + name + "'; skipped");
        }
    }
    if (doc.Has("objects")) {
        std::vector<GameObject*> roots = BuildObjects(engine_, doc["objects"]);
        std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
        for (auto& r : refs)
            if (r) engine_.PlaceInScene(r.get());
    }
    return true;
}

}  // namespace engine
