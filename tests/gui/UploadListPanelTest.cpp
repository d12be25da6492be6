/*
 * Drives UploadListPanel through the FeatureFixture's window. Rows are put in the library list's
 * model, selected, and added by panel calls, command ids or simulated drags. The tests then
 * compare the upload box, gauge pixels, window title and the texts the scripted responder was
 * asked. List state is changed through EditUploads without calling the panel, so the box, gauge
 * and title are checked as followers of the list. Drag tests queue the user's events on a
 * zero-delay timer before OnBeginDrag, so the events arrive while the tracker is active.
 */
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "FeatureFixture.h"
#include "core/msgbox/MessageStyle.h"
#include "core/uploadlist/ListFileWriter.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/uploadlist/DocumentCommands.h"
#include "gui/uploadlist/DragTracker.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui::test {
namespace {

using catalogue::BitstreamEntry;

// Builds a library row whose path under /lib/ is never created; tests that need a real file
// replace filePath with the path MakeBitstream writes.
BitstreamEntry Library(const std::string& name, std::uint32_t size) {
    BitstreamEntry e{};
    catalogue::SetText(e.fileName, name);
    catalogue::SetText(e.filePath, "/lib/" + name);
    e.fileSize = size;
    return e;
}

// A unit row carries only a name; the tests give it without the .bin extension, as the unit's list
// shows it.
BitstreamEntry UnitRow(const std::string& name) {
    BitstreamEntry e{};
    catalogue::SetText(e.fileName, name);
    return e;
}

// Tests reach the widgets through w_, the features through features_ and the recorded questions
// through messages_.
class UploadListPanelTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        Build();
    }
    // Queues entries as a list file would, without any check.
    void Queue(const std::vector<BitstreamEntry>& entries) {
        EditUploads([&](uploadlist::UploadList& l) {
            for (const auto& e : entries) l.AppendFromListFile(e);
        });
    }
    // Clears the selection first, so rows from an earlier case never stay selected.
    void SelectLibrary(std::vector<int> rows) {
        auto* sel = w_.libraryList->selectionModel();
        sel->clearSelection();
        for (int r : rows) {
            sel->select(ModelOf(w_.libraryList).index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    std::string Title() const { return window_->windowTitle().toStdString(); }
    UploadListPanel& panel() { return features_->panel(); }
};

TEST_F(UploadListPanelTest, MemoryAndStreamLimitBoundaries) {
    // freeBytes and streamLimit of 0 mean no figure is known and no check applies; loaded is how
    // many rows the unit's list shows, which count towards the stream limit along with the queued
    // entries.
    struct Case {
        std::uint32_t freeBytes, streamLimit;
        std::size_t loaded;
        std::vector<BitstreamEntry> queued;
        std::vector<BitstreamEntry> dropped;
        std::size_t added;
        const char* refusal;  // null: no message
    } cases[] = {
        // No Refresh yet: both figures 0, every bitstream goes in unchecked.
        {0, 0, 0, {}, {Library("a.bin", 5000), Library("b.bin", 7000)}, 2, nullptr},
        // 990 + 4 + 6 = 1000 fits; 990 + 5 + 6 does not.
        {1000, 0, 0, {Library("q.bin", 984)}, {Library("four.bin", 4)}, 1, nullptr},
        {1000,
         0,
         0,
         {Library("q.bin", 984)},
         {Library("five.bin", 5)},
         0,
         "There is not enough memory available on the ZR415 to add the file to the upload list."},
        // Limit 10 with 6 on the unit and 3 queued: one more, then the limit message.
        {0,
         10,
         6,
         {Library("q1.bin", 1), Library("q2.bin", 1), Library("q3.bin", 1)},
         {Library("n1.bin", 1), Library("n2.bin", 1)},
         1,
         "There is not enough space available on the ZR415 to add the file to the upload "
         "list.\r\n\r\nThere is a limit of 10 streams on the ZR415."},
    };
    // Each case starts from a cleared list and its own unit rows, figures and selection, so no
    // case depends on the one before it.
    for (const Case& c : cases) {
        EditUploads([](uploadlist::UploadList& l) { l.Clear(); });
        Queue(c.queued);
        std::vector<BitstreamEntry> loaded;
        for (std::size_t i = 0; i < c.loaded; ++i)
            loaded.push_back(UnitRow("u" + std::to_string(i)));
        SetUnitRows(loaded);
        EditUploads([&](uploadlist::UploadList& l) {
            l.freeBytes = c.freeBytes;
            l.streamLimit = c.streamLimit;
        });
        ModelOf(w_.libraryList).SetRows(c.dropped);
        std::vector<int> all;
        for (std::size_t i = 0; i < c.dropped.size(); ++i) all.push_back(static_cast<int>(i));
        SelectLibrary(all);
        messages_.asked.clear();
        panel().AddLibrarySelection();
        // In the stream case 6 loaded, 3 queued and 1 added make 10, the limit, so n2.bin is
        // refused; the failure output names the case by its first dropped file.
        EXPECT_EQ(Uploads().Count(), c.queued.size() + c.added) << c.dropped[0].fileName;
        // The box must hold one line per list entry, also after a refusal.
        EXPECT_EQ(BoxTexts().size(), Uploads().Count());
        if (c.refusal) {
            // A refusal is shown once per drop, not once per refused file.
            ASSERT_EQ(messages_.asked.size(), 1u) << c.dropped[0].fileName;
            EXPECT_EQ(messages_.asked[0].text, c.refusal);
        } else {
            EXPECT_TRUE(messages_.asked.empty()) << c.dropped[0].fileName;
        }
        // Upload must be enabled once something was added; when nothing was, its state is not
        // checked.
        if (c.added > 0) {
            EXPECT_TRUE(w_.upload->isEnabled());
        }
    }
}

TEST_F(UploadListPanelTest, YesToAllHoldsForOneDropOnly) {
    // The unit's names differ in case from the library files and lack .bin, yet both files count
    // as already on the unit, so the drop asks about them.
    SetUnitRows({UnitRow("d3_2l448___k_1k_"), UnitRow("DP2_0__96__Z____")});
    ModelOf(w_.libraryList)
        .SetRows({Library("D3_2L448___K_1k_.bin", 10), Library("DP2_0__96__Z____.bin", 10)});
    SelectLibrary({0, 1});
    // One Yes-to-all answer covers both files of this drop, so only a single question is asked and
    // both are queued.
    messages_.answers = {msgbox::MBX_ID_YES_ALL};
    panel().AddLibrarySelection();
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(
        messages_.asked[0].text,
        "D3_2L448___K_1k_ exits in the ZR415. Do you wish to add this file to the upload list?");
    EXPECT_EQ(messages_.asked[0].style & msgbox::MBX_YES_ALL_BUTTON, msgbox::MBX_YES_ALL_BUTTON);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"D3_2L448___K_1k_.bin", "DP2_0__96__Z____.bin"}));

    // The next drop asks again; No keeps the list unmarked, Yes marks it though nothing is
    // added a second time.
    EditUploads([](uploadlist::UploadList& l) { l.modified = false; });
    messages_.asked.clear();
    // The earlier Yes-to-all is not carried over, so each file is asked about again.
    messages_.answers = {msgbox::IDNO, msgbox::IDYES};
    panel().AddLibrarySelection();
    EXPECT_EQ(messages_.asked.size(), 2u);
    // Count stays 2 because both files are already queued.
    EXPECT_EQ(Uploads().Count(), 2u);
    EXPECT_TRUE(Uploads().modified);

    EditUploads([](uploadlist::UploadList& l) { l.modified = false; });
    messages_.asked.clear();
    messages_.answers = {msgbox::IDNO, msgbox::IDNO};
    panel().AddLibrarySelection();
    EXPECT_FALSE(Uploads().modified);
    // No asterisk in the title shows that the list's unmarked state reached the title.
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled]");
}

