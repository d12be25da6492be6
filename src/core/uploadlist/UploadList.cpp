/*
 * Keeps the upload queue and its running byte cost in step. Every addition goes through Append and
 * every removal subtracts EntryCost, so requiredBytes_ always equals the sum over entries_.
 * Library additions check memory and stream limits before each item and may ask the user through
 * the hook; adding from the unit's names skips both checks. Positions handed to RemoveSelected and
 * Relocate are indexes into entries_ as the list box shows them.
 */
#include "core/uploadlist/UploadList.h"

#include <strings.h>

#include <algorithm>

#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/RowSort.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/UnitRefresh.h"
#include "core/uploadlist/BitstreamFileCheck.h"

namespace zr415::uploadlist {

using catalogue::TextOf;
namespace mb = msgbox;

namespace {

// kFileSizeTooLarge marks an entry whose size did not fit; the message uses id 0, as a composed
// text.
bool RefuseTooLarge(const BitstreamEntry& e, mb::MessageHook& hook) {
    if (e.fileSize != catalogue::kFileSizeTooLarge) return false;
    hook.DoMessageBox(0, res::Text(res::sid::kListFileTooLarge, {std::string(TextOf(e.fileName))}),
                      mb::MB_OK);
    return true;
}

// A file of 0 bytes would leave the unit waiting for data that never comes; it is refused
// before it is queued, with a message naming it.
bool RefuseEmpty(const BitstreamEntry& e, mb::MessageHook& hook) {
    // Only entries read straight from their own file (data offset 0) that have a path are checked
    // on disk; entries held inside a list file pass.
    if (e.dataOffset != 0 || TextOf(e.filePath).empty()) return false;
    if (CheckBitstreamFile(std::string(TextOf(e.filePath))).problem != FileProblem::Empty)
        return false;
    // Unlike the other messages here, this one passes its string id as the message id.
    hook.DoMessageBox(res::sid::kEmptyFileRefused,
                      res::Text(res::sid::kEmptyFileRefused, {std::string(TextOf(e.fileName))}),
                      mb::MB_OK | mb::MB_ICONEXCLAMATION);
    return true;
}

}  // namespace

void UploadList::SetMemoryFigures(std::uint32_t free, std::uint32_t total) {
    freeBytes = free;
    totalBytes = total;
    // e.g. free 250, total 1000 gives 100 - 25 = 75.
    usedPercent = unit::UsedPercent(free, total);
}

std::size_t UploadList::AddLibrarySelection(const std::vector<const BitstreamEntry*>& selected,
                                            const std::vector<std::string>& loadedNames,
                                            mb::MessageHook& hook) {
    // Counted by size difference, since AddOne may return a yes-like answer without appending an
    // entry that is already queued.
    const std::size_t before = entries_.size();
    bool yesToAll = false;
    for (const BitstreamEntry* item : selected) {
        // Memory check before each item, with freeBytes 0 switching it off: free 1000, required
        // 600, a 400-byte item costs 406, and 1006 > 1000 stops the whole selection.
        if (freeBytes != 0 && requiredBytes_ + EntryCost(*item) > freeBytes) {
            hook.DoMessageBox(0, res::Text(res::sid::kListNoMemoryToAdd), mb::MB_OK);
            break;
        }
        // The new item counts as one more stream: with a limit of 10 and 7 on the unit, the third
        // queued item makes 7 + 2 + 1 = 10, still allowed; a fourth stops.
        if (streamLimit != 0 && loadedNames.size() + entries_.size() + 1 > streamLimit) {
            hook.DoMessageBox(
                0, res::Text(res::sid::kListStreamLimitToAdd, {std::to_string(streamLimit)}),
                mb::MB_OK);
            break;
        }
        // A too-large item answers IDCANCEL and so ends the loop; an empty one answers IDNO and is
        // only skipped. Any answer but IDNO marks the list modified, and Yes to all silences later
        // questions.
        const int answer = AddOne(*item, yesToAll, loadedNames, hook);
        if (answer == mb::IDCANCEL) break;
        if (answer != mb::IDNO) modified = true;
        if (answer == mb::MBX_ID_YES_ALL) yesToAll = true;
    }
    return entries_.size() - before;
}

int UploadList::AddOne(const BitstreamEntry& item, bool skipQuestion,
                       const std::vector<std::string>& loadedNames, mb::MessageHook& hook) {
    if (RefuseTooLarge(item, hook)) return mb::IDCANCEL;
    if (RefuseEmpty(item, hook)) return mb::IDNO;
    const std::string_view fileName = TextOf(item.fileName);
    int answer = mb::IDOK;
    if (!skipQuestion && catalogue::IsOnUnit(loadedNames, fileName)) {
        // The question names at most the first 16 characters of the file name.
        const std::string stem(fileName.substr(0, std::min<std::size_t>(fileName.size(), 16)));
        answer = hook.DoMessageBox(0, res::Text(res::sid::kListAlreadyOnUnit, {stem}),
                                   mb::MB_YESNOCANCEL | mb::MBX_YES_ALL_BUTTON);
        if (answer == mb::IDNO || answer == mb::IDCANCEL) return answer;
    }
    // The duplicate check comes after the question, so a name already queued is asked about yet
    // not added twice.
    if (!AlreadyQueued(fileName)) Append(item);
    return answer;
}

std::size_t UploadList::AddLoadedSelection(const std::vector<std::string>& selectedNames,
                                           const catalogue::LibraryIndex& index,
                                           mb::MessageHook& hook) {
    std::size_t added = 0;
    for (const auto& unitName : selectedNames) {
        // The unit's names carry no extension; the library file is looked up as the name plus
        // ".bin".
        const std::string fileName = unitName + ".bin";
        auto record = index.FindByFileName(fileName);
        if (!record || AlreadyQueued(fileName)) continue;
        BitstreamEntry e{};
        // A name or path that SetText reports as failing skips this name without a message.
        if (!catalogue::SetText(e.fileName, fileName) ||
            !catalogue::SetText(e.filePath, record->fullPath))
            continue;
        // Fills the entry's remaining fields from its file name before the size checks use them.
        catalogue::DecodeBitstreamName(e.fileName, e);
        if (RefuseTooLarge(e, hook) || RefuseEmpty(e, hook)) continue;
        Append(e);
        modified = true;
        ++added;
    }
    return added;
}

bool UploadList::RemoveSelected(std::vector<std::size_t> positions) {
    // Sorting and dropping duplicates lets each position be erased once; erasing from the back
    // keeps smaller positions valid: {3, 1, 3} becomes {1, 3}, then 3 is erased before 1.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    bool removed = false;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        // Positions past the end are ignored.
        if (*it >= entries_.size()) continue;
        requiredBytes_ -= EntryCost(entries_[*it]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
        modified = true;
        removed = true;
    }
    return removed;
}

void UploadList::RemoveFirstUploaded() {
    if (entries_.empty()) return;
    // The cost is taken before the erase, while the front entry still exists.
    requiredBytes_ -= EntryCost(entries_.front());
    entries_.erase(entries_.begin());
}

void UploadList::AppendFromListFile(const BitstreamEntry& entry) { Append(entry); }

void UploadList::Clear() {
    entries_.clear();
    requiredBytes_ = 0;
}

void UploadList::Relocate(std::size_t position, std::uint32_t dataOffset,
                          const std::string& containerPath) {
    // A path that leaves no byte for its terminator is refused and the entry stays unchanged.
    if (position >= entries_.size() ||
        containerPath.size() >= sizeof(BitstreamEntry::containerPath))
        return;
    BitstreamEntry& e = entries_[position];
    catalogue::SetText(e.containerPath, containerPath);
    e.dataOffset = dataOffset;
}

bool UploadList::AlreadyQueued(std::string_view fileName) const {
    for (const auto& e : entries_) {
        std::string_view text = TextOf(e.fileName);
        // Matches when the queued name begins with `fileName`, ignoring case: "TOP.BIN" counts as
        // "top.bin" already queued.
        if (text.size() >= fileName.size() &&
            ::strncasecmp(text.data(), fileName.data(), fileName.size()) == 0)
            return true;
    }
    return false;
}

void UploadList::Append(const BitstreamEntry& entry) {
    entries_.push_back(entry);
    // Keeps requiredBytes_ equal to the sum of EntryCost over the entries.
    requiredBytes_ += EntryCost(entry);
}

}  // namespace zr415::uploadlist
