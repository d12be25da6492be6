#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::catalogue {

struct SortKey {
    int column = 0;
    bool descending = false;
};

// 1 when `a` must come after `b` under `key`, else 0; never negative. Ascending: 1 when a is
// greater. Descending: 1 when a is not greater.
int CompareRows(const BitstreamEntry& a, const BitstreamEntry& b, SortKey key);

// Merge sort in which, at every merge, the earlier of two rows stays first unless
// `laterFirst(earlier, later)` is true. Unlike std::stable_sort it needs no strict ordering,
// which the descending rule ("not greater") is not.
template <typename Row, typename LaterFirst>
void MergeSortRows(std::vector<Row>& rows, LaterFirst laterFirst) {
    const std::size_t n = rows.size();
    if (n < 2) return;
    std::vector<Row> buffer(n);
    std::vector<Row>* from = &rows;
    std::vector<Row>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                (*to)[k++] = laterFirst((*from)[i], (*from)[j]) ? std::move((*from)[j++])
                                                                : std::move((*from)[i++]);
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < hi) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &rows) rows = std::move(*from);
}

// The order that sorting `rows` under `key` gives, as positions in `rows`: the same result as
// MergeSortRows with CompareRows, computed on keys taken out of the records once.
std::vector<std::size_t> SortOrder(const std::vector<const BitstreamEntry*>& rows, SortKey key);

// Sorts rows that yield their record through `entryOf(row)`.
template <typename Row, typename EntryOf>
void SortRowsBy(std::vector<Row>& rows, SortKey key, EntryOf entryOf) {
    std::vector<const BitstreamEntry*> entries;
    entries.reserve(rows.size());
    for (const auto& r : rows) entries.push_back(&entryOf(r));
    const std::vector<std::size_t> order = SortOrder(entries, key);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

void SortRows(std::vector<const BitstreamEntry*>& rows, SortKey key);

// The one direction flag shared by both lists and all columns: every header click sorts in
// the current direction and then flips it.
class SortState {
public:
    SortKey OnColumnClick(int column) {
        SortKey key{column, !ascending_};
        ascending_ = !ascending_;
        return key;
    }
    bool ascending() const { return ascending_; }

private:
    bool ascending_ = true;
};

// True when one of the unit's names equals the first 16 bytes of `name` (all of it when
// shorter), ignoring case.
bool IsOnUnit(const std::vector<std::string>& unitNames, std::string_view name);

}  // namespace zr415::catalogue
