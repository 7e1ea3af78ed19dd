#pragma once
// The persistent key-value store of strings the game saves its records in.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Raised when a store cannot be opened or written; the message names the path.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // The stored text, or `fallback` when the key is absent.
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    // Visible to reads at once; reaches the disk with the next Flush.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Commits every change since the last flush as one transaction.
    virtual void Flush() = 0;
};

// SQLite file in WAL mode, made with its folder if missing, held for this store alone while it
// is open. Throws StoreError if the file cannot be opened, is not a database or is held by
// another store; never deletes or overwrites such a file. Changes not yet flushed are
// committed when the store is destroyed and lost if the process dies.
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& path);

// Volatile store for tests and headless runs.
std::unique_ptr<KeyValueStore> MakeMemoryStore();

// The store the game uses (PlayerPrefs). Set once at start; tests install a memory store.
// Asked for before one is set, it installs a memory store and logs a warning.
KeyValueStore& Prefs();
void SetPrefs(std::unique_ptr<KeyValueStore> store);
bool HasPrefs();

// Default save location: $XDG_DATA_HOME/gorvath/save.db (or ~/.local/share/gorvath/save.db).
std::filesystem::path DefaultSavePath();

// The value of "--save PATH" (or "--save=PATH") among the program arguments, else the default.
std::filesystem::path SavePathFromArgs(int argc, const char* const* argv);

}  // namespace engine
