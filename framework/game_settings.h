#pragma once
// Values supplied with the build rather than written in code: service keys, links, the
// archive key. Each setting has a name ("archive_key"); the environment variable
// GORVATH_<NAME IN CAPITALS> wins over the settings file, which wins over nothing.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class GameSettings {
  public:
    // Reads a JSON object of string values. Returns false (and logs why) when the file is
    // missing or not such an object; settings read before stay.
    static bool LoadFile(const std::filesystem::path& path);
    // $GORVATH_SETTINGS, else $XDG_CONFIG_HOME/gorvath/settings.json (~/.config/... without it).
    static std::filesystem::path DefaultPath();

    // The environment's value, else the file's (or Set's), else nullopt.
    static std::optional<std::string> Get(std::string_view name);
    static std::string GetOr(std::string_view name, std::string_view fallback);
    // The value, or "" with a warning naming the setting and its variable.
    static std::string Required(std::string_view name);
    // Overrides the file for this run; tests use it.
    static void Set(std::string_view name, std::string_view value);
    static void Clear();

    static std::string EnvironmentName(std::string_view name);

  private:
    static std::map<std::string, std::string, std::less<>>& Values();
};
