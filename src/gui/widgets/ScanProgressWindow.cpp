#include "gui/widgets/ScanProgressWindow.h"

#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TransparentBitmapStatic.h"

namespace zr415::gui {

ScanProgressWindow::ScanProgressWindow(QWidget* owner)
    : FontScaledDialog(owner, QStringLiteral("ZR415 Zidavuzuz Ozevez"), 220, 82, NoCloseBox) {
    setModal(false);
    logo_ = new TransparentBitmapStatic(this);
    Place(logo_, 1071, 48, 14, 123, 31);
    logo_->SetBitmapResource(kBitmapSmallLogo);
    AddText(1072,
            QStringLiteral("Reading Bitstreams in the current directory.\nPress ESC to abort."), 4,
            55, 211, 20, Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace zr415::gui
