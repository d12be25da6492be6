/*
 * Builds the About box from the executable's version strings. The default constructor reads them
 * through ReadVersionTexts, while the other constructor takes them ready-made. Build places the
 * logo, a sunken frame, three text labels and the OK button at fixed positions, then overwrites
 * the labels' initial captions with the texts.
 */
#include "gui/version/AboutDialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "core/version/VersionInfo.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TransparentBitmapStatic.h"

namespace zr415::gui {

AboutDialog::AboutDialog(QWidget* parent) : AboutDialog(ReadVersionTexts(), parent) {}

AboutDialog::AboutDialog(const AboutTexts& texts, QWidget* parent)
    : FontScaledDialog(parent, QStringLiteral("About ZR415 Zidavuzuz Ozevez"), 210, 166,
                       NoCloseBox) {
    Build(texts);
}

AboutTexts AboutDialog::ReadVersionTexts() {
    AboutTexts texts;
    version::VersionInfo info;
    // When the version data cannot be loaded, all three texts stay empty, so the labels end up
    // blank.
    if (!info.Load()) return texts;
    // A string the version data lacks contributes nothing.
    auto get = [&info](const char* name) {
        const char* value = info.GetString(name);
        return value ? QString::fromUtf8(value) : QString();
    };
    // A missing name or version leaves that side empty: with only a version present, the line
    // reads " Version " followed by it.
    texts.nameAndVersion = get("ProductName") + QStringLiteral(" Version ") + get("ProductVersion");
    texts.copyright = get("LegalCopyright");
    texts.trademarks = get("LegalTrademarks");
    return texts;
}

void AboutDialog::Build(const AboutTexts& texts) {
    auto* logo = new TransparentBitmapStatic(this);
    Place(logo, 1051, 17, 14, 123, 31);
    logo->SetBitmapResource(kBitmapSmallLogo);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    Place(frame, -1, 17, 61, 176, 78);

    QLabel* name = AddText(1052, QStringLiteral("Application Name"), 23, 69, 164, 8);
    QLabel* copyright = AddText(1063, QStringLiteral("Legal Copyright"), 23, 88, 161, 12);
    QLabel* trademarks = AddText(1064, QStringLiteral("Legal Trademarks"), 23, 111, 163, 20);
    name->setText(texts.nameAndVersion);
    copyright->setText(texts.copyright);
    trademarks->setText(texts.trademarks);

    // OK is the default button and has focus, so Enter closes the box through accept; the dialog
    // is made without a close box.
    QPushButton* ok = AddButton(1, QStringLiteral("OK"), 79, 145, 50, 14);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zr415::gui
