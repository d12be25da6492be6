#pragma once

#include <QString>

#include "gui/widgets/FontScaledDialog.h"

class QLabel;

namespace zr415::gui {

class TransparentBitmapStatic;

// The three lines of the About box, read from the executable's version data.
struct AboutTexts {
    QString nameAndVersion;
    QString copyright;
    QString trademarks;
};

// Template 100: the logo and the product name, version, copyright and trademark lines.
class AboutDialog : public FontScaledDialog {
    Q_OBJECT
public:
    // Reads the version data anew each time a box is made.
    explicit AboutDialog(QWidget* parent = nullptr);
    AboutDialog(const AboutTexts& texts, QWidget* parent);

    static AboutTexts ReadVersionTexts();

private:
    void Build(const AboutTexts& texts);
};

}  // namespace zr415::gui
