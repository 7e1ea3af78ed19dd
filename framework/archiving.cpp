/*
 * Turns typed values into text, encrypts the text and puts it in the key-value store, and does the
 * reverse on reading. The SaveData overloads meet in SaveText, which turns exceptions into a
 * logged false. The numeric getters share GetTyped and differ in their parser; strings take their
 * own path because their default may be none. The store is looked up on each access, so SetStore
 * takes effect at once.
 */
#include "framework/archiving.h"

#include <limits>

#include "engine/kv_store.h"
#include "engine/number_format.h"
#include "framework/data_encryption.h"
#include "framework/local_config.h"

namespace {

// Returns a reference to the pointer itself, so SetStore can assign through it. Null means the
// game's own store.
engine::KeyValueStore*& StoreSlot() {
    static engine::KeyValueStore* store = nullptr;
    return store;
}

// Shared shape of the typed getters: read and parse, else store and return the default.
template <typename V, typename ParseFn>
V GetTyped(std::string_view key, V default_value, ParseFn parse, std::string_view type_name) {
    // An absent key and an unreadable value are treated differently: the first writes the default
    // to the store, the second is logged and leaves the stored text as it was. V also picks the
    // SaveData overload, so the default is written in the form the getter reads.
    std::optional<std::string> text;
    try {
        if (!ArchivingBase::Store().HasKey(key)) {
            ArchivingBase::SaveData(key, default_value);
            return default_value;
        }
        text = DataEncryption::Decipher(ArchivingBase::Store().GetString(key));
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(key) + ": " + e.what());
        return default_value;
    }
    std::optional<V> value = parse(*text);
    if (!value) {
        engine::Debug::LogError(std::string(key) + ": \"" + *text + "\" is not " +
                                std::string(type_name));
        return default_value;
    }
    return *value;
}

}  // namespace

void ArchivingBase::SetStore(engine::KeyValueStore* store) {
    StoreSlot() = store;
}

engine::KeyValueStore& ArchivingBase::Store() {
    return StoreSlot() ? *StoreSlot() : engine::Prefs();
}

bool ArchivingBase::SaveText(std::string_view key, std::string_view text) {
    try {
        Store().SetString(key, DataEncryption::Encrypt(text));
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(key) + ": " + e.what());
        return false;
    }
}

std::optional<std::string> ArchivingBase::ReadText(std::string_view key) {
    // Checked first so that an absent key is an ordinary result and not a deciphering error.
    if (!Store().HasKey(key)) return std::nullopt;
    return DataEncryption::Decipher(Store().GetString(key));
}

bool ArchivingBase::SaveData(std::string_view key, std::string_view data) {
    return SaveText(key, data);
}
// The stored text carries no type: 7 saved through any of the integer overloads is "7", and the
// getter decides how to read it.
bool ArchivingBase::SaveData(std::string_view key, int32_t data) {
    return SaveText(key, std::to_string(data));
}
bool ArchivingBase::SaveData(std::string_view key, int64_t data) {
    return SaveText(key, std::to_string(data));
}
bool ArchivingBase::SaveData(std::string_view key, uint16_t data) {
    return SaveText(key, std::to_string(data));
}
bool ArchivingBase::SaveData(std::string_view key, float data) {
    // std::to_string would print six decimals and turn 0.0000001 into 0.000000.
    return SaveText(key, engine::FloatText(data));
}

std::optional<std::string> ArchivingBase::GetStringData(
    std::string_view key, std::optional<std::string_view> default_value) {
    auto fallback = [&]() -> std::optional<std::string> {
        if (!default_value) return std::nullopt;
        return std::string(*default_value);
    };
    try {
        // Tests presence, not length, so a stored empty text is returned and not replaced by the
        // default.
        if (auto text = ReadText(key)) return text;
        if (default_value) SaveData(key, *default_value);
        return fallback();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(key) + ": " + e.what());
        return fallback();
    }
}

int64_t ArchivingBase::GetLongData(std::string_view key, int64_t default_value) {
    return GetTyped<int64_t>(key, default_value, config_detail::ParseInt64, "a 64-bit integer");
}

int32_t ArchivingBase::GetIntData(std::string_view key, int32_t default_value) {
    return GetTyped<int32_t>(key, default_value, config_detail::ParseInt32, "a 32-bit integer");
}

uint16_t ArchivingBase::GetUshortData(std::string_view key, uint16_t default_value) {
    auto parse = [](std::string_view text) -> std::optional<uint16_t> {
        auto wide = config_detail::ParseInt64(text);
        // Parsed wide and checked before narrowing: 65535 passes, while 65536 and -1 are rejected
        // where the cast would wrap them to 0 and 65535.
        if (!wide || *wide < 0 || *wide > std::numeric_limits<uint16_t>::max()) return std::nullopt;
        return static_cast<uint16_t>(*wide);
    };
    return GetTyped<uint16_t>(key, default_value, parse, "a 16-bit unsigned integer");
}

float ArchivingBase::GetFloatData(std::string_view key, float default_value) {
    return GetTyped<float>(key, default_value, config_detail::ParseFloat, "a float");
}
