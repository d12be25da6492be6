/*
 * A table model over bitstream entries. entries_ keeps the records as given, and order_ lists, for
 * each displayed row, a record index, so Sort rearranges only order_. Column 0 shows the file
 * name, and the other columns come from BitstreamRow's texts, one position lower. SetRows resets
 * the model with rows in record order. Sort reorders inside layout-change signals and moves
 * persistent indexes to the new rows, so views keep selections and the current item on the same
 * records.
 */
#include "gui/widgets/BitstreamListModel.h"

#include <numeric>

#include "core/catalogue/BitstreamRow.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::gui {

namespace {

// Headings by column; "Data Rate" comes before "Bit Depth".
constexpr std::uint32_t kHeadings[BitstreamListModel::kColumns] = {
    res::sid::kHeadingFileName, res::sid::kHeadingFormat,   res::sid::kHeadingConfig,
    res::sid::kHeadingDataRate, res::sid::kHeadingBitDepth, res::sid::kHeadingHzPerChannel,
    res::sid::kHeadingVideo,    res::sid::kHeadingDbfs};

}  // namespace

BitstreamListModel::BitstreamListModel(QObject* parent) : QAbstractTableModel(parent) {}

int BitstreamListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no valid parent has children.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int BitstreamListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant BitstreamListModel::data(const QModelIndex& index, int role) const {
    // Only display text is supplied; other roles and rows outside order_ get an empty value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    if (index.column() == 0) return QString::fromStdString(Name(index.row()));
    const catalogue::BitstreamRowTexts texts = catalogue::BitstreamRow(Entry(index.row()));
    // BitstreamRow's texts begin at the Format column, so for example column 3, Data Rate, reads
    // texts[2].
    return QString::fromStdString(texts[static_cast<std::size_t>(index.column() - 1)]);
}

QVariant BitstreamListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(res::Text(kHeadings[section]));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags BitstreamListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Rows can be dragged to the upload list.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// Drags only copy; rows never leave this model by a drag.
Qt::DropActions BitstreamListModel::supportedDragActions() const { return Qt::CopyAction; }

void BitstreamListModel::SetRows(std::vector<catalogue::BitstreamEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    order_.resize(entries_.size());
    // Identity order, so row r shows record r until the first Sort.
    std::iota(order_.begin(), order_.end(), 0u);
    endResetModel();
}

void BitstreamListModel::Clear() { SetRows({}); }

std::string BitstreamListModel::Name(int row) const {
    return std::string(catalogue::TextOf(Entry(row).fileName));
}

std::vector<std::string> BitstreamListModel::Names() const {
    std::vector<std::string> names;
    names.reserve(order_.size());
    for (int r = 0; r < rowCount(); ++r) names.push_back(Name(r));
    return names;
}

void BitstreamListModel::Sort(catalogue::SortKey key) {
    // With fewer than two rows there is nothing to reorder, and no layout signals are sent.
    if (order_.size() < 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The old row-to-record mapping is kept so persistent indexes can be relocated afterwards.
    const std::vector<std::uint32_t> before = order_;
    catalogue::SortRowsBy(order_, key,
                          [this](std::uint32_t record) -> const catalogue::BitstreamEntry& {
                              return entries_[record];
                          });
    std::vector<int> rowOf(order_.size());
    // rowOf inverts the new order. With order_ {2,0,1}, rowOf is {1,2,0}, so an index on old row 0
    // (record 0 under an identity order) moves to row 1.
    for (std::size_t r = 0; r < order_.size(); ++r) rowOf[order_[r]] = static_cast<int>(r);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& i : persistent) {
        moved.append(index(rowOf[before[static_cast<std::size_t>(i.row())]], i.column()));
    }
    // This must come between layoutAboutToBeChanged and layoutChanged, so that attached views
    // carry their selections and current item across the sort.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace zr415::gui
