#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"
#include "core/catalogue/RowSort.h"

namespace zr415::gui {

// The rows of a bitstream list (the library folder or the unit's bitstreams): eight columns,
// texts made from each row's record when a cell is drawn, so a folder of many thousand
// bitstreams costs one record per row and nothing per cell.
class BitstreamListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;

    explicit BitstreamListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;

    // Replaces all rows; column 0 shows each record's fileName.
    void SetRows(std::vector<catalogue::BitstreamEntry> entries);
    void Clear();

    const catalogue::BitstreamEntry& Entry(int row) const { return entries_[order_[row]]; }
    // Column 0 text of `row`.
    std::string Name(int row) const;
    std::vector<std::string> Names() const;

    // Reorders the rows by the core's stable row sort; selections follow their rows.
    void Sort(catalogue::SortKey key);

private:
    std::vector<catalogue::BitstreamEntry> entries_;
    std::vector<std::uint32_t> order_;  // row -> record
};

}  // namespace zr415::gui