TEST_F(UploadListPanelTest, RemoveKeepsFiguresButtonsAndSelectionInStep) {
    Queue({Library("a.bin", 10), Library("b.bin", 20), Library("c.bin", 30)});
    // Upload is enabled by hand so that its later switching off can be seen.
    w_.upload->setEnabled(true);
    features_->documents().UpdateTitle();
    const std::string before = Title();

    // Nothing selected: nothing removed, title as it was, the first entry selected.
    w_.uploadBox->clearSelection();
    // Command 1004 with an empty selection removes nothing, keeps the title, and leaves the first
    // entry selected.
    features_->OnCommand(1004);
    EXPECT_EQ(BoxTexts().size(), 3u);
    EXPECT_EQ(Title(), before);
    ASSERT_EQ(w_.uploadBox->selectedItems().size(), 1);
    EXPECT_EQ(w_.uploadBox->selectedItems()[0]->text(), QStringLiteral("a.bin"));
    EXPECT_TRUE(w_.remove->isEnabled());  // the selection change enabled Remove

    // a.bin is still selected from the call above; c.bin is added to it.
    w_.uploadBox->item(0)->setSelected(true);
    w_.uploadBox->item(2)->setSelected(true);
    panel().RemoveSelected();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"b.bin"});
    // 20 bytes of b.bin plus 6 per entry gives 26, the same 6-byte overhead as 994 + 6 = 1000 in
    // the gauge test.
    EXPECT_EQ(Uploads().requiredBytes(), 26u);
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled*]");
    // The remaining item is selected again, which is what lets the next call remove it.
    EXPECT_TRUE(w_.uploadBox->item(0)->isSelected());

    // This call removes b.bin through that selection, emptying the list, so Remove and Upload both
    // switch off.
    panel().RemoveSelected();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Uploads().requiredBytes(), 0u);
    EXPECT_FALSE(w_.remove->isEnabled());
    EXPECT_FALSE(w_.upload->isEnabled());
}

