/*
 * Stores typed preferences as rows of one SQLite table and gives the process a current store.
 * Opening checks the file before changing it, moves aside one that is damaged or has a different
 * table, and then prepares the statements that later calls reuse. Those calls take the store's
 * mutex, bind, step, and let StatementUse reset the statement. The typed getters share StepToKind,
 * which checks the row's kind, and both single and batched writes end in PutLocked. Prefs keeps
 * the current store behind a separate mutex and falls back to an in-memory one.
 */
#include "platform/core/Prefs.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// The value column has no declared type, so SQLite stores integers, reals and text as they are
// bound, without converting them. On an existing table the statement does nothing. SchemaMatches
// compares the column names, types and check text with this definition, so a change here needs the
// same change there.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
    "('int','float','string')), value)";

// The numbers follow the order of PrefsStore::Kind: Int is 0, Float 1, String 2. Reordering that
// enum would file values under the wrong kind. The names must also be the ones the table's check
// allows.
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
    ~StatementUse() {
        // Until it is reset, a stepped statement can keep its read transaction open. Clearing the
        // bindings afterwards drops the pointers to the caller's key and text, which were bound
        // without a copy.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return s_; }

  private:
    sqlite3_stmt* s_;
};

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the key must outlive the
// StatementUse around the call. The key is parameter 1 in every statement that takes one.
void BindKey(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Extended result codes carry the primary code in their low eight bits: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff is 11, SQLITE_CORRUPT. Other failures, such as a locked file, give false,
// and the file then stays where it is.
bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Adds the current ticks and, if that name is taken, a counter: "p.corrupt-500", then
// "p.corrupt-500-1", "p.corrupt-500-2". If the existence test itself fails it counts as not
// existing, which ends the loop.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(LocalClock::NowTicks());
    std::string name = base;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(name, ec); ++i) name = base + "-" + std::to_string(i);
    return name;
}

// Lower case without blanks, so that the stored CREATE statement compares however it was spaced.
std::string Squeezed(const char* sql) {
    std::string out;
    // The casts to unsigned char matter: isspace and tolower are undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (const char* p = sql; p && *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return out;
}

// Copies the text, because SQLite's pointer ends with the next step or finalize. SQL NULL becomes
// an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return t ? t : "";
}

// True when there is no prefs table yet, or it is exactly ours; otherwise `mismatch` says what
// differs ("has the columns (...)"). `rc` is set when SQLite itself failed.
bool SchemaMatches(sqlite3* db, std::string& mismatch, int& rc) {
    rc = SQLITE_OK;
    sqlite3_stmt* info = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr);
    if (rc != SQLITE_OK) return false;
    struct Column {
        std::string name, type;
        bool notNull;
        int pk;
    };
    // table_info yields one row per column: field 1 is the name, 2 the declared type, 3 the NOT
    // NULL flag and 5 the position in the primary key, counted from 1, or 0 outside it. A missing
    // table yields no rows.
    std::vector<Column> columns;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW)
        columns.push_back({ColumnText(info, 1), Squeezed(ColumnText(info, 2).c_str()),
                           sqlite3_column_int(info, 3) != 0, sqlite3_column_int(info, 5)});
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return false;
    // From here on, false with rc at SQLITE_OK means the table differs, while false with an error
    // code means SQLite failed. The caller treats the two differently.
    rc = SQLITE_OK;
    if (columns.empty()) return true;
    std::string names;
    for (const auto& c : columns) names += (names.empty() ? "" : ",") + c.name;
    // Compares names and order in one step, and must stay ahead of the checks below, which index
    // columns 0 to 2.
    if (names != "key,kind,value") {
        mismatch = "has the columns (" + names + ")";
        return false;
    }
    if (columns[0].type != "text" || columns[1].type != "text" || !columns[2].type.empty()) {
        mismatch = "has the column types (" + columns[0].type + "," + columns[1].type + "," + columns[2].type + ")";
        return false;
    }
    // Also refuses a combined key: with PRIMARY KEY(key, kind) the second column would report
    // position 2.
    if (columns[0].pk != 1 || columns[1].pk != 0 || columns[2].pk != 0) {
        mismatch = "does not have key as its primary key";
        return false;
    }
    if (!columns[1].notNull) {
        mismatch = "allows a NULL kind";
        return false;
    }
    // table_info reports neither check constraints nor table options, so these are looked for in
    // the stored CREATE text.
    sqlite3_stmt* sql = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &sql,
                            nullptr);
    if (rc != SQLITE_OK) return false;
    std::string create;
    if ((rc = sqlite3_step(sql)) == SQLITE_ROW) create = Squeezed(ColumnText(sql, 0).c_str());
    sqlite3_finalize(sql);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    // Spacing and case are already gone: "CHECK(kind IN ('int', 'float', 'string'))" has become
    // the text searched for here.
    if (create.find("check(kindin('int','float','string'))") == std::string::npos) {
        mismatch = "lacks the check that kind is 'int', 'float' or 'string'";
        return false;
    }
    if (create.find("withoutrowid") != std::string::npos || create.find("strict") != std::string::npos) {
        mismatch = "is not an ordinary table";
        return false;
    }
    return true;
}

}  // namespace

