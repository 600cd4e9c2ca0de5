/*
 * Loads whole files into memory under a size limit, and turns asset paths written in content into
 * full paths. The two halves are independent: resolving touches no file contents, and reading
 * knows nothing of the allowed folders. Absolute paths are matched against the folders stored by
 * Allow, so those must be added before the first path that relies on them. A refusal comes back as
 * text in `problem`.
 */
#include "platform/core/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {
namespace {

// A larger unit is used only when it divides evenly, so the text stays exact: 2048 gives "2 KiB",
// 1536 gives "1536 bytes", and a file one byte over a 1 KiB limit is reported as "1025 bytes".
std::string Bytes(size_t n) {
    if (n >= 1024 * 1024 && n % (1024 * 1024) == 0) return std::to_string(n / (1024 * 1024)) + " MiB";
    if (n >= 1024 && n % 1024 == 0) return std::to_string(n / 1024) + " KiB";
    return std::to_string(n) + " bytes";
}

// True when `path` (lexically normal) lies inside `dir` (lexically normal).
bool Inside(const fs::path& path, const fs::path& dir) {
    // Whole components are compared, not characters, so /data/assets2 is not inside /data/assets.
    // A path equal to `dir` counts as inside.
    auto p = path.begin();
    for (auto d = dir.begin(); d != dir.end(); ++d, ++p) {
        if (d->empty()) continue;  // trailing separator
        if (p == path.end() || *p != *d) return false;
    }
    return true;
}

}  // namespace

bool ReadFileChecked(const std::string& path, size_t maxBytes, std::string& out, std::string& problem) {
    out.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks below hold for the very file
    // that is read, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        problem = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem = "is " + Bytes(static_cast<size_t>(st.st_size)) + ", more than the limit of " + Bytes(maxBytes);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        // One call may deliver only part of the rest; `got` marks where the next piece goes.
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;  // shrank while reading: keep what is there
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}

void AssetRoots::Allow(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    allowed_.push_back(p.lexically_normal().string());
}

std::string AssetRoots::Resolve(const std::string& relative, std::string& problem) const {
    if (relative.empty()) {
        problem = "the path is empty";
        return "";
    }
    // The system call takes a C string, which would end at the NUL and name a different file.
    if (relative.find('\0') != std::string::npos) {
        problem = "the path holds a NUL byte";
        return "";
    }
    const fs::path p(relative);
    if (p.is_absolute()) {
        const fs::path normal = p.lexically_normal();
        std::error_code ec;
        // Symbolic links are followed before comparing, so a link cannot lead out of the folder.
        const fs::path real = fs::weakly_canonical(normal, ec);
        for (const std::string& dir : allowed_)
            if (Inside(ec ? normal : real, fs::path(dir))) return normal.string();
        problem = "an absolute path outside the assets folder (allow its folder with --allow-assets DIR)";
        return "";
    }
    // Refuses ".." as a whole component anywhere, even in "a/../b.png"; a name such as "a..b"
    // passes.
    for (const auto& part : p)
        if (part == "..") {
            problem = "'..' may not lead out of the assets folder";
            return "";
        }
    return (fs::path(assetsDir_) / p.lexically_normal()).string();
}

}  // namespace engine
