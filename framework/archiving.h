#pragma once
// Typed values kept encrypted in the key-value store: the stored text is
// Base64(AES(UTF-8 text of the value)) with the built-in archive key. The game's own save
// does not go through here; it is for framework users. No operation throws: getters fall back
// to their default value, setters return false, and every error is logged.
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"

namespace engine {
class KeyValueStore;
}

class ArchivingBase {
  public:
    // The store the archive reads and writes; the game's store unless set. Not owned: the
    // caller keeps it alive while it is set.
    static void SetStore(engine::KeyValueStore* store);
    static engine::KeyValueStore& Store();

    // Stores the JSON of `data` (its fields by name, through nlohmann's to_json).
    template <typename T>
    static bool SaveJsonData(std::string_view key, const T& data) {
        try {
            return SaveText(key, nlohmann::json(data).dump());
        } catch (const std::exception& e) {
            engine::Debug::LogError(e.what());
            return false;
        }
    }

    static bool SaveData(std::string_view key, std::string_view data);
    static bool SaveData(std::string_view key, int32_t data);
    static bool SaveData(std::string_view key, int64_t data);
    static bool SaveData(std::string_view key, uint16_t data);
    static bool SaveData(std::string_view key, float data);

    // When `key` is not stored, the default is stored (a none default is not) and returned.
    // A stored value that does not decipher or parse gives the default without storing it.
    static std::optional<std::string> GetStringData(std::string_view key,
                                                    std::optional<std::string_view> default_value);
    static int64_t GetLongData(std::string_view key, int64_t default_value);
    static int32_t GetIntData(std::string_view key, int32_t default_value);
    static uint16_t GetUshortData(std::string_view key, uint16_t default_value);
    static float GetFloatData(std::string_view key, float default_value);

    // The stored object, or none when the key is missing or the value cannot be read.
    template <typename T>
    static std::optional<T> GetJsonData(std::string_view key) {
        try {
            auto text = ReadText(key);
            if (!text) return std::nullopt;
            return nlohmann::json::parse(*text).get<T>();
        } catch (const std::exception& e) {
            engine::Debug::LogError(e.what());
            return std::nullopt;
        }
    }

    // As above with a fallback; nothing is stored.
    template <typename T>
    static T GetJsonData(std::string_view key, T default_value) {
        auto value = GetJsonData<T>(key);
        return value ? std::move(*value) : std::move(default_value);
    }

  private:
    // Encrypts and stores; false (logged) on any error.
    static bool SaveText(std::string_view key, std::string_view text);
    // The deciphered text, nullopt when the key is absent; throws when it does not decipher.
    static std::optional<std::string> ReadText(std::string_view key);
};
