/*
 * Keeps the program's settings under one key of a SettingsFile. Load reads the whole tree once,
 * writes defaults in one update when the first-run marker is absent, and then fills the port index
 * and folder fields. Each setter writes a single value, and only once OpenKey has found the key.
 * Column widths fall back to a per-list default table. FallBackMissingFolders replaces stored
 * folders that are no longer directories. The default constructor takes the user's settings file
 * and the folder of the running executable.
 */
#include "core/settings/AppSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

#include "core/io/PathNames.h"
#include "core/settings/RegistryPaths.h"

namespace zr415::settings {

namespace {

// Row 0 holds list 1 and row 1 holds list 2, with 8 columns each.
constexpr int kDefaultWidths[2][8] = {
    {134, 60, 81, 81, 81, 81, 81, 75},
    {134, 60, 81, 81, 81, 81, 81, 59},
};
constexpr int kOtherListWidth = 81;
// Folder strings are read into a buffer of a bitstream record's path field: 259 characters and
// the terminating zero. Anything a folder choice stores fits, so no stored folder is dropped.
constexpr std::size_t kFolderBufferBytes = 260;

// Example: list 2, column 3 gives "L2C3".
std::string WidthName(int list, int column) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "L" + std::string.
    std::string name = "L";
    name += std::to_string(list);
    name += 'C';
    name += std::to_string(column);
    return name;
}

}  // namespace

AppSettings::AppSettings() : AppSettings(SettingsFile::ForUser(), ExecutableFolder()) {}

AppSettings::AppSettings(SettingsFile store, std::string executableFolder)
    : store_(std::move(store)), exeFolder_(std::move(executableFolder)) {}

AppSettings::AppSettings(SettingsFile store, std::string executableFolder, FirstRunFolders firstRun)
    : store_(std::move(store)),
      exeFolder_(std::move(executableFolder)),
      firstRun_(std::move(firstRun)) {}

