// Tells the user on stderr, once, when a settings file could not be used and was moved aside,
// whichever command happened to read the settings first.
#include <cstdio>

#include "core/settings/SettingsFile.h"

namespace zr415::cli {
namespace {

struct SettingsNotice {
    SettingsNotice() {
        settings::SettingsFile::SetKeptAsideNotice([](const settings::KeptAsideSettings& aside) {
            std::fprintf(stderr, "zr415: %s\n", settings::DescribeKeptAside(aside).c_str());
        });
    }
};

const SettingsNotice kSettingsNotice;

}  // namespace
}  // namespace zr415::cli
