/*
 * Looks up generated string resources by id and fills their place holders. On first use, the
 * null-ended table is copied once into a static vector sorted by id, and each lookup is a binary
 * search over that vector.
 */
#include "core/res/StringTable.h"

#include <algorithm>
#include <vector>

namespace zr415::res {
namespace {

const std::vector<StringResource>& SortedTable() {
    static const std::vector<StringResource> table = [] {
        std::vector<StringResource> v;
        for (const StringResource* p = kStringResources; p->text != nullptr; ++p) v.push_back(*p);
        // The sort is stable, so duplicate ids keep table order, and lower_bound returns the first
        // of them.
        std::stable_sort(v.begin(), v.end(), [](const StringResource& a, const StringResource& b) {
            return a.id < b.id;
        });
        return v;
    }();
    return table;
}

const StringResource* Find(std::uint32_t id) {
    const auto& t = SortedTable();
    auto it = std::lower_bound(t.begin(), t.end(), id,
                               [](const StringResource& r, std::uint32_t v) { return r.id < v; });
    // The pointer points into the static vector and stays valid for the rest of the run.
    return (it != t.end() && it->id == id) ? &*it : nullptr;
}

}  // namespace

std::string Text(std::uint32_t id) {
    const StringResource* r = Find(id);
    return r ? std::string(r->text) : std::string();
}

std::string Text(std::uint32_t id, const std::vector<std::string>& inserts) {
    return FillInserts(Text(id), inserts);
}

bool HasString(std::uint32_t id) { return Find(id) != nullptr; }

std::string FillInserts(const std::string& text, const std::vector<std::string>& inserts) {
    std::string out;
    out.reserve(text.size());
    std::size_t numbers = 0;  // the "%d" place holders met so far
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        std::size_t n = 0;
        // "%0", "%%" and a trailing '%' take no insert and are copied as they are.
        if (text[i] == '%' && next >= '1' && next <= '9') n = static_cast<std::size_t>(next - '0');
        // Every "%d" advances the count, even one left unfilled. With {"a","b"}, "%2 of %d"
        // becomes "b of a".
        if (text[i] == '%' && next == 'd') n = ++numbers;
        if (n >= 1 && n <= inserts.size()) {
            out += inserts[n - 1];
            // Skips the digit or 'd'. The insert is appended and never scanned again.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace zr415::res