TEST_F(UploadListPanelTest, LoadedBitstreamIsRequeuedFromTheIndexWhateverTheCase) {
    // The index holds the file with a lower-case name and an upper-case .BIN extension; the unit's
    // upper-case name still finds it.
    features_->library().Index().Append({files_.File("cd/d3_2l448___k_1k_.BIN")});
    SetUnitRows({UnitRow("D3_2L448___K_1k_"), UnitRow("NOT_IN_THE_INDEX")});
    w_.loadedList->selectAll();
    panel().AddLoadedSelection();
    // The box shows the unit's spelling with .bin while filePath keeps the index's path as stored;
    // the row missing from the index is skipped without a message.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"D3_2L448___K_1k_.bin"});
    EXPECT_EQ(std::string(Uploads().entries()[0].filePath), files_.File("cd/d3_2l448___k_1k_.BIN"));
    EXPECT_TRUE(w_.upload->isEnabled());
    EXPECT_TRUE(messages_.asked.empty());
}

// A file of 0 bytes never reaches the upload list, whichever way it comes: a drop from the
// library, a re-queue from the unit's list, or an entry of a list file.
TEST_F(UploadListPanelTest, EmptyFilesAreRefusedWhereverTheyAreQueued) {
    const auto refused = [](const std::string& name) {
        return name +
               " is empty (0 bytes) and cannot be sent to the ZR415. It was not added to the "
               "upload list.";
    };
    BitstreamEntry empty = Library("E5.1+2__P20C_400.bin", 0);
    // MakeBitstream writes a file of the given size under files_ and its returned path replaces
    // the /lib/ one, so the refusal is checked against a file that exists.
    catalogue::SetText(empty.filePath, MakeBitstream(files_.File("E5.1+2__P20C_400.bin"), 0));
    BitstreamEntry full = Library("DP2_0__96__Z____.bin", 10);
    catalogue::SetText(full.filePath, MakeBitstream(files_.File("DP2_0__96__Z____.bin"), 10));
    ModelOf(w_.libraryList).SetRows({empty, full});
    SelectLibrary({0, 1});
    panel().AddLibrarySelection();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].id, 1107u);
    EXPECT_EQ(messages_.asked[0].text, refused("E5.1+2__P20C_400.bin"));

    messages_.asked.clear();
    ::mkdir(files_.File("cd").c_str(), 0755);
    features_->library().Index().Append({MakeBitstream(files_.File("cd/D3_2L448___K_1k_.bin"), 0)});
    SetUnitRows({UnitRow("D3_2L448___K_1k_")});
    w_.loadedList->selectAll();
    // The re-queue finds the indexed file empty and refuses it; the box still holds only the entry
    // from the first part.
    panel().AddLoadedSelection();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text, refused("D3_2L448___K_1k_.bin"));

    // A list file holding an entry of 0 bytes (as an older save could write it).
    messages_.asked.clear();
    const std::string listFile = files_.File("with-empty.bsl");
    {
        // AppendFromListFile takes the empty entry, so the saved list file really contains it.
        uploadlist::UploadList written;
        written.AppendFromListFile(empty);
        written.AppendFromListFile(full);
        ASSERT_TRUE(uploadlist::SaveListFile(written, listFile, messages_).saved);
    }
    features_->uploadList().Change([](uploadlist::UploadList& l) { l.modified = false; });
    // The fake open dialog returns this path when FileOpen asks for a file.
    dialogs_.opens = {QString::fromStdString(listFile)};
    features_->documents().FileOpen();
    // After opening, DP2 appears once and the empty entry is refused with the same text as a drop.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text, refused("E5.1+2__P20C_400.bin"));
}

