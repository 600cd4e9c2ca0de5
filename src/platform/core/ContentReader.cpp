/*
 * Turns JSON text into a document and hands out typed values from it, logging the file and the
 * place inside it when a value does not fit. A reader is a light view: it points at a node of the
 * caller's document, which must outlive it. Read looks up a key and passes the value to the
 * matching Get, which checks type and range before it writes the output, so a failed read leaves
 * the caller's value as it was.
 */
#include "platform/core/ContentReader.h"

#include <cmath>
#include <cstdio>

#include "platform/core/AssetFile.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// One static null stands in for every absent value, so a reader may keep its address like that of
// a real node.
const Json& Null() {
    static const Json null;
    return null;
}

// Whole values print without a fraction or exponent (5, not 5.000000). The 1e15 bound keeps the
// cast within long long and sends infinity to the other branch.
std::string Number(double v) {
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Scans for the deepest nesting of arrays and objects, outside strings, without parsing.
bool DepthWithin(std::string_view text, int limit, size_t& at) {
    // A plain loop with a counter, so hostile nesting costs no stack here. With a limit of 2,
    // "[[[" stops at the third bracket and sets `at` to 2. Mismatched brackets are left for the
    // parser to report.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) {
                at = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool ParseContent(std::string_view text, Json& out, std::string& problem) {
    size_t at = 0;
    if (!DepthWithin(text, kMaxContentDepth, at)) {
        problem = "nested deeper than " + std::to_string(kMaxContentDepth) + " levels (at byte " + std::to_string(at) + ")";
        return false;
    }
    // Parsed into a local first, so `out` keeps its old content when the parser throws.
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse errors, and numbers too large for a double
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." without the tag.
        std::string what = e.what();
        if (const size_t tag = what.find("] "); what.rfind("[json.", 0) == 0 && tag != std::string::npos)
            what.erase(0, tag + 2);
        if (what.size() > 240) what = what.substr(0, 240) + "...";
        problem = "not valid JSON: " + what;
        return false;
    }
    out = std::move(doc);
    return true;
}

bool ReadContentFile(const std::string& fullPath, const std::string& name, Json& out) {
    std::string text, problem;
    // Parsing runs only if the read succeeded, so `problem` holds the text of whichever step
    // failed.
    if (!ReadFileChecked(fullPath, kMaxContentFileBytes, text, problem) || !ParseContent(text, out, problem)) {
        Log::Error(name + ": " + problem);
        return false;
    }
    return true;
}

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "nothing";
        case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return Number(j.get<double>());
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            // Dumping adds quotes and escapes line breaks. The cut at 40 bytes may split a UTF-8
            // character, which would make a strict dump throw; the replace handler substitutes it
            // instead.
            return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::array: return "an array of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

ContentReader::ContentReader(const Json& root, std::string file)
    : node_(&root), file_(std::make_shared<const std::string>(std::move(file))) {}

// A missing key, or a node that is not an object, gives a reader on null rather than an error.
// Lookups can therefore be chained, and the final Get reports "found nothing" with the full path.
ContentReader ContentReader::operator[](const char* key) const {
    const Json* child = &Null();
    if (node_->is_object())
        if (auto it = node_->find(key); it != node_->end()) child = &*it;
    const std::string up = Path();
    return ContentReader(child, file_, up.empty() ? std::string(key) : up + "." + key);
}

ContentReader ContentReader::operator[](size_t index) const {
    // The bounds check comes first because indexing a const array past its end is undefined.
    const Json* child = node_->is_array() && index < node_->size() ? &(*node_)[index] : &Null();
    return ContentReader(child, file_, Path() + "[" + std::to_string(index) + "]");
}

// A reader made by ReadKey stores only its parent and key, and the text is put together here when
// a message needs it. Readers made by operator[] carry a finished path such as "items[2].name".
std::string ContentReader::Path() const {
    if (!parent_) return path_;
    const std::string up = parent_->Path();
    return up.empty() ? std::string(key_) : up + "." + key_;
}

std::string ContentReader::Where() const {
    const std::string path = Path();
    return path.empty() ? *file_ : *file_ + ": " + path;
}

// Returns false in every case, so that a caller can log and fail in one return statement.
bool ContentReader::Error(const std::string& message) const {
    Log::Error(Where() + ": " + message);
    return false;
}

bool ContentReader::Expected(const std::string& what) const {
    return Error("expected " + what + ", found " + DescribeJson(*node_));
}

bool ContentReader::ExpectObject() const { return node_->is_object() || Expected("an object"); }
bool ContentReader::ExpectArray() const { return node_->is_array() || Expected("an array"); }

bool ContentReader::Get(std::string& out) const {
    if (!node_->is_string()) return Expected("a string");
    out = node_->get<std::string>();
    return true;
}

bool ContentReader::Get(bool& out) const {
    if (!node_->is_boolean()) return Expected("true or false");
    out = node_->get<bool>();
    return true;
}

bool ContentReader::Get(int& out, int lo, int hi) const {
    const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!node_->is_number()) return Expected(range);
    // Compared as a double, which holds every int exactly. With a range of 0 to 10, 3.0 is
    // accepted as 3, while 3.5 and 1e300 are refused before any cast.
    const double d = node_->get<double>();
    // A float is accepted only when it is whole; a value outside int is never converted.
    if (!(d >= lo && d <= hi) || std::floor(d) != d) return Expected(range);
    out = node_->is_number_float() ? static_cast<int>(d) : static_cast<int>(node_->get<long long>());
    return true;
}

bool ContentReader::Get(float& out, float lo, float hi) const {
    const std::string range = "a number from " + Number(lo) + " to " + Number(hi);
    if (!node_->is_number()) return Expected(range);
    const double d = node_->get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too. Checking before narrowing keeps a value too large for a float from being cast.
    if (!(d >= lo && d <= hi)) return Expected(range);
    out = static_cast<float>(d);
    return true;
}

bool ContentReader::Get(Vector3& out, float limit) const {
    const std::string what = "three numbers from " + Number(-limit) + " to " + Number(limit);
    if (!node_->is_array() || node_->size() != 3) return Expected(what);
    // Filled separately and copied at the end, so a bad third number does not leave `out` half
    // changed.
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        const Json& e = (*node_)[static_cast<size_t>(i)];
        if (!e.is_number()) return Expected(what);
        const double d = e.get<double>();
        if (!(d >= -limit && d <= limit)) return Expected(what);
        v[i] = static_cast<float>(d);
    }
    out = v;
    return true;
}

template <class T, class... Range>
bool ContentReader::ReadKey(const char* key, T& out, Range... range) const {
    // An absent key is a success that leaves `out` alone, so callers set their default beforehand.
    // A node that is not an object also passes silently; ExpectObject is what reports that. A key
    // present with the value null does fail.
    if (!node_->is_object()) return true;
    const auto it = node_->find(key);
    if (it == node_->end()) return true;
    // The temporary reader points back at this one and at `key`, which is fine because it is gone
    // when the statement ends. The type of `out` and the range arguments select the Get overload.
    return ContentReader(&*it, this, key).Get(out, range...);
}

bool ContentReader::Read(const char* key, std::string& out) const { return ReadKey(key, out); }
bool ContentReader::Read(const char* key, bool& out) const { return ReadKey(key, out); }
bool ContentReader::Read(const char* key, int& out, int lo, int hi) const { return ReadKey(key, out, lo, hi); }
bool ContentReader::Read(const char* key, float& out, float lo, float hi) const { return ReadKey(key, out, lo, hi); }
bool ContentReader::Read(const char* key, Vector3& out, float limit) const { return ReadKey(key, out, limit); }

}  // namespace engine
