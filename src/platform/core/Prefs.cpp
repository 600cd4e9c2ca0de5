/*
 * Stores typed preferences in one SQLite table and hands out the store the process uses.
 * PrefsStore::Open checks the file, moves an invalid one aside and prepares the statements that
 * the getters and setters reuse. Since those statements and the connection are shared, each
 * operation holds the store's mutex from binding until its last column is read. A separate mutex
 * guards which store is current.
 */
#include "platform/core/Prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// value has no declared type, so SQLite keeps a number or text as it was bound; kind records which
// getter may read it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
    "('int','float','string')), value)";

// The numbers follow the order of PrefsStore::Kind, so reordering that enum would store wrong
// names. The names must also match the table's CHECK and the strings the getters compare with.
const char* KindName(int kind) {
    switch (kind) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

// Resets a statement and clears its bindings when it leaves scope.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    // Callers declare this after their lock_guard, so it is destroyed first and the statement is
    // reset while the mutex is still held. Clearing the bindings also drops pointers into the
    // caller's strings.
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return s_; }

  private:
    sqlite3_stmt* s_;
};

// SQLITE_STATIC means SQLite makes no copy, so key must outlive the binding, which StatementUse
// ends.
void BindKey(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// If the name is taken, a counter is added: "-1", then "-2". When the existence test itself fails
// it returns false, which ends the loop.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(LocalClock::NowTicks());
    std::string name = base;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(name, ec); ++i) name = base + "-" + std::to_string(i);
    return name;
}

}  // namespace

struct PrefsStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    // Finalizing a null statement does nothing, so a set that Open has only partly prepared can be
    // destroyed too.
    ~Statements() {
        for (sqlite3_stmt* s : {get, has, put, remove, removeAll}) sqlite3_finalize(s);
    }
};

PrefsStore::PrefsStore(std::string path, sqlite3* db, std::unique_ptr<Statements> statements)
    : path_(std::move(path)), db_(db), statements_(std::move(statements)) {}

// The statements must go first: sqlite3_close refuses to close a connection that still has some.
// Left to normal member destruction, they would outlive this body.
PrefsStore::~PrefsStore() {
    statements_.reset();
    sqlite3_close(db_);
}

// Returns a connection the caller must close, or null with problem filled in. notADatabase
// separates a file that should be moved aside from failures such as a lock or missing permission,
// where the file must stay in place.
sqlite3* PrefsStore::OpenDatabase(const std::string& path, std::string& problem, bool& notADatabase) {
    notADatabase = false;
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX turns off SQLite's own lock on the connection, so threads rely on the
    // store's mutex_.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) -> sqlite3* {
        // The message belongs to the connection, so it is copied before the close. A failed open
        // usually still yields a handle that needs closing; db is null only if SQLite could not
        // allocate one.
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        notADatabase = IsCorruption(code);
        sqlite3_close(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5 seconds for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // Look before changing anything: a file that turns out not to be ours is moved aside untouched.
    // The integrity check is the first read of the file, so it also notices a file that is not a
    // database at all.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    // A sound database yields the single row "ok"; otherwise the first row describes a problem and
    // ends up in the log.
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        sqlite3_close(db);
        problem = "integrity check failed: " + verdict;
        notADatabase = true;
        return nullptr;
    }
    // An existing prefs table must have our three columns in order.
    sqlite3_stmt* info = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string columns;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        if (!columns.empty()) columns += ",";
        columns += reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return fail(rc);
    if (!columns.empty() && columns != "key,kind,value") {
        sqlite3_close(db);
        problem = "its prefs table has the columns (" + columns + ")";
        notADatabase = true;
        return nullptr;
    }
    // The first writes to the file, made only after both checks passed. In WAL mode, FULL syncs
    // the log at each commit; NORMAL could lose the latest commits in a power cut.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCreateTable}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    return db;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
    std::string problem;
    bool notADatabase = false;
    sqlite3* db = OpenDatabase(path, problem, notADatabase);
    // Only an invalid file is moved; after any other failure it stays where it is. An in-memory
    // store has no file to rename.
    if (!db && notADatabase && path != ":memory:") {
        const std::string aside = AsideName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            Log::Error("Preference store " + path + " is not a valid database (" + problem +
                       ") and cannot be moved aside: " + ec.message());
            return nullptr;
        }
        // Journal files belong to the old file; a fresh database must not pick them up.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (std::filesystem::exists(path + suffix, ec))
                std::filesystem::rename(path + suffix, aside + suffix, ec);
        }
        Log::Error("Preference store " + path + " is not a valid database (" + problem + "); moved it to " +
                   aside + " and started a fresh store");
        // Tried once more only: if this fails too, the error is logged below and null returned.
        db = OpenDatabase(path, problem, notADatabase);
    }
    if (!db) {
        Log::Error("Cannot open preference store " + path + ": " + problem);
        return nullptr;
    }
    auto statements = std::make_unique<Statements>();
    // Each target is the address of a field in the heap-allocated Statements, so it stays valid
    // when the unique_ptr is moved into the store.
    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const list[] = {
        {&statements->get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&statements->has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&statements->put, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&statements->remove, "DELETE FROM prefs WHERE key = ?1"},
        {&statements->removeAll, "DELETE FROM prefs"},
    };
    for (const auto& s : list) {
        if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr) != SQLITE_OK) {
            Log::Error("Cannot open preference store " + path + ": " + sqlite3_errmsg(db));
            // Same order as in the destructor: statements first, then the connection, after the
            // message has been read from it.
            statements.reset();
            sqlite3_close(db);
            return nullptr;
        }
    }
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<PrefsStore>(new PrefsStore(path, db, std::move(statements)));
}