TEST_F(UploadListPanelTest, EnterAndCtrlAFollowTheFocus) {
    ModelOf(w_.libraryList).SetRows({Library("a.bin", 1), Library("b.bin", 1)});
    QApplication::setActiveWindow(window_.get());
    w_.loadedList->setFocus();
    features_->OnCommand(57642);  // the unit's list: Ctrl+A does nothing
    EXPECT_TRUE(w_.libraryList->SelectedRows().empty());
    w_.libraryList->setFocus();
    // With focus on the library list, the same command selects both of its rows.
    features_->OnCommand(57642);
    EXPECT_EQ(w_.libraryList->SelectedRows().size(), 2u);
    // The default action follows the focus too: it adds the library list's selection.
    features_->OnDefaultAction();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

// Grabs the widget afresh on each call, so the colour read is that of its current painting.
QColor PixelAt(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

// Whoever changes the upload list, the box, the gauge and the title follow without being told;
// the items that stay keep their selection.
TEST_F(UploadListPanelTest, BoxGaugeAndTitleFollowEveryChangeOfTheList) {
    Queue({Library("a.bin", 10), Library("b.bin", 20), Library("c.bin", 30)});
    w_.uploadBox->clearSelection();
    w_.uploadBox->item(2)->setSelected(true);
    // No memory figures yet, so the gauge shows the plain colour.
    EXPECT_EQ(PixelAt(w_.gauge, 5, w_.gauge->height() / 2), MemoryGauge::kPlain);

    EditUploads([](uploadlist::UploadList& l) {
        // Removing a.bin moves c.bin from row 2 to row 1; its selection must move with it.
        l.RemoveFirstUploaded();
        l.SetMemoryFigures(0, 10000);  // all used
        l.modified = true;
    });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"b.bin", "c.bin"}));
    ASSERT_EQ(w_.uploadBox->selectedItems().size(), 1);
    EXPECT_EQ(w_.uploadBox->selectedItems()[0]->text(), QStringLiteral("c.bin"));
    EXPECT_EQ(PixelAt(w_.gauge, 5, w_.gauge->height() / 2), MemoryGauge::kUsed);
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled*]");

    // Entries from anywhere, then new ones: the box ends as the list, in its order.
    EditUploads([](uploadlist::UploadList& l) {
        // Removes b.bin, now at index 0, and appends d.bin in the same edit.
        l.RemoveSelected({0});
        l.AppendFromListFile(Library("d.bin", 1));
    });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"c.bin", "d.bin"}));
    EditUploads([](uploadlist::UploadList& l) { l.Clear(); });
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(UploadListPanelTest, GaugePaintsTheBandsOfTheFigures) {
    const int h = w_.gauge->height() - 2;  // 118
    Queue({Library("a.bin", 994)});        // 1000 bytes required
    panel().RedrawGauge();
    EXPECT_EQ(PixelAt(w_.gauge, 5, h / 2), MemoryGauge::kPlain);  // no memory report yet

    EditUploads([](uploadlist::UploadList& l) {
        l.SetMemoryFigures(6000, 10000);
    });  // 40 % used, 10 % required
    panel().RedrawGauge();
    EXPECT_EQ(PixelAt(w_.gauge, 0, 0), QColor(Qt::black));
    EXPECT_EQ(PixelAt(w_.gauge, 5, h), MemoryGauge::kUsed);
    // The used band fills the bottom 40 %: with h 118, 40 * 118 / 100 = 47, so y 72 is still used
    // and y 71 already belongs to the required band.
    EXPECT_EQ(PixelAt(w_.gauge, 5, h - 40 * h / 100 + 1), MemoryGauge::kUsed);
    EXPECT_EQ(PixelAt(w_.gauge, 5, h - 40 * h / 100), MemoryGauge::kRequired);
    // Above the roughly 12 pixels of the required band, the rest up to the top is free.
    EXPECT_EQ(PixelAt(w_.gauge, 5, 1), MemoryGauge::kFree);

    QFrame free, used, required;
    free.resize(12, 12);
    used.resize(12, 12);
    required.resize(12, 12);
    // The swatches get the band colours with the same black edge as the gauge, which is what the
    // corner pixel of the required swatch shows.
    MemoryGauge::ColourSwatches(&free, &used, &required);
    EXPECT_EQ(PixelAt(&used, 5, 5), MemoryGauge::kUsed);
    EXPECT_EQ(PixelAt(&required, 0, 0), QColor(Qt::black));
}

