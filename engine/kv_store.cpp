#include "engine/kv_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {

class MemoryStore : public KeyValueStore {
  public:
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? std::string(fallback) : it->second;
    }
    void SetString(std::string_view key, std::string_view value) override {
        auto it = values_.find(key);
        if (it == values_.end())
            values_.emplace(std::string(key), std::string(value));
        else
            it->second.assign(value);
    }
    bool HasKey(std::string_view key) const override { return values_.contains(key); }
    void DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    void DeleteAll() override { values_.clear(); }
    void Flush() override {}

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// One prepared statement, reset after every use so it never holds a read lock.
class Statement {
  public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    void Prepare(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK)
            stmt_ = nullptr;
    }
    sqlite3_stmt* get() const { return stmt_; }
    void Bind(int index, std::string_view text) const {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    int Step() const { return sqlite3_step(stmt_); }
    void Reset() const {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore : public KeyValueStore {
  public:
    explicit SqliteStore(std::filesystem::path path) : path_(std::move(path)) { Open(); }

    ~SqliteStore() override {
        if (in_transaction_) {
            if (sqlite3_step(commit_.get()) != SQLITE_DONE)
                Debug::LogError("save store: last changes not written to " + path_.string() + ": " +
                                sqlite3_errmsg(db_));
            sqlite3_reset(commit_.get());
        }
        Finalize();
        sqlite3_close(db_);
    }

    std::string GetString(std::string_view key, std::string_view fallback) const override {
        auto it = values_.find(key);
        return it == values_.end() ? std::string(fallback) : it->second;
    }

    // A write that changes nothing is dropped, so a save of unchanged records costs no disk.
    void SetString(std::string_view key, std::string_view value) override {
        auto it = values_.find(key);
        if (it != values_.end() && it->second == value) return;
        Begin();
        set_.Bind(1, key);
        set_.Bind(2, value);
        Run(set_, "write");
        if (it == values_.end())
            values_.emplace(std::string(key), std::string(value));
        else
            it->second.assign(value);
    }

    bool HasKey(std::string_view key) const override { return values_.contains(key); }

    void DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return;
        Begin();
        delete_.Bind(1, key);
        Run(delete_, "delete");
        values_.erase(it);
    }

    void DeleteAll() override {
        if (values_.empty()) return;
        Begin();
        Run(delete_all_, "delete");
        values_.clear();
    }

    void Flush() override {
        if (!in_transaction_) return;
        int rc = commit_.Step();
        commit_.Reset();
        in_transaction_ = false;
        if (rc != SQLITE_DONE) {
            // The disk keeps the last whole save; read it back so memory and disk agree again.
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            LoadAll();
            Fail("commit", rc);
        }
    }

  private:
    [[noreturn]] void Fail(const char* what, int rc) const {
        throw StoreError("save store " + path_.string() + ": cannot " + what + ": " +
                         sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db_) + ")");
    }

    void Run(const Statement& stmt, const char* what) {
        int rc = stmt.Step();
        stmt.Reset();
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return;
        // A full disk or an I/O error rolls the whole transaction back: forget what it held.
        if (in_transaction_ && sqlite3_get_autocommit(db_)) {
            in_transaction_ = false;
            LoadAll();
        }
        Fail(what, rc);
    }

    // Writes since the last flush are one transaction, so a crash keeps the last whole save.
    void Begin() {
        if (in_transaction_) return;
        Run(begin_, "start a transaction");
        in_transaction_ = true;
    }

    void Exec(const char* sql, const char* what) {
        char* message = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            std::string detail = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            if ((rc & 0xff) == SQLITE_BUSY) detail = "in use by another running game";
            throw StoreError("save store " + path_.string() + ": " + what + ": " + detail);
        }
    }

    void Open() {
        std::error_code ec;
        auto folder = path_.parent_path();
        if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
            std::filesystem::create_directories(folder, ec);
            if (ec)
                throw StoreError("save store " + path_.string() +
                                 ": cannot make its folder: " + ec.message());
        }
        if (std::filesystem::is_directory(path_, ec))
            throw StoreError("save store " + path_.string() + ": is a folder, not a file");

        int rc = sqlite3_open_v2(path_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("save store " + path_.string() + ": cannot open: " + detail);
        }
        try {
            Configure();
        } catch (...) {
            Finalize();
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }

    void Configure() {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 1000);
        // The game holds its save for itself while it runs: no second writer, and no shared
        // memory file beside the log.
        Exec("PRAGMA locking_mode=EXCLUSIVE", "cannot lock");
        // Read before anything writes: a file that is not a database fails here untouched.
        Exec("SELECT count(*) FROM sqlite_master", "not a readable save database");
        if (HasForeignTables())
            throw StoreError("save store " + path_.string() +
                             ": is a database of something else (no kv table); left untouched");
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw StoreError("save store " + path_.string() + ": is read-only");
        Exec("PRAGMA journal_mode=WAL", "cannot switch to write-ahead logging");
        // WAL with NORMAL sync: a killed process keeps every committed save; only a power cut
        // may lose the last few commits, never the file's consistency.
        Exec("PRAGMA synchronous=NORMAL", "cannot set sync mode");
        Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
             "cannot make the kv table");
        all_.Prepare(db_, "SELECT key, value FROM kv");
        set_.Prepare(db_,
                     "INSERT INTO kv (key, value) VALUES (?1, ?2)"
                     " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        delete_.Prepare(db_, "DELETE FROM kv WHERE key = ?1");
        delete_all_.Prepare(db_, "DELETE FROM kv");
        begin_.Prepare(db_, "BEGIN IMMEDIATE");
        commit_.Prepare(db_, "COMMIT");
        for (const Statement* s : {&all_, &set_, &delete_, &delete_all_, &begin_, &commit_})
            if (!s->get())
                throw StoreError("save store " + path_.string() +
                                 ": cannot prepare statements: " + sqlite3_errmsg(db_));
        LoadAll();
    }

    void LoadAll() {
        values_.clear();
        int rc;
        while ((rc = all_.Step()) == SQLITE_ROW) {
            auto column = [&](int i) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all_.get(), i));
                return std::string(text ? text : "",
                                   static_cast<size_t>(sqlite3_column_bytes(all_.get(), i)));
            };
            std::string key = column(0);
            values_.insert_or_assign(std::move(key), column(1));
        }
        all_.Reset();
        if (rc != SQLITE_DONE) Fail("read", rc);
    }

    bool HasForeignTables() {
        Statement probe;
        probe.Prepare(db_,
                      "SELECT count(*), sum(name = 'kv') FROM sqlite_master WHERE type = 'table'");
        if (!probe.get()) return false;
        bool foreign = false;
        if (probe.Step() == SQLITE_ROW)
            foreign =
                sqlite3_column_int(probe.get(), 0) > 0 && sqlite3_column_int(probe.get(), 1) == 0;
        probe.Reset();
        return foreign;
    }

    void Finalize() {
        for (Statement* s : {&all_, &set_, &delete_, &delete_all_, &begin_, &commit_})
            s->Finalize();
    }

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool in_transaction_ = false;
    // Every stored pair, read once at open: this process is the file's only writer.
    std::map<std::string, std::string, std::less<>> values_;
    Statement all_, set_, delete_, delete_all_, begin_, commit_;
};

std::unique_ptr<KeyValueStore>& PrefsSlot() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& path) {
    return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<KeyValueStore> MakeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

KeyValueStore& Prefs() {
    auto& slot = PrefsSlot();
    if (!slot) {
        Debug::LogWarning("save store: none installed, keeping saves in memory only");
        slot = MakeMemoryStore();
    }
    return *slot;
}

void SetPrefs(std::unique_ptr<KeyValueStore> store) {
    PrefsSlot() = std::move(store);
}

bool HasPrefs() {
    return PrefsSlot() != nullptr;
}

std::filesystem::path DefaultSavePath() {
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "gorvath" / "save.db";
}

std::filesystem::path SavePathFromArgs(int argc, const char* const* argv) {
    std::filesystem::path chosen;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--save" && i + 1 < argc)
            chosen = argv[++i];
        else if (arg.starts_with("--save="))
            chosen = std::string(arg.substr(7));
    }
    return chosen.empty() ? DefaultSavePath() : chosen;
}

}  // namespace engine
