// Queueing by mouse and keyboard beside dragging: a double-click on a row, the Insert key and
// the context menu queue from either bitstream list (the unit's list re-queues its files from
// the library root's index, as Enter does); the upload list's menu and Delete remove.
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "FeatureFixture.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui::test {
namespace {

using catalogue::BitstreamEntry;

BitstreamEntry Row(const std::string& name, const std::string& path = {}) {
    BitstreamEntry e{};
    catalogue::SetText(e.fileName, name);
    catalogue::SetText(e.filePath, path);
    e.fileSize = path.empty() ? 0 : 100;
    return e;
}

// Chooses the enabled item `choose` of the next context menu to pop up, while it lives.
std::unique_ptr<QTimer> ChooseInNextMenu(const std::string& choose) {
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (a->text().section('\t', 0, 0).toStdString() == choose && a->isEnabled()) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
        if (menu->isVisible()) menu->close();
        t->stop();
    });
    t->start(5);
    return timer;
}

class QueueingTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        Build();
        QApplication::setActiveWindow(window_.get());
        const std::string a = MakeBitstream(files_.File("D3_2L448___K_1k_.bin"), 100);
        const std::string b = MakeBitstream(files_.File("DP1_0_384__B_1k_.bin"), 100);
        ModelOf(w_.libraryList)
            .SetRows({Row("D3_2L448___K_1k_.bin", a), Row("DP1_0_384__B_1k_.bin", b)});
        // The unit holds both; only the first has a file below the library root.
        features_->library().Index().Append({a});
        ModelOf(w_.loadedList).SetRows({Row("D3_2L448___K_1k_"), Row("DP1_0_384__B_1k_")});
    }
    BitstreamListView* List(bool library) const { return library ? w_.libraryList : w_.loadedList; }
    QPoint RowCentre(BitstreamListView* list, int row) const {
        return list->visualRect(list->BitstreamModel()->index(row, 0)).center();
    }
    // Opens the list's context menu at `pos` (viewport coordinates), the row there selected
    // as a right-click selects it.
    static void ContextMenu(QWidget* viewport, QPoint pos) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pos);
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &e);
    }
};

TEST_F(QueueingTest, DoubleClickInsertAndMenuQueueFromBothLists) {
    enum class Gesture { DoubleClick, Insert, Menu, Enter };
    struct Case {
        const char* what;
        bool library;
        Gesture gesture;
        int row;
        std::vector<std::string> queued;
    } cases[] = {
        {"double-click library row 2", true, Gesture::DoubleClick, 1, {"DP1_0_384__B_1k_.bin"}},
        {"Insert on library row 1", true, Gesture::Insert, 0, {"D3_2L448___K_1k_.bin"}},
        {"menu on library row 2", true, Gesture::Menu, 1, {"DP1_0_384__B_1k_.bin"}},
        {"Enter on library row 1", true, Gesture::Enter, 0, {"D3_2L448___K_1k_.bin"}},
        {"double-click unit row 1", false, Gesture::DoubleClick, 0, {"D3_2L448___K_1k_.bin"}},
        {"Insert on unit row 1", false, Gesture::Insert, 0, {"D3_2L448___K_1k_.bin"}},
        {"menu on unit row 1", false, Gesture::Menu, 0, {"D3_2L448___K_1k_.bin"}},
        // Not below the library root: nothing to re-queue, as with Enter.
        {"double-click unit row 2", false, Gesture::DoubleClick, 1, {}},
        {"Enter on unit row 1", false, Gesture::Enter, 0, {"D3_2L448___K_1k_.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditUploads([](uploadlist::UploadList& l) { l.Clear(); });
        BitstreamListView* list = List(c.library);
        QWidget* vp = list->viewport();
        const QPoint at = RowCentre(list, c.row);
        QApplication::setActiveWindow(window_.get());
        list->setFocus();
        switch (c.gesture) {
            case Gesture::DoubleClick:
                QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, at);
                break;
            case Gesture::Insert:
                QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
                QTest::keyClick(list, Qt::Key_Insert);
                break;
            case Gesture::Menu: {
                const auto chooser = ChooseInNextMenu("Add to Upload List");
                ContextMenu(vp, at);
                break;
            }
            case Gesture::Enter:
                QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
                features_->OnDefaultAction();
                break;
        }
        EXPECT_EQ(BoxTexts(), c.queued);
        if (!c.queued.empty()) {
            EXPECT_TRUE(w_.upload->isEnabled());
        }
    }
}

TEST_F(QueueingTest, GesturesBesideTheRowsQueueNothing) {
    // A double-click below the last row, Insert with nothing selected, and the menu there: its
    // item is greyed.
    QApplication::setActiveWindow(window_.get());
    QWidget* vp = w_.libraryList->viewport();
    const QPoint below(20, vp->height() - 5);
    w_.libraryList->clearSelection();
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, below);
    w_.libraryList->clearSelection();
    QTest::keyClick(w_.libraryList, Qt::Key_Insert);
    std::vector<std::string> enabled, disabled;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            (a->isEnabled() ? enabled : disabled).push_back(a->text().toStdString());
        menu->close();
        timer.stop();
    });
    timer.start(5);
    QContextMenuEvent e(QContextMenuEvent::Mouse, below, vp->mapToGlobal(below));
    QApplication::sendEvent(vp, &e);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(enabled.empty());
    EXPECT_EQ(disabled, std::vector<std::string>{"Add to Upload List\tInsert"});
}

TEST_F(QueueingTest, UploadListMenuAndDeleteRemoveTheSelection) {
    w_.libraryList->selectAll();
    features_->panel().AddLibrarySelection();
    ASSERT_EQ(BoxTexts().size(), 2u);
    QWidget* vp = w_.uploadBox->viewport();
    const QPoint second = w_.uploadBox->visualItemRect(w_.uploadBox->item(1)).center();
    const auto chooser = ChooseInNextMenu("Remove");
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, second);
    emit w_.uploadBox->customContextMenuRequested(second);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"D3_2L448___K_1k_.bin"});

    // The Delete key is the Remove command wherever the focus is.
    w_.uploadBox->setFocus();
    w_.uploadBox->item(0)->setSelected(true);
    EXPECT_TRUE(features_->OnCommand(1004));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(w_.upload->isEnabled());
}

}  // namespace
}  // namespace zr415::gui::test
