#pragma once
// Local configuration: records read from the packaged XML text assets under "Config/", one
// record type per asset. The asset "Config/N" for a record type named N holds, under a root
// element of any name, one element named N per record; each field of the record is read from
// the attribute of the same name.
#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

// One field of a configuration record: the attribute's name and where it goes.
template <typename T, typename M>
struct ConfigField {
    std::string_view name;
    M T::*member;
};

// Specialise for each record type with its simple name and its fields in declaration order:
//     static constexpr std::string_view name = "Config_Parts";
//     static constexpr auto fields = std::tuple{ConfigField{"id", &Config_Parts::id}, ...};
// Fields of types other than int32, float, string and int64 are left at their default.
template <typename T>
struct ConfigRecord;

namespace config_detail {

// The parsed document, or nullptr after logging the "cannot get the file" error for `name`.
std::unique_ptr<pugi::xml_document> Parse(std::string_view name, std::string_view xml);
// The text of the asset "Config/<name>", or nullopt when it is missing.
std::optional<std::string> ReadAsset(std::string_view name);
// Logs that one element of `name` was dropped, and why.
void LogDropped(std::string_view name, std::string_view why);

// Decimal text to number; nullopt when the whole text (surrounding spaces aside) is not one.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

template <typename T, typename M>
bool ReadField(const pugi::xml_node& element, const ConfigField<T, M>& field, T& record,
               std::string& error) {
    constexpr bool supported = std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> ||
                               std::is_same_v<M, float> || std::is_same_v<M, std::string>;
    if constexpr (!supported) {
        return true;
    } else {
        std::string attr_name(field.name);
        pugi::xml_attribute attr = element.attribute(attr_name.c_str());
        if (!attr) {
            error = "attribute \"" + attr_name + "\" is missing";
            return false;
        }
        std::string_view text = attr.value();
        std::optional<M> value;
        if constexpr (std::is_same_v<M, std::string>) {
            value = std::string(text);
        } else if constexpr (std::is_same_v<M, int32_t>) {
            value = ParseInt32(text);
        } else if constexpr (std::is_same_v<M, int64_t>) {
            value = ParseInt64(text);
        } else {
            value = ParseFloat(text);
        }
        if (!value) {
            error = "attribute \"" + attr_name + "\" has the value \"" + std::string(text) +
                    "\", which is not a number of its type";
            return false;
        }
        record.*field.member = std::move(*value);
        return true;
    }
}

}  // namespace config_detail

class LocalConfigManager {
  public:
    // Every well-formed record of the asset "Config/<name of T>", in document order; an empty
    // list (and an error in the log) when the asset is missing or not XML. An element with a
    // missing or unreadable field is dropped with two error lines.
    template <typename T>
    static std::vector<T> Load() {
        constexpr std::string_view name = ConfigRecord<T>::name;
        auto text = config_detail::ReadAsset(name);
        return LoadFromText<T>(text ? std::string_view(*text) : std::string_view{});
    }

    // The same reading of an XML text already in memory.
    template <typename T>
    static std::vector<T> LoadFromText(std::string_view xml) {
        constexpr std::string_view name = ConfigRecord<T>::name;
        std::vector<T> records;
        auto doc = config_detail::Parse(name, xml);
        if (!doc) return records;
        for (pugi::xml_node element : doc->document_element().children()) {
            if (element.type() != pugi::node_element || name != element.name()) continue;
            T record{};
            std::string error;
            bool ok = std::apply(
                [&](const auto&... field) {
                    return (config_detail::ReadField(element, field, record, error) && ...);
                },
                ConfigRecord<T>::fields);
            if (!ok) {
                config_detail::LogDropped(name, error);
                continue;
            }
            records.push_back(std::move(record));
        }
        return records;
    }

    static bool InitConfig() { return true; }
    static void LoadLocalConfig() {}
};
