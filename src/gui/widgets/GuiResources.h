#pragma once

#include <QIcon>
#include <QImage>

namespace zr415::gui {

inline constexpr int kBitmapSmallLogo = 144;  // 185 x 50
inline constexpr int kBitmapLargeLogo = 151;  // 235 x 185
inline constexpr int kIconApplication = 128;

// Registers the embedded images (the desktop library is static, so this must run once).
void InitGuiResources();

// Bitmap 144 or 151; a null image for any other id.
QImage LoadBitmapResource(int bitmapId);

// The vector drawing of bitmap 144 or 151 (a resource path); empty for any other id.
QString VectorResourcePath(int bitmapId);

// Icon 128 in all its sizes.
QIcon ApplicationIcon();

}  // namespace zr415::gui
