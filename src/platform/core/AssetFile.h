#pragma once
// Reading files that come from outside the program (content, input scripts): only regular files,
// their size checked before a byte is read, and nothing that can block. A folder, a FIFO or a
// device (/dev/zero) is refused at once with a message that says so.
//
// Asset paths written inside content are resolved with ResolveAssetPath: relative to the assets
// folder, never above it (".." is refused), and absolute only inside a folder allowed on the
// command line (--allow-assets DIR).

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Reads all of `path` into `out`; false with `problem` set ("is a folder", "is 3 MB, more than the
// limit of 1 MB", "cannot be opened: No such file or directory").
bool ReadFileChecked(const std::string& path, size_t maxBytes, std::string& out, std::string& problem);

class AssetRoots {
public:
    void SetAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }
    const std::string& assetsDir() const { return assetsDir_; }
    // An absolute folder whose files asset paths may name.
    void Allow(const std::string& dir);
    const std::vector<std::string>& allowed() const { return allowed_; }

    // The full path of an asset written as `relative` in content; "" with `problem` set when the
    // path climbs out of the assets folder or is absolute outside every allowed folder.
    std::string Resolve(const std::string& relative, std::string& problem) const;

private:
    std::string assetsDir_;
    std::vector<std::string> allowed_;
};

}  // namespace engine