// Drags: events reach the tracker as they would from the desktop, in window coordinates.
class DragTest : public UploadListPanelTest {
protected:
    void SetUp() override {
        UploadListPanelTest::SetUp();
        ModelOf(w_.libraryList).SetRows({Library("a.bin", 1), Library("b.bin", 1)});
        SelectLibrary({0, 1});
    }
    // Positions are in window coordinates and the event goes to the window; a move reports the
    // left button held, other events the button passed in.
    void Send(QEvent::Type type, QPoint windowPos, Qt::MouseButton button = Qt::NoButton) {
        const QPoint global = window_->mapToGlobal(windowPos);
        Qt::MouseButtons held =
            type == QEvent::MouseMove ? Qt::LeftButton : Qt::MouseButtons(button);
        QMouseEvent e(type, windowPos, windowPos, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &e);
    }
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &e);
    }
    // Starts a drag on row 0 and lets `user` act inside the tracker.
    void Drag(const std::function<void()>& user) {
        QWidget* vp = w_.libraryList->viewport();
        const QRect item = w_.libraryList->visualRect(ModelOf(w_.libraryList).index(0, 0));
        const QPoint press = item.center();
        // start_ keeps the press in window coordinates, so cases can release exactly where the
        // drag began.
        start_ = vp->mapTo(window_.get(), press);
        // The zero-delay timer runs user once OnBeginDrag is processing events, so its events
        // reach a tracker that is already active.
        QTimer::singleShot(0, window_.get(), user);
        panel().OnBeginDrag(w_.libraryList, press, press, 0);
    }
    // Centre of the upload box's viewport, mapped into window coordinates, so a drop there lands
    // on the box.
    QPoint InBox() const {
        return w_.uploadBox->viewport()->mapTo(window_.get(),
                                               w_.uploadBox->viewport()->rect().center());
    }
    QPoint start_;
};

