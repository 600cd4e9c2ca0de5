#pragma once
// The persistent preference store: each key holds one 32-bit int, one 32-bit float or one string.
// It is an SQLite database (one table, WAL journal, synchronous=FULL), so every write is on disk when
// its setter returns. On open the table is checked against its schema (columns, types, primary key,
// NOT NULL kind and the kind check); a table that differs is treated like a foreign file.
// A write the store cannot take is refused: the setter logs an error and returns false.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One entry of a write that lands whole or not at all (PrefsStore::SetMany).
struct PrefsValue {
    std::string key;
    std::variant<int, float, std::string> value;
};

class PrefsStore {
  public:
    // Longest string value the store accepts, in bytes.
    static constexpr size_t kMaxStringBytes = 1024 * 1024;

    // Opens or creates the database at `path` (":memory:" for a throwaway store). A file that is not
    // a valid preference database is logged, renamed aside ("<path>.corrupt-<ticks>") and replaced by
    // a fresh store; it is never overwritten. Returns none (logged) when no store can be opened.
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    const std::string& path() const { return path_; }

    bool HasKey(const std::string& key) const;
    // Each getter returns `def` when the key is absent or holds another kind of value, and when the
    // row's value does not fit its kind (logged as corrupt: an 'int' row holding text).
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    bool SetInt(const std::string& key, int v);
    bool SetFloat(const std::string& key, float v);
    bool SetString(const std::string& key, const std::string& v);  // over kMaxStringBytes: refused
    // Writes every entry in one transaction: after a crash either all of them are there or none.
    bool SetMany(const std::vector<PrefsValue>& values);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

  private:
    enum class Kind { Int, Float, String };
    struct Statements;

    PrefsStore(std::string path, sqlite3* db, std::unique_ptr<Statements> statements);
    static sqlite3* OpenDatabase(const std::string& path, std::string& problem, bool& notADatabase);
    bool Put(const std::string& key, Kind kind, int64_t i, double d, const std::string* s);
    bool PutLocked(const std::string& key, Kind kind, int64_t i, double d, const std::string* s);
    bool Report(const char* what, const std::string& key) const;
    // Runs the lookup; true when the key holds a value of this kind (a failed read is reported).
    bool StepToKind(sqlite3_stmt* get, const std::string& key, const char* kind) const;

    std::string path_;
    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
    mutable std::mutex mutex_;
};

// The process-wide store the game uses. Without one set, a fresh in-memory store is created.
class Prefs {
  public:
    static void SetCurrent(std::shared_ptr<PrefsStore> store);
    static PrefsStore& Current();

    static bool HasKey(const std::string& key) { return Current().HasKey(key); }
    static int GetInt(const std::string& key, int def = 0) { return Current().GetInt(key, def); }
    static float GetFloat(const std::string& key, float def = 0) { return Current().GetFloat(key, def); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Current().GetString(key, def);
    }
    static bool SetInt(const std::string& key, int v) { return Current().SetInt(key, v); }
    static bool SetFloat(const std::string& key, float v) { return Current().SetFloat(key, v); }
    static bool SetString(const std::string& key, const std::string& v) {
        return Current().SetString(key, v);
    }
    static bool SetMany(const std::vector<PrefsValue>& values) { return Current().SetMany(values); }
    static bool DeleteKey(const std::string& key) { return Current().DeleteKey(key); }
    static bool DeleteAll() { return Current().DeleteAll(); }
};

}  // namespace engine
