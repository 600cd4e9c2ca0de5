#pragma once
// The one checked reader for content: scene files, template files, builder and factory data.
//
// Nothing here throws. A read that finds the wrong kind of value, or a number out of its range,
// logs an error that names the file, the path inside the document and what was expected
//
//     scenes/TestTrack.json: build[0].straight: expected a number from 0 to 2000, found "long"
//
// and reports false, so that the caller skips that one object, component or car and goes on.
// Optional keys that are absent are not errors: the value keeps its default.
//
// Documents are checked before they are parsed: at most kMaxContentFileBytes, nested at most
// kMaxContentDepth levels (so that neither parsing nor building trees can run out of stack).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

constexpr size_t kMaxContentFileBytes = 16u << 20;
constexpr int kMaxContentDepth = 128;

// Parses a document; false with `problem` set (too deep, or not JSON, with the byte offset).
bool ParseContent(std::string_view text, Json& out, std::string& problem);
// Reads and parses a content file (a regular file, size checked first); logs "<name>: problem".
bool ReadContentFile(const std::string& fullPath, const std::string& name, Json& out);

// A short description of a JSON value for messages: its kind and at most a few dozen characters.
std::string DescribeJson(const Json& j);

class ContentReader {
public:
    // The root of a document from `file` (the name messages use, "scenes/Menu.json").
    ContentReader(const Json& root, std::string file);

    // The value under `key` / at `index` (null when absent; the path still names it).
    ContentReader operator[](const char* key) const;
    ContentReader operator[](size_t index) const;

    const Json& json() const { return *node_; }
    bool Has(const char* key) const { return node_->is_object() && node_->contains(key); }
    const std::string& file() const { return *file_; }
    // "objects[2].components[0]" (empty at the root).
    std::string Path() const;
    // "file: path" for messages.
    std::string Where() const;

    // Logs "<file>: <path>: expected <what>, found <value>"; returns false.
    bool Expected(const std::string& what) const;
    // Logs "<file>: <path>: <message>"; returns false.
    bool Error(const std::string& message) const;

    // Checks of this value's own kind (false logged).
    bool ExpectObject() const;
    bool ExpectArray() const;

    // Optional keys: absent -> true, `out` untouched. Present and wrong -> logged, false.
    bool Read(const char* key, std::string& out) const;
    bool Read(const char* key, bool& out) const;
    bool Read(const char* key, int& out, int lo, int hi) const;
    bool Read(const char* key, float& out, float lo, float hi) const;
    // Three numbers, each within [-limit, limit].
    bool Read(const char* key, Vector3& out, float limit) const;

    // The same checks for this value itself.
    bool Get(std::string& out) const;
    bool Get(bool& out) const;
    bool Get(int& out, int lo, int hi) const;
    bool Get(float& out, float lo, float hi) const;
    bool Get(Vector3& out, float limit) const;

private:
    ContentReader(const Json* node, std::shared_ptr<const std::string> file, std::string path)
        : node_(node), file_(std::move(file)), path_(std::move(path)) {}
    // A reader for one key read by Read(): its path is only spelled out for a message.
    ContentReader(const Json* node, const ContentReader* parent, const char* key)
        : node_(node), file_(parent->file_), parent_(parent), key_(key) {}
    template <class T, class... Range>
    bool ReadKey(const char* key, T& out, Range... range) const;

    const Json* node_;  // the document outlives its readers
    std::shared_ptr<const std::string> file_;
    std::string path_;
    const ContentReader* parent_ = nullptr;
    const char* key_ = nullptr;
};

}  // namespace engine
