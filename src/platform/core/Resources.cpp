/*
 * Loads content on demand and keeps it: JSON templates grouped by folder under Resources, and
 * other assets cached by type and path. Load, LoadAll and AddTemplate all go through Scan, which
 * on the first request for a folder builds every .json file in it with LoadTemplateFile, using a
 * named factory or BuildObject. Once marked as scanned, a folder is not read again, so factories
 * must be registered and the assets directory set before that first request. LoadUntyped is
 * separate and uses one loader per type.
 */
#include "platform/core/Resources.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// A folder name from content ("Cars", "Locations/City"): plain names only.
bool PlainFolder(const std::string& folder) {
    if (folder.empty() || folder.front() == '/') return false;
    size_t begin = 0;
    // The <= lets the loop see an empty last part. "Cars/" has size 5, so begin reaches 5, the
    // part is empty and the folder is refused; "Cars" has size 4 and the loop ends.
    while (begin <= folder.size()) {
        const size_t end = std::min(folder.find('/', begin), folder.size());
        const std::string part = folder.substr(begin, end - begin);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return false;
        begin = end + 1;
    }
    return true;
}

}  // namespace

void Resources::RegisterFactory(const std::string& kind, TemplateFactory factory) {
    // Wraps the plain factory in the checked signature, so LoadTemplateFile has only one form to
    // call. Registering a kind again replaces its factory.
    factories_[kind] = [factory = std::move(factory)](Engine& e, const std::string& name, const ContentReader& data) {
        return factory(e, name, data.json());
    };
}

void Resources::RegisterFactory(const std::string& kind, CheckedTemplateFactory factory) {
    factories_[kind] = std::move(factory);
}

void Resources::SetAssetsDir(std::string dir) {
    assetsDir_ = std::move(dir);
    // dir has been moved from by now, so the stored copy is passed on.
    roots_.SetAssetsDir(assetsDir_);
}

std::string Resources::FullPath(const std::string& relative) const {
    // Empty and absolute paths come back unchanged; others are joined to the assets directory.
    if (relative.empty() || relative[0] == '/') return relative;
    return (fs::path(assetsDir_) / relative).string();
}

void Resources::AddTemplate(const std::string& folder, const std::string& name, GameObject* root) {
    if (!root) return;
    // Scanning first loads the folder's files, so the root given here then replaces a file
    // template of the same name.
    Folder& f = Scan(folder);
    f.templates[name] = root;
}

Resources::Folder& Resources::Scan(const std::string& folder) {
    Folder& f = folders_[folder];
    if (f.scanned) return f;
    // Set before any file is read, so a factory that asks for this same folder gets what is loaded
    // so far instead of starting the scan again. A refused or absent folder is also remembered as
    // empty.
    f.scanned = true;
    if (!PlainFolder(folder)) {
        Log::Error("Template folder '" + folder + "' refused: folders are plain names inside Resources");
        return f;
    }
    const fs::path dir = fs::path(assetsDir_) / "Resources" / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return f;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        // The name can already be present if a factory called AddTemplate on this folder while an
        // earlier file was loading; that template is kept.
        if (!f.templates.count(name)) f.templates[name] = LoadTemplateFile(folder, name, entry.path().string());
    }
    // Drop files that could not be read; they are logged.
    for (auto it = f.templates.begin(); it != f.templates.end();) {
        if (!it->second) it = f.templates.erase(it);
        else ++it;
    }
    return f;
}

// Returns null on failure, and Scan then removes the entry, so one bad file does not stop the rest
// of its folder.
GameObject* Resources::LoadTemplateFile(const std::string& folder, const std::string& name, const std::string& file) {
    const std::string where = "Resources/" + folder + "/" + name + ".json";
    Json doc;
    if (!ReadContentFile(file, where, doc)) return nullptr;
    const ContentReader reader(doc, where);
    if (!reader.ExpectObject()) return nullptr;
    GameObject* root = nullptr;
    if (doc.contains("factory")) {
        std::string kind;
        if (!reader["factory"].Get(kind)) return nullptr;
        auto it = factories_.find(kind);
        if (it == factories_.end()) {
            reader["factory"].Error("no factory '" + kind + "'; template skipped");
            return nullptr;
        }
        try {
            root = it->second(engine_, name, reader);
        } catch (const std::exception& e) {
            // A factory's own fault costs this template, not the game.
            reader.Error(std::string("factory '") + kind + "' failed: " + e.what() + "; template skipped");
            return nullptr;
        }
        if (!root) {
            Log::Error(where + ": template skipped");
            return nullptr;
        }
        if (!root->isTemplate()) {
            Log::Error("Template " + folder + "/" + name + ": factory built a live object");
            return nullptr;
        }
    } else {
        root = BuildObject(engine_, reader);
    }
    // The file's stem replaces any name set while building, so the object's name matches the key
    // that Load looks up.
    if (root) root->SetName(name);
    return root;
}

std::vector<GameObject*> Resources::LoadAll(const std::string& folder) {
    std::vector<GameObject*> out;
    for (auto& [name, go] : Scan(folder).templates) out.push_back(go);
    return out;
}

GameObject* Resources::Load(const std::string& path) {
    // The last slash splits folder from name: "Locations/City/Bridge" is "Bridge" in
    // "Locations/City". A path without a slash gives null and no message.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return nullptr;
    // Scan checks this too, but testing here logs the full path and avoids adding an entry for a
    // bad folder.
    if (!PlainFolder(path.substr(0, slash))) {
        Log::Error("Template path '" + path + "' refused: folders are plain names inside Resources");
        return nullptr;
    }
    Folder& f = Scan(path.substr(0, slash));
    auto it = f.templates.find(path.substr(slash + 1));
    return it == f.templates.end() ? nullptr : it->second;
}

std::shared_ptr<void> Resources::LoadUntyped(std::type_index type, const std::string& path) {
    // The type is part of the key, so one path can be cached separately for two asset types.
    auto key = std::make_pair(type, path);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) return nullptr;
    std::string problem;
    const std::string full = ResolveAssetPath(path, problem);
    if (full.empty()) {
        // With the default handler, dump throws on invalid UTF-8. Replacing the bad bytes lets any
        // path be reported.
        Log::Error("Asset path " + Json(path).dump(-1, ' ', false, Json::error_handler_t::replace) + " refused: " + problem);
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(full);
    } catch (const std::exception& e) {
        Log::Error("Asset " + path + " cannot be loaded: " + e.what());
    }
    // A failed load is not cached, so the next request tries again.
    if (asset) assets_[key] = asset;
    return asset;
}

void Resources::ClearCache() {
    // Drops only the cache's share of each asset. One still held elsewhere lives on, and a later
    // request loads a second copy.
    assets_.clear();
    // Templates stay: their order and identity are relied on for the process's lifetime.
}

}  // namespace engine
