#pragma once

// Command numbers and control ids of the main window; the rest of the system refers to these.
namespace zr415::gui::cmd {

inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFileExit = 32778;
inline constexpr int kCom1 = 32773;
inline constexpr int kCom2 = 32774;
inline constexpr int kCom3 = 32775;
inline constexpr int kCom4 = 32776;
inline constexpr int kLibraryRoot = 32786;
// Settings > Communication Setup > Devices...: the COM port dialog, to map ports to devices.
inline constexpr int kPortDevices = 32790;
// Settings > Release Port: closes the port so another program can use the unit.
inline constexpr int kReleasePort = 32791;
inline constexpr int kAbout = 57664;
inline constexpr int kSelectAll = 57642;
inline constexpr int kAltF4 = 32785;  // in the accelerator table; nothing handles it
inline constexpr int kRefreshCommand = 32782;
inline constexpr int kUploadCommand = 32783;

// Controls of the main window (template 102).
inline constexpr int kBrowse = 1024;
inline constexpr int kCurPath = 1049;
inline constexpr int kLibraryList = 1026;
inline constexpr int kScanning = 1050;
inline constexpr int kLogo = 1061;
inline constexpr int kUpload = 1011;
inline constexpr int kRemove = 1004;
inline constexpr int kUploadList = 1029;
inline constexpr int kMemoryFrame = 1037;
inline constexpr int kFreeText = 1040;
inline constexpr int kFreeSwatch = 1041;
inline constexpr int kUsedText = 1039;
inline constexpr int kUsedSwatch = 1042;
inline constexpr int kRequiredText = 1046;
inline constexpr int kRequiredSwatch = 1043;
inline constexpr int kGauge = 1038;
inline constexpr int kFullText = 1047;
inline constexpr int kEmptyText = 1048;
inline constexpr int kRefresh = 1032;
inline constexpr int kEraseAll = 1031;
inline constexpr int kLoadedList = 1027;

}  // namespace zr415::gui::cmd