struct PrefsStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Statements() {
        // Finalizing a null statement does nothing, so a set that was only partly prepared can be
        // destroyed too.
        for (sqlite3_stmt* s : {get, has, put, remove, removeAll}) sqlite3_finalize(s);
    }
};

PrefsStore::PrefsStore(std::string path, sqlite3* db, std::unique_ptr<Statements> statements)
    : path_(std::move(path)), db_(db), statements_(std::move(statements)) {}

PrefsStore::~PrefsStore() {
    // The statements must go before the connection: sqlite3_close refuses with SQLITE_BUSY while
    // any are left, and the member itself would be destroyed only after this body.
    statements_.reset();
    sqlite3_close(db_);
}

// Returns a connection with the table in place, or none with the reason in problem. notADatabase
// tells Open whether the file's content is at fault, so that it may be moved aside, or whether
// opening failed for another reason.
sqlite3* PrefsStore::OpenDatabase(const std::string& path, std::string& problem, bool& notADatabase) {
    notADatabase = false;
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so once the store exists its mutex
    // is what keeps threads apart.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The message belongs to the connection and has to be copied before closing. A failed open
    // usually still returns a handle that needs closing; when there is none, the text comes from
    // the code alone.
    auto fail = [&](int code) -> sqlite3* {
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        notADatabase = IsCorruption(code);
        sqlite3_close(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5000 ms for another connection's lock before a call gives up with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // Look before changing anything: a file that turns out not to be ours is moved aside untouched.
    // The integrity check is the first read of the file, so it also notices a file that is not a
    // database at all.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    // A sound file gives the single row "ok"; otherwise the first row describes a problem. With no
    // row at all the verdict stays empty and is refused below as well.
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
        sqlite3_close(db);
        problem = "integrity check failed: " + verdict;
        notADatabase = true;
        return nullptr;
    }
    // An existing prefs table must be ours in every part the store relies on: the three columns in
    // order with their types, the key as primary key (without it a write adds a second row that
    // reads never see), the kind NOT NULL and limited to the three kinds.
    std::string mismatch;
    if (!SchemaMatches(db, mismatch, rc)) {
        // A failure of SQLite while reading the schema goes through fail, so a busy file is not
        // taken for a foreign one.
        if (rc != SQLITE_OK && rc != SQLITE_DONE) return fail(rc);
        sqlite3_close(db);
        problem = "its prefs table " + mismatch;
        notADatabase = true;
        return nullptr;
    }
    // These come after the checks because WAL mode and the table are written to the file. The
    // synchronous setting belongs to the connection and has to be made at each open.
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
    // Only a file with bad content is moved; after any other failure it stays in place and the
    // open fails below. An in-memory store has no file to rename.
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
            // The journals take the new base name, "p-wal" becoming "p.corrupt-500-wal", so they
            // still match the file they belong to.
            if (std::filesystem::exists(path + suffix, ec))
                std::filesystem::rename(path + suffix, aside + suffix, ec);
        }
        Log::Error("Preference store " + path + " is not a valid database (" + problem + "); moved it to " +
                   aside + " and started a fresh store");
        // Tried once more only. If this fails too, problem holds the new reason and the error
        // below reports it.
        db = OpenDatabase(path, problem, notADatabase);
    }
    if (!db) {
        Log::Error("Cannot open preference store " + path + ": " + problem);
        return nullptr;
    }
    auto statements = std::make_unique<Statements>();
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
        // The persistent flag tells SQLite that the statement will be kept and reused for a long
        // time.
        if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr) != SQLITE_OK) {
            Log::Error("Cannot open preference store " + path + ": " + sqlite3_errmsg(db));
            // Finalizes the statements already prepared, so that the close can succeed; the error
            // text was read before either step.
            statements.reset();
            sqlite3_close(db);
            return nullptr;
        }
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PrefsStore>(new PrefsStore(path, db, std::move(statements)));
}

// Steps a bound lookup and, on true, leaves it on the row so that the caller can read the value
// from column 1. A missing key or a row of another kind gives false without a log entry: GetFloat
// on a key written by SetInt returns the default.
bool PrefsStore::StepToKind(sqlite3_stmt* get, const std::string& key, const char* kind) const {
    const int rc = sqlite3_step(get);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Report("Cannot read", key);
        return false;
    }
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
    if (!stored || std::string_view(stored) != kind) return false;
    // The value must fit its kind; a float row may hold NULL (SQLite keeps NaN so).
    const int type = sqlite3_column_type(get, 1);
    const std::string_view k(kind);
    // A float row may also hold an integer, which sqlite3_column_double converts. The other two
    // kinds accept just their own storage type.
    const bool fits = k == "int"     ? type == SQLITE_INTEGER
                      : k == "float" ? type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL
                                     : type == SQLITE_TEXT;
    if (!fits) {
        const char* held = type == SQLITE_INTEGER ? "an integer"
                           : type == SQLITE_FLOAT ? "a real number"
                           : type == SQLITE_TEXT  ? "text"
                           : type == SQLITE_BLOB  ? "a blob"
                                                  : "NULL";
        Log::Error("Preference " + key + " is corrupt: its '" + std::string(kind) + "' row holds " + held);
        return false;
    }
    return true;
}

