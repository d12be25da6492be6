/*
 * Checks the sort indicator on the desktop window's library and loaded lists. One helper builds
 * rows that differ only by file name, and another clicks a header section through the header's own
 * viewport. A table of clicks is played in order, and each click expects the clicked list's header
 * to show the clicked column and the next direction of the shared toggle. The expected directions
 * therefore hold only in the table's order. A later SetRows on the library list must clear its
 * indicator.
 */
#include <QHeaderView>
#include <QTest>

#include "ScreenFixture.h"
#include "core/catalogue/BitstreamEntry.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/EmptyTextListView.h"

namespace zr415::gui::test {
namespace {

// Each entry is value-initialised and gets only its file name, so the rows differ by name alone.
std::vector<catalogue::BitstreamEntry> Rows(std::initializer_list<const char*> names) {
    std::vector<catalogue::BitstreamEntry> rows;
    for (const char* n : names) {
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, n);
        rows.push_back(e);
    }
    return rows;
}

void ClickHeader(QTreeView* list, int column) {
    QHeaderView* h = list->header();
    // The click lands 5 pixels into the section at half the header's height, so it falls inside
    // the section rather than on its left edge.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
}

// One direction flag serves both lists: each click flips it, and the clicked column shows the
// direction the rows were put in.
TEST_F(ScreenFixture, TheSortedColumnShowsTheSharedToggleDirection) {
    auto d = Make();
    ShowOn(*d, "desktop");
    ModelOf(d->LibraryList()).SetRows(Rows({"B.bin", "A.bin", "C.bin"}));
    ModelOf(d->LoadedList()).SetRows(Rows({"Y", "X"}));
    QHeaderView* library = d->LibraryList()->header();
    EXPECT_FALSE(library->isSortIndicatorShown());

    struct Click {
        QTreeView* list;
        int column;
        Qt::SortOrder shown;
    } clicks[] = {
        {d->LibraryList(), 0, Qt::AscendingOrder},
        {d->LibraryList(), 0, Qt::DescendingOrder},
        {d->LoadedList(), 0, Qt::AscendingOrder},  // the other list continues the toggle
        {d->LibraryList(), 2, Qt::DescendingOrder},
    };
    for (const Click& c : clicks) {
        ClickHeader(c.list, c.column);
        EXPECT_TRUE(c.list->header()->isSortIndicatorShown());
        EXPECT_EQ(c.list->header()->sortIndicatorSection(), c.column);
        EXPECT_EQ(c.list->header()->sortIndicatorOrder(), c.shown);
    }
    // The third click sorted the loaded list ascending by name, which puts X before Y.
    EXPECT_EQ(ModelOf(d->LoadedList()).Names(), (std::vector<std::string>{"X", "Y"}));

    // New rows are in no column's order.
    ModelOf(d->LibraryList()).SetRows(Rows({"Q.bin"}));
    EXPECT_FALSE(library->isSortIndicatorShown());
}

}  // namespace
}  // namespace zr415::gui::test
