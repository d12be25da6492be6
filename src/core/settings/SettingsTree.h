#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zr415::settings {

inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

// One value as the registry holds it: a type and raw data (a string keeps its terminating zero,
// a DWORD is four little-endian bytes). Names compare without regard to case.
struct RegistryValue {
    std::string name;  // empty: the key's default value, written '@'
    std::uint32_t type = REG_BINARY;
    std::string data;

    static RegistryValue Dword(std::string name, std::uint32_t v);
    static RegistryValue String(std::string name, std::string_view text);
    bool AsDword(std::uint32_t* out) const;
    // The text up to its first zero; fails when the data needs more than maxBytes bytes.
    bool AsString(std::size_t maxBytes, std::string* out) const;
};

struct RegistryKey {
    std::string path;  // full path, components joined by '\'
    std::vector<RegistryValue> values;
};

// An in-memory registry tree and its text export format (keys and values are found through
// indexes, so parsing and every lookup stay linear in the file's size):
//   REGEDIT4
//   [HKEY_CURRENT_USER\Software\...]
//   "name"="text"       "name"=dword:0000001c       "name"=hex(7):41,00,00
class SettingsTree {
public:
    // Replaces the content; false (and content unspecified) when the text is not a valid export.
    bool Parse(std::string_view text);
    std::string Serialize() const;

    // A key exists when it was created or when a key below it exists.
    bool KeyExists(std::string_view path) const;
    void CreateKey(std::string_view path);
    const RegistryValue* Find(std::string_view path, std::string_view name) const;
    void Set(std::string_view path, RegistryValue value);
    bool Remove(std::string_view path, std::string_view name);

    const std::vector<RegistryKey>& Keys() const { return keys_; }

private:
    RegistryKey* FindKey(std::string_view path);
    const RegistryKey* FindKey(std::string_view path) const;
    void IndexValues(std::size_t key);

    std::vector<RegistryKey> keys_;
    // Lower-case key path -> position in keys_; per key, lower-case value name -> position.
    std::unordered_map<std::string, std::size_t> keyIndex_;
    std::vector<std::unordered_map<std::string, std::size_t>> valueIndex_;
};

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace zr415::settings
