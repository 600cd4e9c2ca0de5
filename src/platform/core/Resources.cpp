/*
 * Finds templates and typed assets on request and keeps them for later calls. Template lookups go
 * through Scan, which reads a folder's JSON files the first time it is asked for and afterwards
 * answers from memory. Each file is built either by a registered factory or as an object tree, so
 * factories must be registered before the first lookup in a folder that needs them. Typed assets
 * take a separate path, through a loader chosen by type and a cache.
 */
#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"

namespace fs = std::filesystem;

namespace engine {

void Resources::RegisterFactory(const std::string& kind, TemplateFactory factory) {
    factories_[kind] = std::move(factory);
}

void Resources::SetAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }

std::string Resources::FullPath(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/') return relative;
    return (fs::path(assetsDir_) / relative).string();
}

void Resources::AddTemplate(const std::string& folder, const std::string& name, GameObject* root) {
    if (!root) return;
    // Scanning first means a template added in code replaces a file of the same name rather than
    // being hidden by it.
    Folder& f = Scan(folder);
    f.templates[name] = root;
}

Resources::Folder& Resources::Scan(const std::string& folder) {
    Folder& f = folders_[folder];
    if (f.scanned) return f;
    // Set before any file is read, so a factory that asks for this same folder gets what is loaded
    // so far instead of recursing. The reference f stays valid if other folders are added
    // meanwhile, since unordered_map doesn't move its elements.
    f.scanned = true;
    const fs::path dir = fs::path(assetsDir_) / "Resources" / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return f;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        if (!f.templates.count(name)) f.templates[name] = LoadTemplateFile(folder, name, entry.path().string());
    }
    // Drop files that could not be read; they are logged.
    for (auto it = f.templates.begin(); it != f.templates.end();) {
        if (!it->second) it = f.templates.erase(it);
        else ++it;
    }
    return f;
}

GameObject* Resources::LoadTemplateFile(const std::string& folder, const std::string& name, const std::string& file) {
    std::ifstream in(file);
    // With exceptions turned off, a parse failure gives a discarded value; a file that can't be
    // opened ends up there too.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Template file is not valid JSON: " + file);
        return nullptr;
    }
    GameObject* root = nullptr;
    if (doc.contains("factory")) {
        const std::string kind = doc["factory"].is_string() ? doc["factory"].get<std::string>() : std::string();
        auto it = factories_.find(kind);
        if (it == factories_.end()) {
            Log::Error("Template " + folder + "/" + name + ": no factory '" + kind + "'");
            return nullptr;
        }
        root = it->second(engine_, name, doc);
        if (root && !root->isTemplate()) {
            Log::Error("Template " + folder + "/" + name + ": factory built a live object");
            return nullptr;
        }
    } else {
        root = BuildObject(engine_, doc, file);
    }
    // The file's stem wins over any name set while building, so the object's name matches its key
    // in the folder.
    if (root) root->SetName(name);
    return root;
}

std::vector<GameObject*> Resources::LoadAll(const std::string& folder) {
    std::vector<GameObject*> out;
    for (auto& [name, go] : Scan(folder).templates) out.push_back(go);
    return out;
}

GameObject* Resources::Load(const std::string& path) {
    // Splits at the last slash: "Cars/Sport/Red" is template "Red" in folder "Cars/Sport".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return nullptr;
    Folder& f = Scan(path.substr(0, slash));
    auto it = f.templates.find(path.substr(slash + 1));
    return it == f.templates.end() ? nullptr : it->second;
}

std::shared_ptr<void> Resources::LoadUntyped(std::type_index type, const std::string& path) {
    // The type is part of the key, so one path can hold assets of different types. A failed load
    // is not stored, and the next call tries again.
    auto key = std::make_pair(type, path);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) return nullptr;
    std::shared_ptr<void> asset = loader->second(FullPath(path));
    if (asset) assets_[key] = asset;
    return asset;
}

void Resources::ClearCache() {
    assets_.clear();
    // Templates stay: their order and identity are relied on for the process's lifetime.
}

}  // namespace engine