std::string AppSettings::ExecutableFolder() {
    std::string buf(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink does not add a terminating zero, and a result that fills the buffer may be cut, so
    // it is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::string();
    buf.resize(static_cast<std::size_t>(n));
    // A path without a folder says nothing of where the program is.
    const std::size_t nameStart = io::FileNameStart(buf);
    // The cut drops the character just before the name's start as well as the name.
    return nameStart == 0 ? std::string() : buf.substr(0, nameStart - 1);
}

int AppSettings::DefaultColumnWidth(int list, int column) {
    if ((list == 1 || list == 2) && column >= 0 && column < 8)
        return kDefaultWidths[list - 1][column];
    return kOtherListWidth;
}

bool AppSettings::OpenKey() {
    // Only success is cached, so a missing key is looked up again on every call.
    if (!keyOpen_) keyOpen_ = store_.KeyExists(kSettingsKey);
    return keyOpen_;
}

bool AppSettings::Load() {
    // Load reads only while the key is not yet known to exist, so a second call, or a call after
    // OpenKey succeeded, returns false without reading.
    if (keyOpen_) return false;
    bool firstRun = false;
    SettingsTree data = store_.Read();
    keyOpen_ = data.KeyExists(kSettingsKey);
    // Only the marker's presence counts: any value that fits the 4-byte read will do.
    const RegistryValue* first = data.Find(kSettingsKey, "First Run");
    if (!keyOpen_ || !first || first->data.size() > 4) {
        CreateDefaults();
        firstRun = true;
        // If the defaults could not be written, no values are read and the fields keep their
        // initial values.
        if (!keyOpen_) return true;
        data = store_.Read();
    }
    std::uint32_t port;
    const RegistryValue* v = data.Find(kSettingsKey, "GUI Serial Port Index");
    // A missing value, or one that is not a dword, leaves `portIndex` unchanged. The stored
    // unsigned figure is read as signed.
    if (v && v->AsDword(&port)) portIndex = static_cast<std::int32_t>(port);

    struct {
        const char* name;
        std::string* field;
    } folders[] = {{"Help Directory", &helpDirectory},
                   {"Library Root Directory", &libraryRootDirectory},
                   {"Current Library Directory", &currentLibraryDirectory}};
    for (auto& f : folders) {
        std::string text;
        v = data.Find(kSettingsKey, f.name);
        // A folder that cannot be read as a string within the buffer keeps the field's current
        // value.
        if (v && v->AsString(kFolderBufferBytes, &text)) *f.field = text;
    }
    return firstRun;
}

void AppSettings::CreateDefaults() {
    // Folders given to the constructor win; otherwise they are derived from the executable's
    // folder.
    if (!firstRun_) firstRun_ = FirstRunFolders::ForExecutableFolder(exeFolder_);
    const std::string& folder = firstRun_->library;
    // All defaults go in one write, so an interrupted first run leaves no half-written table.
    bool ok = store_.Update([&](SettingsTree& d) {
        d.CreateKey(kSettingsKey);
        d.Set(kSettingsKey, RegistryValue::Dword("First Run", 0));
        d.Set(kSettingsKey, RegistryValue::Dword("GUI Serial Port Index", 0));
        d.Set(kSettingsKey, RegistryValue::String("Library Root Directory", folder));
        d.Set(kSettingsKey, RegistryValue::String("Current Library Directory", folder));
        d.Set(kSettingsKey, RegistryValue::String("Help Directory", firstRun_->help));
        // Writes go column by column, both lists per column: L1C0, L2C0, L1C1, and so on.
        for (int c = 0; c < 8; ++c) {
            for (int list = 1; list <= 2; ++list)
                d.Set(kSettingsKey, RegistryValue::Dword(
                                        WidthName(list, c),
                                        static_cast<std::uint32_t>(kDefaultWidths[list - 1][c])));
        }
        return true;
    });
    // After a failed write `keyOpen_` stays as it was, so later setters ask the store again.
    if (!ok) return;
    keyOpen_ = true;
    // Only the port index is set here; Load's reread fills the folder fields.
    portIndex = 0;
}

std::vector<AppSettings::FolderFallback> AppSettings::FallBackMissingFolders(
    const std::string& startFolder) {
    std::vector<FolderFallback> replaced;
    struct {
        const char* name;
        std::string* field;
        std::string standIn;
    } folders[] = {{"Library Root Directory", &libraryRootDirectory, std::string()},
                   {"Current Library Directory", &currentLibraryDirectory, startFolder}};
    for (auto& f : folders) {
        struct stat st;
        // Empty fields and paths that stat as directories are kept. The library root falls back to
        // an empty string, and the current folder falls back to `startFolder`.
        if (f.field->empty() || (::stat(f.field->c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            continue;
        replaced.push_back({f.name, *f.field, f.standIn});
        *f.field = f.standIn;
    }
    return replaced;
}

void AppSettings::SetPortIndex(int index) {
    // Without the key, the value is dropped silently.
    if (OpenKey())
        store_.WriteDword(kSettingsKey, "GUI Serial Port Index", static_cast<std::uint32_t>(index));
}

void AppSettings::SetCurrentLibraryDirectory(const std::string& folder) {
    if (OpenKey()) store_.WriteString(kSettingsKey, "Current Library Directory", folder);
}

void AppSettings::SetLibraryRootDirectory(const std::string& folder) {
    if (OpenKey()) store_.WriteString(kSettingsKey, "Library Root Directory", folder);
}

void AppSettings::WriteColumnWidth(int list, int column, int width) {
    if (OpenKey())
        store_.WriteDword(kSettingsKey, WidthName(list, column), static_cast<std::uint32_t>(width));
}

int AppSettings::ReadColumnWidth(int list, int column) {
    std::uint32_t v;
    // The stored unsigned value is read as signed, so a stored figure above INT32_MAX comes back
    // negative.
    if (OpenKey() && store_.ReadDword(kSettingsKey, WidthName(list, column), &v))
        return static_cast<std::int32_t>(v);
    // A width is taken from the default table when the key is missing or no width is stored.
    return DefaultColumnWidth(list, column);
}

}  // namespace zr415::settings