// On true the statement is left on its row, so the getter can read the value from column 1. Kinds
// are not converted: GetFloat on a key stored as an int gives the default.
bool PrefsStore::StepToKind(sqlite3_stmt* get, const std::string& key, const char* kind) const {
    const int rc = sqlite3_step(get);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Report("Cannot read", key);
        return false;
    }
    return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(get, 0))) == kind;
}

// Call it with the mutex held and before any other SQLite call, because sqlite3_errmsg describes
// the connection's latest one. It returns false so that setters can return its result directly.
bool PrefsStore::Report(const char* what, const std::string& key) const {
    Log::Error(std::string(what) + " preference " + key + ": " + sqlite3_errmsg(db_));
    return false;
}

bool PrefsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->has);
    BindKey(use.get(), key);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Report("Cannot read", key);
    return false;
}

int PrefsStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->get);
    BindKey(use.get(), key);
    if (!StepToKind(use.get(), key, "int")) return def;
    const int64_t v = sqlite3_column_int64(use.get(), 1);
    // The column holds 64 bits, so a value such as 3000000000 is possible in the file; it gives
    // the default instead of a wrapped number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        Log::Error("Preference " + key + " holds an integer out of range: " + std::to_string(v));
        return def;
    }
    return static_cast<int>(v);
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->get);
    BindKey(use.get(), key);
    if (!StepToKind(use.get(), key, "float")) return def;
    // SQLite keeps NaN as NULL.
    if (sqlite3_column_type(use.get(), 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    // SetFloat widened the float to a double, which is exact, so narrowing it returns the same
    // number.
    return static_cast<float>(sqlite3_column_double(use.get(), 1));
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->get);
    BindKey(use.get(), key);
    if (!StepToKind(use.get(), key, "string")) return def;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 1));
    if (!text) return def;
    // The explicit length keeps zero bytes inside the string. It is asked for after
    // sqlite3_column_text, so it counts the bytes of that text.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(use.get(), 1)));
}

// Reads only the argument that belongs to kind, so s may be null unless kind is String. The row is
// replaced whole: storing an int under a key that held a string changes its kind as well.
bool PrefsStore::Put(const std::string& key, Kind kind, int64_t i, double d, const std::string* s) {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->put);
    BindKey(use.get(), key);
    sqlite3_bind_text(use.get(), 2, KindName(static_cast<int>(kind)), -1, SQLITE_STATIC);
    switch (kind) {
        case Kind::Int:
            sqlite3_bind_int64(use.get(), 3, i);
            break;
        case Kind::Float:
            sqlite3_bind_double(use.get(), 3, d);
            break;
        case Kind::String:
            sqlite3_bind_text(use.get(), 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
            break;
    }
    // No transaction is open, so the statement commits by itself and SQLITE_DONE means the commit
    // succeeded.
    if (sqlite3_step(use.get()) != SQLITE_DONE) return Report("Cannot store", key);
    return true;
}

bool PrefsStore::SetInt(const std::string& key, int v) {
    return Put(key, Kind::Int, v, 0, nullptr);
}

bool PrefsStore::SetFloat(const std::string& key, float v) {
    return Put(key, Kind::Float, 0, v, nullptr);
}

bool PrefsStore::SetString(const std::string& key, const std::string& v) {
    // Counts bytes, not characters; exactly 1048576 is accepted. The limit also keeps the size
    // within the int that Put passes to SQLite.
    if (v.size() > kMaxStringBytes) {
        Log::Error("Cannot store preference " + key + ": the value has " + std::to_string(v.size()) +
                   " bytes, more than the limit of 1 MiB");
        return false;
    }
    return Put(key, Kind::String, 0, 0, &v);
}

// Deleting an absent key succeeds too, since the statement still ends with SQLITE_DONE.
bool PrefsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->remove);
    BindKey(use.get(), key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) return Report("Cannot delete", key);
    return true;
}

bool PrefsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->removeAll);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        Log::Error(std::string("Cannot delete all preferences: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

namespace {

struct CurrentStore {
    std::mutex mutex;
    std::shared_ptr<PrefsStore> store;
};

// A local static is built on first use, in a thread-safe way, so preferences work even during the
// start-up of other static objects.
CurrentStore& Holder() {
    static CurrentStore holder;
    return holder;
}

}  // namespace

// Drops the holder's share in the previous store, which closes if nobody else owns it. Passing
// null makes the next Current call start an empty in-memory store.
void Prefs::SetCurrent(std::shared_ptr<PrefsStore> store) {
    std::lock_guard lock(Holder().mutex);
    Holder().store = std::move(store);
}

// The reference carries no ownership: it is valid only while the store stays set or someone else
// owns it. Values written to the in-memory fallback are gone when the process ends.
PrefsStore& Prefs::Current() {
    std::lock_guard lock(Holder().mutex);
    auto& store = Holder().store;
    if (!store) store = PrefsStore::Open(":memory:");
    if (!store) {
        // Only when SQLite cannot even allocate a memory database: nothing sensible can go on.
        Log::Error("Cannot create an in-memory preference store");
        std::abort();
    }
    return *store;
}

}  // namespace engine
