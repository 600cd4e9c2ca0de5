#pragma once
// Packaged resources: template folders ("Cars", "Locations", ...) listed in one stable order (sorted
// by template name), and typed assets (sounds, textures) loaded by path through registered loaders.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/AssetFile.h"
#include "platform/core/Reflection.h"

namespace engine {

class ContentReader;
class Engine;
class GameObject;

class Resources {
public:
    explicit Resources(Engine& engine) : engine_(engine) {}

    // A template file is either an object tree ({"name":..., "components":[...], "children":[...]})
    // or {"factory": "kind", ...data}, built by the factory registered under that kind.
    using TemplateFactory = std::function<GameObject*(Engine&, const std::string& name, const Json& data)>;
    void RegisterFactory(const std::string& kind, TemplateFactory factory);
    // A factory that reads its data through the checked reader (errors name the file and path).
    // It returns none when the data is unusable: the template is then left out of its folder.
    using CheckedTemplateFactory =
        std::function<GameObject*(Engine&, const std::string& name, const ContentReader& data)>;
    void RegisterFactory(const std::string& kind, CheckedTemplateFactory factory);

    // Adds a template made in code under folder/name (it moves to the template pool).
    void AddTemplate(const std::string& folder, const std::string& name, GameObject* root);

    // Every template of the folder, sorted by name; empty when there is none.
    std::vector<GameObject*> LoadAll(const std::string& folder);
    // "Folder/Name", or none. Folder names may not climb ("..") or be absolute.
    GameObject* Load(const std::string& path);

    // Typed assets, cached by path. The loader gets the full file path (or the bare path when the
    // asset is made in code) and returns none on failure.
    template <class T>
    void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader) {
        loaders_[typeid(T)] = [loader](const std::string& p) -> std::shared_ptr<void> { return loader(p); };
    }
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        return std::static_pointer_cast<T>(LoadUntyped(typeid(T), path));
    }
    template <class T>
    void AddAsset(const std::string& path, std::shared_ptr<T> asset) {
        assets_[{typeid(T), path}] = asset;
    }

    // The assets folder (scene files, templates, sounds).
    const std::string& assetsDir() const { return assetsDir_; }
    void SetAssetsDir(std::string dir);
    // For paths the program itself names; paths written in content go through ResolveAssetPath.
    std::string FullPath(const std::string& relative) const;
    // Lets asset paths name files in an absolute folder outside the assets folder (--allow-assets).
    void AllowAssetDir(const std::string& dir) { roots_.Allow(dir); }
    // The full path of an asset named in content; "" (and `problem`) when the path is refused.
    std::string ResolveAssetPath(const std::string& path, std::string& problem) const {
        return roots_.Resolve(path, problem);
    }

    void ClearCache();

private:
    struct Folder {
        bool scanned = false;
        std::map<std::string, GameObject*> templates;  // sorted by name
    };
    Folder& Scan(const std::string& folder);
    GameObject* LoadTemplateFile(const std::string& folder, const std::string& name, const std::string& file);
    std::shared_ptr<void> LoadUntyped(std::type_index type, const std::string& path);

    Engine& engine_;
    std::string assetsDir_;
    AssetRoots roots_;
    std::unordered_map<std::string, CheckedTemplateFactory> factories_;
    std::unordered_map<std::string, Folder> folders_;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

}  // namespace engine