TEST_F(DragTest, DropOnTheUploadListAddsTheSelection) {
    Drag([&] {
        Send(QEvent::MouseMove, InBox());
        Send(QEvent::MouseButtonRelease, InBox(), Qt::LeftButton);
    });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled*]");
}

// The whole path from the list's own mouse handling: press on a selected row, move past the
// drag distance, release over the upload list. The other selected row goes along.
TEST_F(DragTest, MouseDragFromTheLibraryListReachesTheUploadList) {
    QWidget* vp = w_.libraryList->viewport();
    const QPoint press = w_.libraryList->visualRect(ModelOf(w_.libraryList).index(1, 0)).center();
    QTimer user;  // moves and releases once the drag is being tracked
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* tracker = window_->findChild<DragTracker*>();
        // Polls every 10 ms until the tracker exists and is shown, since the list starts the drag
        // only after enough movement.
        if (!tracker || !tracker->isVisible()) return;
        user.stop();
        Send(QEvent::MouseMove, InBox());
        Send(QEvent::MouseButtonRelease, InBox(), Qt::LeftButton);
    });
    user.start(10);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(vp, press + QPoint(0, 20));  // the list notices a drag ...
    QTest::mouseMove(vp, press + QPoint(0, 30));  // ... and starts it
    QApplication::processEvents();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(DragTest, CancelledUnmovedOrMisplacedDropsAddNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"escape",
         [&] {
             Send(QEvent::MouseMove, InBox());
             Key(Qt::Key_Escape);
         }},
        {"right button",
         [&] {
             Send(QEvent::MouseMove, InBox());
             Send(QEvent::MouseButtonPress, InBox(), Qt::RightButton);
         }},
        {"not moved", [&] { Send(QEvent::MouseButtonRelease, start_, Qt::LeftButton); }},
        {"outside the list box",
         [&] {
             Send(QEvent::MouseMove, QPoint(850, 650));
             Send(QEvent::MouseButtonRelease, QPoint(850, 650), Qt::LeftButton);
         }},
    };
    // Each case starts a new drag, and the box must still be empty after every one.
    for (const auto& [name, user] : cases) {
        Drag(user);
        EXPECT_TRUE(BoxTexts().empty()) << name;
    }
}

TEST_F(DragTest, DragRectangleIsCentredOnTheCursorAndStartsOnlyInside) {
    QRect seen;
    Drag([&] {
        auto* tracker = window_->findChild<DragTracker*>();
        ASSERT_NE(tracker, nullptr);
        seen = tracker->Rect();
        Key(Qt::Key_Escape);
    });
    const int width = w_.libraryList->columnWidth(0);
    // The expected width is the column width rounded down to even, e.g. 151 gives 150, as for a
    // rectangle that reaches half the width to each side of the cursor.
    EXPECT_EQ(seen.width(), width / 2 * 2);
    EXPECT_EQ(seen.left() + seen.width() / 2, start_.x());
    // The rectangle is two item heights tall.
    EXPECT_EQ(seen.height(),
              2 * w_.libraryList->visualRect(ModelOf(w_.libraryList).index(0, 0)).height());

    // A press left of the rectangle (the cursor moved far right since) ends the drag at once.
    const QRect item = w_.libraryList->visualRect(ModelOf(w_.libraryList).index(0, 0));
    panel().OnBeginDrag(w_.libraryList, QPoint(item.left() + 1, item.center().y()),
                        QPoint(item.left() + width + 50, item.center().y()), 0);
    EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace zr415::gui::test
