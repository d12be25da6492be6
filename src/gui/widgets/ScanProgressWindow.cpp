/*
 * Builds a non-modal 220 by 82 unit window with no close box, holding the small logo as control
 * 1071 above a centred wait text as control 1072.
 */
#include "gui/widgets/ScanProgressWindow.h"

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TransparentBitmapStatic.h"

namespace zr415::gui {

ScanProgressWindow::ScanProgressWindow(QWidget* owner)
    : FontScaledDialog(owner, QString::fromStdString(res::Text(res::sid::kAppTitle)), 220, 82,
                       NoCloseBox) {
    setModal(false);
    logo_ = new TransparentBitmapStatic(this);
    Place(logo_, 1071, 48, 14, 123, 31);
    logo_->SetBitmapResource(kBitmapSmallLogo);
    AddText(1072, QString::fromStdString(res::Text(res::sid::kScanWait)), 4, 55, 211, 20,
            Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace zr415::gui
