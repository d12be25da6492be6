/*
 * Builds the version line from the program's version strings, or says the data is missing.
 */
#include "core/version/ProgramVersion.h"

#include "core/version/VersionInfo.h"

namespace zr415::version {

std::string ProgramVersionText(const std::string& program) {
    VersionInfo info;
    if (!info.Load()) return program + " (no version data)";
    auto text = [&](const char* name) {
        const char* s = info.GetString(name);
        return std::string(s ? s : "");
    };
    std::string line = program + " " + text("ProductVersion") + " (" + text("ProductName") + ")";
    const std::string copyright = text("LegalCopyright");
    if (!copyright.empty()) line += "\n" + copyright;
    return line;
}

}  // namespace zr415::version
