#include <QHeaderView>
#include <QItemSelectionModel>

#include "FeatureFixture.h"
#include "core/settings/AppSettings.h"
#include "gui/catalogue/ColumnWidths.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/FontUnits.h"

namespace zr415::gui::test {
namespace {

catalogue::BitstreamEntry Row(const char* name, int dataRate, int levelDb = 0) {
    catalogue::BitstreamEntry e{};
    catalogue::SetText(e.fileName, name);
    e.dataRate = dataRate;
    e.levelDb = levelDb;
    return e;
}

std::vector<std::string> Column0(BitstreamListModel& m) { return m.Names(); }

class BitstreamListTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        Build();
    }
    void Click(BitstreamListView* list, int column) { emit list->header()->sectionClicked(column); }
};

TEST_F(BitstreamListTest, OneDirectionFlagForBothListsAndEveryColumn) {
    auto& library = ModelOf(w_.libraryList);
    auto& loaded = ModelOf(w_.loadedList);
    library.SetRows({Row("b", 448), Row("a", 0), Row("c", 96)});
    loaded.SetRows({Row("x", 0, -999), Row("y", 0, -6), Row("z", 0, -20)});

    Click(w_.libraryList, 3);  // ascending: no data rate first
    EXPECT_EQ(Column0(library), (std::vector<std::string>{"a", "c", "b"}));
    Click(w_.loadedList, 7);  // the next click sorts descending, in the other list too
    EXPECT_EQ(Column0(loaded), (std::vector<std::string>{"y", "z", "x"}));
    Click(w_.libraryList, 3);
    EXPECT_EQ(Column0(library), (std::vector<std::string>{"a", "c", "b"}));  // ascending again
    Click(w_.libraryList, 3);
    EXPECT_EQ(Column0(library), (std::vector<std::string>{"b", "c", "a"}));

    // A click on an empty list sorts nothing but still flips the direction: the next click then
    // sorts descending, where it would have sorted ascending.
    loaded.Clear();
    Click(w_.loadedList, 0);
    Click(w_.libraryList, 3);
    EXPECT_EQ(Column0(library), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(BitstreamListTest, UnitRowsSortByTheirNames) {
    auto& loaded = ModelOf(w_.loadedList);
    loaded.SetRows({Row("DP2_0__96__Z____", 0), Row("D3_2L448___K_1k_", 0)});
    Click(w_.loadedList, 0);
    EXPECT_EQ(Column0(loaded), (std::vector<std::string>{"D3_2L448___K_1k_", "DP2_0__96__Z____"}));
}

TEST_F(BitstreamListTest, SelectionStaysOnItsRowsThroughASort) {
    auto& library = ModelOf(w_.libraryList);
    library.SetRows({Row("b", 2), Row("a", 1), Row("c", 3), Row("d", 0)});
    auto* sel = w_.libraryList->selectionModel();
    sel->select(library.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(library.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(w_.libraryList, 3);
    std::vector<std::string> selected;
    for (int r : w_.libraryList->SelectedRows()) selected.push_back(library.Name(r));
    EXPECT_EQ(selected, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Column0(library), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST_F(BitstreamListTest, ColumnWidthsComeFromTheSettingsAndGoBackOnShutdown) {
    {
        settings::AppSettings s;
        s.Load();  // the first run writes the settings key
        s.WriteColumnWidth(2, 7, 77);
    }
    features_->Start();
    // Stored widths are pixels of the 8-point font the defaults are measured in, shown scaled
    // to the list's font.
    const int baseX = FontUnits(w_.libraryList->font()).baseUnitX();
    auto shown = [&](int stored) {
        return FontUnits::MulDiv(stored, baseX, kStoredWidthBaseUnitX);
    };
    EXPECT_EQ(w_.libraryList->columnWidth(0), shown(134));  // the default
    EXPECT_EQ(w_.libraryList->columnWidth(7), shown(75));
    EXPECT_EQ(w_.loadedList->columnWidth(7), shown(77));
    w_.libraryList->setColumnWidth(3, shown(120));
    features_->Shutdown();
    settings::AppSettings s;
    EXPECT_EQ(s.ReadColumnWidth(1, 3), 120);
    // Columns nobody resized keep their stored values exactly, run after run.
    EXPECT_EQ(s.ReadColumnWidth(2, 7), 77);
    EXPECT_EQ(s.ReadColumnWidth(2, 0), 134);
    EXPECT_EQ(s.ReadColumnWidth(1, 7), 75);
}

TEST_F(BitstreamListTest, HundredThousandRowsFillSortAndShow) {
    std::vector<catalogue::BitstreamEntry> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        rows.push_back(Row(("n" + std::to_string(i)).c_str(), (i * 7919) % 100000));
    }
    auto& library = ModelOf(w_.libraryList);
    library.SetRows(std::move(rows));
    Click(w_.libraryList, 3);
    EXPECT_EQ(library.rowCount(), 100000);
    EXPECT_EQ(library.Entry(0).dataRate, 0);
    EXPECT_EQ(library.Entry(99999).dataRate, 99999);
    // Cells are made when shown: the visible ones answer with the row's texts.
    EXPECT_EQ(library.data(library.index(0, 0)).toString(), QStringLiteral("n0"));
    EXPECT_EQ(library.data(library.index(0, 3)).toString(), QString());
    w_.libraryList->scrollToBottom();
    QApplication::processEvents();
}

}  // namespace
}  // namespace zr415::gui::test
