#pragma once

#include <string>

// Where the tool keeps its values in the per-user registry.
namespace zr415::settings {

inline const std::string kAppKey =
    "HKEY_CURRENT_USER\\Software\\Varnel Labs\\ZR415 Zidavuzuz Ozevez";
inline const std::string kSettingsKey =
    "HKEY_CURRENT_USER\\SOFTWARE\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Settings";
inline const std::string kMessageBoxesKey = kAppKey + "\\MessageBoxes";
inline const std::string kPortsKey = kAppKey + "\\Ports";

}  // namespace zr415::settings
