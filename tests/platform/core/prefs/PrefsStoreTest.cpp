/*
 * Checks a typed key-value store kept in an SQLite table: what it returns for each kind, what it
 * refuses, and what survives a reopen, a killed process or a damaged file. Tests about values
 * alone use a ":memory:" store, while those about the file work in a temporary directory. There,
 * separate sqlite3 connections plant rows, tables and triggers or read the schema back, so the
 * store is not checked merely against itself. Log captures confirm that failures are reported and
 * that good data is read silently. The last test covers the static Prefs calls, which pass through
 * to a replaceable current store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsStore;

// A directory of its own for each instance, deleted with its contents at the end of the scope.
// Declare it before the store that uses it: locals are destroyed in reverse order, so the store
// closes its file before the directory goes.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, not a literal.
        // path_ keeps its own copy of the result.
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, which would end
        // the program if it left a destructor.
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // stable.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    fs::path path_;
};

// Reads the bytes unchanged, for comparing database files. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the first column of the first row as text, through a read-only connection of its own, so
// it also works while a store has the file open. A statement that fails to prepare or gives no row
// returns "". The selected column must not be NULL, because sqlite3_column_text then returns a
// null pointer.
std::string QueryText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The text was copied into out above, since SQLite's pointer dies with the statement.
    // Finalizing has to come before sqlite3_close, which refuses to close a connection with open
    // statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(PrefsStore, EachKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    auto store = PrefsStore::Open(":memory:");
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 7), 7);

    // The lowest int is written as a subtraction because 2147483648 itself does not fit an int
    // literal.
    EXPECT_TRUE(store->SetInt("i", -2147483647 - 1));
    EXPECT_TRUE(store->SetFloat("f", 0.1f));
    EXPECT_TRUE(store->SetString("s", "caf\xC3\xA9 \xF0\x9F\x9A\x97"));
    EXPECT_EQ(store->GetInt("i"), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("f"), 0.1f);
    EXPECT_EQ(store->GetString("s"), "caf\xC3\xA9 \xF0\x9F\x9A\x97");

    // A read of the wrong kind does not convert: the stored integer asked for as a float gives the
    // caller's 2.5.
    EXPECT_EQ(store->GetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", 3), 3);
    EXPECT_EQ(store->GetInt("s", 4), 4);

    // Writing another kind replaces the entry.
    EXPECT_TRUE(store->SetString("i", "now text"));
    EXPECT_EQ(store->GetInt("i", -1), -1);
    EXPECT_EQ(store->GetString("i"), "now text");

    EXPECT_TRUE(store->DeleteKey("i"));
    EXPECT_FALSE(store->HasKey("i"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(store->DeleteKey("never there"));
    EXPECT_TRUE(store->HasKey("f"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("f"));
    EXPECT_FALSE(store->HasKey("s"));
}

TEST(PrefsStore, ValuesAreStoredExactly) {
    auto store = PrefsStore::Open(":memory:");
    // The edges of the float range: negative zero, the smallest subnormal, the largest finite
    // value and both infinities.
    const float floats[] = {-0.0f, 1e-45f, 3.4028235e38f, INFINITY, -INFINITY};
    for (float f : floats) {
        ASSERT_TRUE(store->SetFloat("f", f));
        // The sign is compared separately because -0.0f == 0.0f, so the equality check below would
        // miss a lost minus.
        EXPECT_EQ(std::signbit(store->GetFloat("f")), std::signbit(f));
        EXPECT_EQ(store->GetFloat("f"), f);
    }
    // NaN is unequal to itself, hence isnan. SQLite turns a NaN bound as a real into NULL, yet the
    // read must still give NaN and not the default 1.
    ASSERT_TRUE(store->SetFloat("f", NAN));
    EXPECT_TRUE(std::isnan(store->GetFloat("f", 1)));

    // The length 3 is given because the constructor would otherwise stop at the NUL and build just
    // "a". A store that cut keys the same way would answer true to HasKey("a") below.
    const std::string withNul("a\0b", 3);
    ASSERT_TRUE(store->SetString(withNul, withNul));
    EXPECT_EQ(store->GetString(withNul), withNul);
    EXPECT_FALSE(store->HasKey("a"));
    // The empty string is valid both as a key and as a value. Getting "" and not the default "d"
    // tells a stored empty value from a missing one.
    ASSERT_TRUE(store->SetString("", ""));
    EXPECT_TRUE(store->HasKey(""));
    EXPECT_EQ(store->GetString("", "d"), "");
}

TEST(PrefsStore, KeysAreDataNeverSql) {
    auto store = PrefsStore::Open(":memory:");
    ASSERT_TRUE(store->SetInt("keep", 1));
    // Pasted into a statement, the quote would end the literal and the DELETE would run. As a
    // bound key it is plain text, so "keep" stays.
    const std::string hostile = "x'); DELETE FROM prefs; --";
    ASSERT_TRUE(store->SetString(hostile, "' OR '1'='1"));
    EXPECT_EQ(store->GetString(hostile), "' OR '1'='1");
    // Spliced into a WHERE clause this text would match every row. As a key it matches none, so
    // the call succeeds and both entries remain.
    EXPECT_TRUE(store->DeleteKey("' OR '1'='1"));
    EXPECT_TRUE(store->HasKey("keep"));
    EXPECT_TRUE(store->HasKey(hostile));
    EXPECT_FALSE(store->HasKey("x"));
}

TEST(PrefsStore, RefusesStringsOverOneMebibyteAndKeepsTheOldValue) {
    auto store = PrefsStore::Open(":memory:");
    // Exactly 1048576 bytes is still accepted; one byte more, 1048577, is refused below and the
    // earlier value stays.
    const std::string limit(PrefsStore::kMaxStringBytes, 'x');
    EXPECT_TRUE(store->SetString("big", limit));
    EXPECT_EQ(store->GetString("big").size(), limit.size());

    engine::ScopedLogCapture log;
    EXPECT_FALSE(store->SetString("big", limit + "y"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Cannot store preference big: the value has 1048577 bytes, more than the limit of 1 MiB"));
    EXPECT_EQ(store->GetString("big"), limit);
}

TEST(PrefsStore, FileStoreHasThePrefsTableSchemaAndSurvivesReopening) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        auto store = PrefsStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->SetInt("money", 250));
        EXPECT_TRUE(store->SetFloat("gasoline", 0.75f));
        EXPECT_TRUE(store->SetString("nickname", "Zed"));
        // Asked while the store is still open. The scope then closes it, so that what follows
        // reads the file and not the live store.
        EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "wal");
    }
    // SQLite keeps the text of the CREATE statement, so any change to the store's schema, even in
    // spacing, shows up here.
    EXPECT_EQ(QueryText(path, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
              "('int','float','string')), "
              "value)");
    EXPECT_EQ(QueryText(path, "SELECT kind || ':' || value FROM prefs WHERE key = 'money'"), "int:250");
    auto again = PrefsStore::Open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("money"), 250);
    EXPECT_EQ(again->GetFloat("gasoline"), 0.75f);
    EXPECT_EQ(again->GetString("nickname"), "Zed");
}

// The child writes two values, reports through a pipe and is killed with the store still open.
// This shows that a Set which has returned needs no close or flush to last beyond its process.
TEST(PrefsStore, AValueSetBeforeTheProcessIsKilledIsThereAfterwards) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto store = PrefsStore::Open(path);
        // The byte is sent after both writes have returned, so the parent cannot kill the child in
        // the middle of them.
        const bool ok = store && store->SetInt("money", 1234) && store->SetString("plate", "KILL 9");
        const char byte = ok ? '1' : '0';
        (void)!write(ready[1], &byte, 1);
        // Wait to be killed: the store is never closed.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes read return 0 instead of
    // blocking for good.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting here makes sure the child is gone, and its file locks with it, before the store is
    // opened again.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Checked after the kill, so that a child whose writes failed is not left waiting when the
    // test stops.
    ASSERT_EQ(byte, '1');

    auto store = PrefsStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("money"), 1234);
    EXPECT_EQ(store->GetString("plate"), "KILL 9");
}

// A prefs table with the given columns and one row under key "a".
void MakeTable(const std::string& path, const std::string& columns) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The INSERT gives three values by position, so columns must define exactly three, in the
    // order key, kind, value.
    const std::string sql = "CREATE TABLE prefs(" + columns + "); INSERT INTO prefs VALUES('a', 'int', 5)";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << columns;
    sqlite3_close(db);
}

// Each case plants an unusable file. Open must then move it aside byte for byte, start an empty
// store under the old name and log one error.
TEST(PrefsStore, AFileThatIsNoPreferenceDatabaseIsMovedAsideAndReplaced) {
    struct Bad {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Bad cases[] = {
        {"text file",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << std::string(4096, 'z') << "not sqlite";
         }},
        {"foreign table layout",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        // Tables named prefs with the right column names that differ in what the store relies on.
        {"no primary key", [](const std::string& p) { MakeTable(p, "key TEXT, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value"); }},
        {"no kind check", [](const std::string& p) { MakeTable(p, "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value"); }},
        {"nullable kind", [](const std::string& p) { MakeTable(p, "key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value"); }},
        {"blob key", [](const std::string& p) { MakeTable(p, "key BLOB PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value"); }},
        {"typed value", [](const std::string& p) { MakeTable(p, "key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value TEXT"); }},
        {"primary key on kind", [](const std::string& p) { MakeTable(p, "key TEXT, kind TEXT NOT NULL PRIMARY KEY CHECK(kind IN ('int','float','string')), value"); }},
        {"wider kind check", [](const std::string& p) { MakeTable(p, "key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN ('int','float','string','blob')), value"); }},
        {"damaged page",
         [](const std::string& p) {
             {
                 // The inner scope closes the store before the bytes are overwritten. The 300
                 // values of 100 bytes make the file well over 30,000 bytes, so the junk lands
                 // inside existing data.
                 auto store = PrefsStore::Open(p);
                 for (int i = 0; i < 300; ++i)
                     store->SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // Opening for both reading and writing keeps the contents; output alone would
             // truncate the file.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // The junk covers bytes 4104 to 6103. The SQLite header at the start of the file
             // stays intact, so the damage lies further in than a header check would look.
             f.seekp(4096 + 8);
             const std::string junk(2000, '\xA5');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        bad.make(path);
        // Taken before Open touches the file, to compare with the copy moved aside.
        const std::string original = ReadFile(path);

        engine::ScopedLogCapture log;
        auto store = PrefsStore::Open(path);
        ASSERT_TRUE(store);
        // The planted tables hold a row "a", so finding none shows that the store started afresh.
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->SetInt("fresh", 1));
        EXPECT_EQ(store->GetInt("fresh"), 1);

        std::string aside;
        // The rest of the name after "corrupt-" is not fixed here, so the file is found by its
        // prefix; rfind with position 0 is a starts-with test.
        for (const auto& name : dir.Names())
            if (name.rfind("prefs.db.corrupt-", 0) == 0) aside = dir.File(name);
        ASSERT_FALSE(aside.empty());
        // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
        EXPECT_TRUE(ReadFile(aside) == original) << "the file moved aside was changed";
        ASSERT_EQ(log.Entries().size(), 1u);
        const auto entry = log.Entries()[0];
        EXPECT_EQ(entry.level, LogLevel::Error);
        // The match stops at the opening bracket because the reason inside it may differ from case
        // to case.
        EXPECT_EQ(entry.message.rfind("Preference store " + path + " is not a valid database (", 0), 0u)
            << entry.message;
        EXPECT_NE(entry.message.find("moved it to " + aside + " and started a fresh store"),
                  std::string::npos);
    }
}

TEST(PrefsStore, OurOwnSchemaSpacedDifferentlyIsKept) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // Lower-case words, line breaks and extra spaces still describe the same table, so the check
    // at opening must not compare raw text. The planted value 5 must survive.
    MakeTable(path, "key text primary key,\n  kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),\n  value");
    engine::ScopedLogCapture log;
    auto store = PrefsStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("a"), 5);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(PrefsStore, ARowWhoseValueDoesNotFitItsKindIsCorruptAndReadsAsTheDefault) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // The temporary store creates the table and closes again at the end of this statement, leaving
    // the file free for the raw inserts.
    ASSERT_TRUE(PrefsStore::Open(path));
    struct Row {
        const char* key;
        const char* kind;
        const char* value;  // SQL literal
        const char* message;  // "" when the row is good
    };
    // The value column has no declared type, so SQLite keeps each literal's own type: '12' stays
    // text and is not turned into a number. The CHECK covers kind alone, so these rows can be
    // inserted. An integer in a float row is good, and 3 reads as 3.0.
    const Row rows[] = {
        {"intText", "int", "'12'", "Preference intText is corrupt: its 'int' row holds text"},
        {"intReal", "int", "1.5", "Preference intReal is corrupt: its 'int' row holds a real number"},
        {"intBlob", "int", "x'0102'", "Preference intBlob is corrupt: its 'int' row holds a blob"},
        {"intNull", "int", "NULL", "Preference intNull is corrupt: its 'int' row holds NULL"},
        {"floatText", "float", "'abc'", "Preference floatText is corrupt: its 'float' row holds text"},
        {"stringInt", "string", "5", "Preference stringInt is corrupt: its 'string' row holds an integer"},
        {"stringNull", "string", "NULL", "Preference stringNull is corrupt: its 'string' row holds NULL"},
        {"stringBlob", "string", "x'00'", "Preference stringBlob is corrupt: its 'string' row holds a blob"},
        {"floatWhole", "float", "3", ""},
        {"intGood", "int", "42", ""},
    };
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        for (const auto& r : rows) {
            const std::string sql = std::string("INSERT INTO prefs VALUES('") + r.key + "', '" + r.kind + "', " + r.value + ")";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        }
        sqlite3_close(db);
    }
    auto store = PrefsStore::Open(path);
    ASSERT_TRUE(store);
    for (const auto& r : rows) {
        // A new capture for each row, so a message counts just for the read that caused it.
        engine::ScopedLogCapture log;
        const std::string kind = r.kind;
        if (kind == "int") {
            const int v = store->GetInt(r.key, -7);
            if (*r.message) EXPECT_EQ(v, -7) << r.key;
            else EXPECT_EQ(v, 42) << r.key;
        } else if (kind == "float") {
            const float v = store->GetFloat(r.key, -7.f);
            if (*r.message) EXPECT_EQ(v, -7.f) << r.key;
            else EXPECT_EQ(v, 3.f) << r.key;
        } else {
            // All the string rows in the table are corrupt, so there is no good value to expect
            // here.
            EXPECT_EQ(store->GetString(r.key, "default"), "default") << r.key;
        }
        if (*r.message) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, r.message)) << r.key;
        } else {
            EXPECT_TRUE(log.Entries().empty()) << r.key;
        }
        EXPECT_TRUE(store->HasKey(r.key)) << "a corrupt row is reported, not removed: " << r.key;
    }
}

TEST(PrefsStore, SetManyWritesAllOrNothing) {
    auto store = PrefsStore::Open(":memory:");
    ASSERT_TRUE(store->SetMany({{"a", 1}, {"b", 2.5f}, {"c", std::string("three")}}));
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetFloat("b"), 2.5f);
    EXPECT_EQ(store->GetString("c"), "three");
    engine::ScopedLogCapture log;
    // The second entry is one byte over the limit. If entries were written one by one, "a" would
    // already be 10.
    EXPECT_FALSE(store->SetMany({{"a", 10}, {"c", std::string(PrefsStore::kMaxStringBytes + 1, 'x')}}));
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetString("c"), "three");
}

TEST(PrefsStore, AWriteRefusedPartWayLeavesTheEarlierEntriesOfItUnwritten) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    auto store = PrefsStore::Open(path);
    ASSERT_TRUE(store->SetInt("x", 1));
    {
        // The database refuses the second entry.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // RAISE(ABORT) undoes the failing INSERT but not earlier statements of the same
        // transaction. The store itself has to roll back x = 2 for the read below to give 1.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    engine::ScopedLogCapture log;
    EXPECT_FALSE(store->SetMany({{"x", 2}, {"boom", 3}}));
    EXPECT_EQ(store->GetInt("x"), 1);
    EXPECT_FALSE(store->HasKey("boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot store preference boom: refused"));
    // A transaction left open by the failed call would get in the way of this one.
    EXPECT_TRUE(store->SetMany({{"x", 4}}));
    EXPECT_EQ(store->GetInt("x"), 4);
}

TEST(PrefsStore, AStoreThatCannotBeOpenedIsReportedAndNothingIsCreated) {
    TempDir dir;
    engine::ScopedLogCapture log;
    // Open does not create missing parent directories: it returns null, logs one error and leaves
    // the temporary directory empty.
    EXPECT_EQ(PrefsStore::Open(dir.File("missing/dir/prefs.db")), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(
        log.Entries()[0].message.rfind("Cannot open preference store " + dir.File("missing/dir/prefs.db"), 0),
        0u);
    EXPECT_TRUE(dir.Names().empty());
}

TEST(Prefs, CurrentStoreDefaultsToMemoryAndCanBeReplaced) {
    // Clears whatever an earlier test may have set; the calls after it then work on a default
    // store.
    Prefs::SetCurrent(nullptr);
    EXPECT_TRUE(Prefs::SetInt("k", 5));
    EXPECT_EQ(Prefs::GetInt("k"), 5);

    auto other = std::shared_ptr<PrefsStore>(PrefsStore::Open(":memory:"));
    Prefs::SetCurrent(other);
    // "k" went to the store used before, so the replacement does not know it.
    EXPECT_FALSE(Prefs::HasKey("k"));
    EXPECT_TRUE(Prefs::SetString("s", "v"));
    EXPECT_EQ(other->GetString("s"), "v");
    EXPECT_TRUE(Prefs::SetFloat("f", 1.5f));
    EXPECT_EQ(Prefs::GetFloat("f"), 1.5f);
    EXPECT_TRUE(Prefs::DeleteKey("s"));
    EXPECT_FALSE(other->HasKey("s"));
    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(other->HasKey("f"));
    // The current store is shared by the whole process, so it is reset for the tests that follow.
    Prefs::SetCurrent(nullptr);
}

}  // namespace
