#pragma once

#include "core/settings/SettingsFile.h"
#include "core/unit/PortResolver.h"

namespace zr415::settings {

// COMn to a device through the "Ports" map, read anew on every call so a change made by another
// program applies to the next open. Numbers past COM4 keep the legacy mapping.
unit::PortResolver SettingsPortResolver(SettingsFile store = SettingsFile::ForUser());

}  // namespace zr415::settings