// Returns false so that a setter can log and fail in one statement. The text is the connection's
// latest error, so call this under the lock and before any further SQLite call.
bool PrefsStore::Report(const char* what, const std::string& key) const {
    Log::Error(std::string(what) + " preference " + key + ": " + sqlite3_errmsg(db_));
    return false;
}

bool PrefsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Declared after the lock and therefore destroyed before it: the shared statement is reset
    // while other threads are still kept out. The other methods rely on the same order.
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
    // SQLite integers have 64 bits. A row holding 3000000000 exceeds the int maximum of
    // 2147483647, so it is logged and the default is returned instead of a truncated number.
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
    // The setter widened the float to a double, which is exact, so narrowing it again gives back
    // the same value.
    return static_cast<float>(sqlite3_column_double(use.get(), 1));
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    StatementUse use(statements_->get);
    BindKey(use.get(), key);
    if (!StepToKind(use.get(), key, "string")) return def;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 1));
    if (!text) return def;
    // The length is asked for after the text, so it counts the bytes of that same representation.
    // Using it keeps zero bytes inside a string, where a plain C string would end.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(use.get(), 1)));
}

bool PrefsStore::Put(const std::string& key, Kind kind, int64_t i, double d, const std::string* s) {
    std::lock_guard lock(mutex_);
    return PutLocked(key, kind, i, d, s);
}

// Expects the mutex to be held already. SetMany holds it across its whole transaction, and locking
// a std::mutex again from the same thread is undefined, so the locking sits in Put. Only the
// argument that matches the kind is read; s may be null for the numbers. An existing row is
// replaced whole, so a key can change its kind.
bool PrefsStore::PutLocked(const std::string& key, Kind kind, int64_t i, double d, const std::string* s) {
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
    // Counts bytes, not characters: 1048576 are accepted, 1048577 refused.
    if (v.size() > kMaxStringBytes) {
        Log::Error("Cannot store preference " + key + ": the value has " + std::to_string(v.size()) +
                   " bytes, more than the limit of 1 MiB");
        return false;
    }
    return Put(key, Kind::String, 0, 0, &v);
}

bool PrefsStore::SetMany(const std::vector<PrefsValue>& values) {
    // All sizes are checked before the transaction begins, so one oversized string refuses the
    // batch with nothing written.
    for (const PrefsValue& v : values)
        if (const auto* text = std::get_if<std::string>(&v.value); text && text->size() > kMaxStringBytes) {
            Log::Error("Cannot store preference " + v.key + ": the value has " + std::to_string(text->size()) +
                       " bytes, more than the limit of 1 MiB");
            return false;
        }
    // Held until the commit or rollback, since the threads share one connection and another
    // thread's write would otherwise join this transaction.
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the database's write lock now, so a competing writer shows up here and not
    // halfway through the entries.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Report("Cannot store", values.empty() ? std::string() : values.front().key);
    // Entries are written in order; if a key occurs twice, the later one replaces the earlier.
    for (const PrefsValue& v : values) {
        bool ok = false;
        if (const auto* n = std::get_if<int>(&v.value)) ok = PutLocked(v.key, Kind::Int, *n, 0, nullptr);
        else if (const auto* f = std::get_if<float>(&v.value)) ok = PutLocked(v.key, Kind::Float, 0, *f, nullptr);
        else ok = PutLocked(v.key, Kind::String, 0, 0, &std::get<std::string>(v.value));
        // PutLocked has already logged the cause, so this only undoes the entries written so far.
        if (!ok) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Logged before the rollback, which would replace the connection's error text. The
        // rollback is needed because a failed commit can leave the transaction open.
        Report("Cannot store", values.front().key);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// True means the statement ran, not that a row was there: deleting an absent key also succeeds.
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

// The static is built on the first call, so the holder is ready even when another static
// initializer asks for it.
CurrentStore& Holder() {
    static CurrentStore holder;
    return holder;
}

}  // namespace

// The previous store closes once its last shared owner lets go. Setting none makes the next call
// to Current create an in-memory store.
void Prefs::SetCurrent(std::shared_ptr<PrefsStore> store) {
    std::lock_guard lock(Holder().mutex);
    Holder().store = std::move(store);
}

PrefsStore& Prefs::Current() {
    std::lock_guard lock(Holder().mutex);
    auto& store = Holder().store;
    // The fallback is kept in the holder, so later calls see the values written to it until
    // another store is set.
    if (!store) store = PrefsStore::Open(":memory:");
    if (!store) {
        // Only when SQLite cannot even allocate a memory database: nothing sensible can go on.
        Log::Error("Cannot create an in-memory preference store");
        std::abort();
    }
    return *store;
}

}  // namespace engine
