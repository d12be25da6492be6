/*
 * Checks the application's own widgets by rendering them and reading pixels, and by inspecting
 * their texts, sizes and window flags. The transparent bitmap tests place the widget on a backdrop
 * of a known colour and grab the backdrop, so pure magenta pixels must show that colour while
 * every other pixel shows the bitmap. The list view test counts pixels other than the base colour
 * to tell whether the empty text is drawn. The remaining tests cover input blocking during an
 * operation, the three progress windows, and the conversion from dialog units to pixels.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "gui/widgets/ControlId.h"
#include "gui/widgets/EmptyTextListView.h"
#include "gui/widgets/EraseProgressWindow.h"
#include "gui/widgets/FontUnits.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/InputBlocker.h"
#include "gui/widgets/ScanProgressWindow.h"
#include "gui/widgets/TransparentBitmapStatic.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui::test {
namespace {

// A distinct colour, so pixels of it in a grab are the backdrop showing through.
const QColor kBackground(10, 120, 30);

QWidget* MakeBackdrop(QSize size) {
    auto* w = new QWidget;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kBackground);
    w->setPalette(p);
    // Without auto-fill the palette colour is not painted and the grab would not contain
    // kBackground.
    w->setAutoFillBackground(true);
    w->resize(size);
    return w;
}

TEST(TransparentBitmapStatic, MagentaShowsWhatLiesBehindAndOtherPixelsAreDrawn) {
    QImage bitmap(20, 10, QImage::Format_RGB32);
    bitmap.fill(qRgb(255, 0, 255));
    // Only exact magenta is transparent: one step off in blue is drawn.
    bitmap.setPixel(3, 4, qRgb(255, 0, 254));  // almost magenta is still drawn
    bitmap.setPixel(5, 5, qRgb(0, 0, 0));
    std::unique_ptr<QWidget> backdrop(MakeBackdrop(QSize(40, 40)));
    auto* pic = new TransparentBitmapStatic(backdrop.get());
    pic->SetBitmap(bitmap);
    // The widget takes the bitmap's size, 20 by 10.
    EXPECT_EQ(pic->size(), QSize(20, 10));
    const QImage shot = backdrop->grab().toImage();
    // (10, 5) is magenta in the bitmap, so the backdrop shows there.
    EXPECT_EQ(QColor(shot.pixel(10, 5)), kBackground);
    EXPECT_EQ(QColor(shot.pixel(3, 4)), QColor(255, 0, 254));
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 0));
}

TEST(TransparentBitmapStatic, EmbeddedLogosHaveTheirSizesAndNoMagentaIsEverDrawn) {
    for (auto [id, size] : {std::pair{kBitmapSmallLogo, QSize(185, 50)},
                            std::pair{kBitmapLargeLogo, QSize(235, 185)}}) {
        std::unique_ptr<QWidget> backdrop(MakeBackdrop(QSize(300, 200)));
        auto* pic = new TransparentBitmapStatic(backdrop.get());
        pic->SetBitmapResource(id);
        ASSERT_EQ(pic->size(), size) << id;
        // Confirms the logo has magenta to hide, so the pixel scan below tests something.
        EXPECT_EQ(pic->Bitmap().pixel(0, 0), qRgb(255, 0, 255)) << "background must be magenta";
        const QImage shot = backdrop->grab().toImage();
        // Each grabbed pixel is compared with its alpha masked off, so pure magenta is caught
        // whatever its alpha.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ASSERT_NE(shot.pixel(x, y) & 0xFFFFFF, 0xFF00FFu) << id << " at " << x << "," << y;
    }
}

TEST(TransparentBitmapStatic, WithoutABitmapPaintsNothing) {
    std::unique_ptr<QWidget> backdrop(MakeBackdrop(QSize(30, 30)));
    auto* pic = new TransparentBitmapStatic(backdrop.get());
    pic->SetBitmapResource(999);
    // Sized over the whole backdrop so that the sampled centre lies inside the widget.
    pic->setGeometry(0, 0, 30, 30);
    EXPECT_EQ(QColor(backdrop->grab().toImage().pixel(15, 15)), kBackground);
}

// Counts the pixels other than the background in the list's viewport: the drawn text.
int TextPixels(EmptyTextListView& list) {
    // Relies on the viewport being filled with the Base colour, so any other pixel is drawn
    // content.
    const QImage shot = list.viewport()->grab().toImage();
    const QRgb base = list.palette().color(QPalette::Base).rgb();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) != base);
    return n;
}

TEST(EmptyTextListView, ShowsItsTextOnlyWhileEmpty) {
    EmptyTextListView list;
    // Two columns and no rows: the view starts empty.
    auto* model = new QStandardItemModel(0, 2, &list);
    list.setModel(model);
    list.resize(300, 120);
    list.show();
    EXPECT_EQ(list.EmptyText(), "No Items");
    EXPECT_GT(TextPixels(list), 0);

    // The empty text can be changed by id and is still drawn while the model has no rows.
    list.SetEmptyText(146);
    EXPECT_EQ(list.EmptyText(), "There are no bitstreams in the selected directory.");
    EXPECT_GT(TextPixels(list), 0);

    // One row of two empty items hides the empty text, so nothing at all is drawn.
    model->appendRow({new QStandardItem(""), new QStandardItem("")});
    EXPECT_EQ(TextPixels(list), 0);
}

TEST(InputBlocker, PollSwallowsInputAndReportsEscapeOnce) {
    QWidget window;
    auto* button = new QPushButton("x", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    {
        InputBlocker op;
        EXPECT_FALSE(op.PollEscape());
        // Posted, not sent, so the events wait in the queue until PollEscape processes them.
        QCoreApplication::postEvent(
            button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(
            button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(
            &window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // The queued Escape is reported while the Space press and release are swallowed, so the
        // button never clicks.
        EXPECT_TRUE(op.PollEscape());
        // The first report consumes the Escape; a second poll finds none.
        EXPECT_FALSE(op.PollEscape());
        EXPECT_EQ(clicks, 0);
    }
    QTest::keyClick(button, Qt::Key_Space);  // input flows again once the operation is over
    EXPECT_EQ(clicks, 1);
}

TEST(ProgressWindows, CaptionsTextsAndNoCloseBox) {
    QWidget owner;
    UploadProgressWindow upload(&owner);
    EraseProgressWindow erase(&owner);
    ScanProgressWindow scan(&owner);
    EXPECT_EQ(upload.windowTitle(), "Uploading Bitstreams");
    EXPECT_EQ(erase.windowTitle(), "Erasing ZR415 Flash");
    EXPECT_EQ(scan.windowTitle(), "ZR415 Zidavuzuz Ozevez");
    // None of the progress windows has a close button, is modal or shows itself on construction.
    for (QDialog* d : {static_cast<QDialog*>(&upload), static_cast<QDialog*>(&erase),
                       static_cast<QDialog*>(&scan)}) {
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d->isModal());
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(FindControl<QLabel>(&upload, 1066)->text(), "Bitstream Name");
    upload.SetRange(3);
    // Sets the name label and the bar position, 2 within the range of 3.
    upload.SetFile("ABCD.bin", 2);
    EXPECT_EQ(FindControl<QLabel>(&upload, 1066)->text(), "ABCD.bin");
    EXPECT_EQ(FindControl<QProgressBar>(&upload, 1076)->value(), 2);
    EXPECT_EQ(FindControl<QProgressBar>(&upload, 1076)->maximum(), 3);
    // Template 139's width; taller, so the file count, bytes, rate and Cancel fit under the bar.
    EXPECT_EQ(upload.size(), upload.units().Size(138, 116));
    EXPECT_EQ(FindControl<TransparentBitmapStatic>(&scan, 1071)->size(), QSize(185, 50));
    // The erase text wraps whole inside its window, whatever the font's widths.
    const QLabel* erasing = FindControl<QLabel>(&erase, 1050);
    // At least as tall as its wrapped text needs at its width, so no line is cut off.
    EXPECT_GE(erasing->height(), erasing->heightForWidth(erasing->width()));
    EXPECT_LE(erasing->geometry().bottom(), erase.height());
}

TEST(FontUnits, ConvertsWithRoundingFromMeasuredBaseUnits) {
    const FontUnits u(6, 13);  // a font 6 px average wide, 13 px high
    struct Case {
        int x, y, w, h;
        QRect px;
    };
    // x and w scale by 6/4 and y and h by 13/8, rounded: 10, 5, 50, 14 give 15, 8.125 to 8, 75,
    // 22.75 to 23; 483 gives 724.5 to 725, 367 gives 596.375 to 596, and 1 gives 1.5 and 1.625,
    // both 2.
    for (const Case& c :
         {Case{10, 5, 50, 14, QRect(15, 8, 75, 23)}, Case{483, 367, 1, 1, QRect(725, 596, 2, 2)},
          Case{0, 0, 0, 0, QRect(0, 0, 0, 0)}}) {
        EXPECT_EQ(u.Rect(c.x, c.y, c.w, c.h), c.px);
    }
    // -3 × 6 / 4 = -4.5, which becomes -5.
    EXPECT_EQ(FontUnits::MulDiv(-3, 6, 4), -5);  // rounds half away from zero

    QFont font;
    font.setPixelSize(20);
    const FontUnits measured(font);
    // Only bounds are checked for a real 20 px font, since its measured widths depend on the font
    // installed.
    EXPECT_GT(measured.baseUnitX(), 3);
    EXPECT_GE(measured.baseUnitY(), 20);
}

}  // namespace
}  // namespace zr415::gui::test
