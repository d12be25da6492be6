#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/version/FixedFileInfo.h"

namespace zr415::version {

// Name of the ELF section that carries a program's version resource.
inline constexpr const char* kVersionSection = ".zr415.version";

// Reads a module's version resource: the fixed version record and the named strings of the
// string table chosen by its translation.
class VersionInfo {
public:
    // `moduleName` picks a loaded shared object by file name or path; with none, or when no
    // loaded object has that name, the executable is read. True when the fixed record was read
    // and carries its signature.
    bool Load(const char* moduleName = nullptr);
    // The same for the module file at `path`, and for a resource already in memory.
    bool LoadFile(const std::string& path);
    bool LoadData(std::vector<std::uint8_t> data);

    // The string's value, or null when there is no version data or no such string. Valid until
    // the next load or the object's end.
    const char* GetString(const std::string& name);

    const FixedFileInfo& Fixed() const { return fixed_; }
    std::uint16_t LanguageId() const { return languageId_; }
    std::uint16_t CodePage() const { return codePage_; }
    bool HasData() const { return hasData_; }

    // The executable's path, or the path of the loaded shared object called `moduleName`.
    static std::string ModulePath(const char* moduleName);

private:
    void Release();

    FixedFileInfo fixed_;
    std::vector<std::uint8_t> data_;
    bool hasData_ = false;
    // Used for lookups when a resource has no translation entry.
    std::uint16_t languageId_ = 0x0409;
    std::uint16_t codePage_ = 1252;
    std::map<std::string, std::string> strings_;  // converted values handed out by GetString
};

}  // namespace zr415::version
