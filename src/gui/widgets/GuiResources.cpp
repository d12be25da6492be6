/*
 * Registers the embedded images once and maps the two logo ids and the application icon to their
 * resource paths.
 */
#include "gui/widgets/GuiResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped at file scope.
static void InitEmbeddedImages() { Q_INIT_RESOURCE(zr415); }

namespace zr415::gui {

void InitGuiResources() {
    // A function-local static runs the registration only on the first call, and C++ makes that
    // first run thread-safe.
    static const bool done = [] {
        InitEmbeddedImages();
        return true;
    }();
    (void)done;
}

QImage LoadBitmapResource(int bitmapId) {
    InitGuiResources();
    switch (bitmapId) {
        case kBitmapSmallLogo:
            return QImage(QStringLiteral(":/res/bitmap144.bmp"));
        case kBitmapLargeLogo:
            return QImage(QStringLiteral(":/res/bitmap151.bmp"));
        default:
            return QImage();
    }
}

QString VectorResourcePath(int bitmapId) {
    switch (bitmapId) {
        case kBitmapSmallLogo:
            return QStringLiteral(":/res/bitmap144.svg");
        case kBitmapLargeLogo:
            return QStringLiteral(":/res/bitmap151.svg");
        default:
            return QString();
    }
}

QIcon ApplicationIcon() {
    InitGuiResources();
    QIcon icon;
    // Each size is added as its own file so QIcon can pick the nearest one.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/res/icon128-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace zr415::gui
