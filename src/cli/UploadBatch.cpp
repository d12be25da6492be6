/*
 * Builds the set of bitstreams an upload will send from the command-line operands, then checks
 * that set on its own and later against a refreshed unit snapshot. GatherUploadBatch sends
 * list-file operands through AddListFile and checks every other operand as one bitstream file. It
 * collects items, problems and warnings in one UploadBatch and keeps going past each problem, so
 * the user sees all of them at once. It then compares name stems across all items and sums their
 * stored cost. CheckAgainstUnit turns the findings of session::CheckUpload into the same kind of
 * messages.
 */
#include "UploadBatch.h"

#include <cctype>
#include <map>

#include "CliListFile.h"
#include "CliPlural.h"
#include "core/catalogue/BitstreamEntry.h"
#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/NameStem.h"
#include "core/io/PathNames.h"
#include "core/session/UnitSession.h"
#include "core/uploadlist/BitstreamFileCheck.h"
#include "core/uploadlist/DocumentNames.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::cli {
namespace {

void AddListFile(const std::string& path, UploadBatch& batch) {
    uploadlist::UploadList list;
    std::string why;
    uploadlist::ListFileReadInfo info;
    // A list that cannot be read adds one problem and no items.
    if (!ReadListFileFor(list, path, &why, &info)) {
        batch.problems.push_back(path + ": " + why);
        return;
    }
    // What the file holds is sent, but never as if it were the whole list.
    if (info.Truncated()) batch.warnings.push_back(path + ": " + TruncationNote(info));
    // A readable list with no entries is a problem, and nothing from it is added.
    if (list.Empty()) {
        batch.problems.push_back(path + ": holds no bitstreams");
        return;
    }
    for (const auto& e : list.entries()) {
        const std::string name(catalogue::TextOf(e.fileName));
        const std::string where = path + ": " + name;
        // An entry that fails a check is still added as an item, so the stem check and the byte
        // total see it, and the problem alone keeps RunUpload from sending the batch.
        if (e.fileSize == 0) {
            batch.problems.push_back(where + ": is empty (0 bytes)");
        } else if (!catalogue::IsBitstreamFileName(name)) {
            batch.problems.push_back(where + ": is not a bitstream file name");
        }
        UploadItem item;
        item.name = name;
        // A list entry points at its data by the container path and the offset within it.
        item.path = std::string(catalogue::TextOf(e.containerPath));
        item.size = e.fileSize;
        item.offset = e.dataOffset;
        batch.items.push_back(std::move(item));
    }
}

}  // namespace

UploadBatch GatherUploadBatch(const std::vector<std::string>& operands) {
    UploadBatch batch;
    for (const std::string& path : operands) {
        // List files are told apart by extension alone, and their contents are not looked at here.
        if (uploadlist::HasListExtension(path)) {
            AddListFile(path, batch);
            continue;
        }
        // CheckBitstreamFile supplies the size, device and inode that are kept with the item.
        const uploadlist::FileCheck c = uploadlist::CheckBitstreamFile(path);
        if (!c.ok()) {
            batch.problems.push_back(path + ": " + c.reason);
            continue;
        }
        UploadItem item;
        item.name = io::FileNamePart(path);
        item.path = path;
        item.size = c.size;
        item.device = c.device;
        item.inode = c.inode;
        batch.items.push_back(std::move(item));
    }
    // The unit keeps bitstreams by name stem, so two of one stem would leave it holding one name
    // twice.
    std::map<std::string, const UploadItem*> byStem;
    for (const UploadItem& item : batch.items) {
        // emplace keeps the first item for each stem key. A later item with the same key is not
        // added, and at points to the first item so the message can name both. The pointers into
        // batch.items stay valid because the vector is not grown while the map is in use.
        const auto [at, added] = byStem.emplace(catalogue::StemKey(item.name), &item);
        // Items with a nonzero offset, which are list entries, add their entry name after the
        // path, because the path names only the list.
        if (!added)
            batch.problems.push_back(item.path + (item.offset ? ": " + item.name : std::string()) +
                                     ": has the name stem " +
                                     std::string(catalogue::NameStem(item.name)) + " of " +
                                     at->second->name + ", also in this upload");
    }
    for (const UploadItem& item : batch.items)
        batch.requiredBytes += uploadlist::StoredCost(item.size);
    return batch;
}

std::vector<std::string> CheckAgainstUnit(const UploadBatch& batch,
                                          const unit::UnitSnapshot& unit) {
    std::vector<std::string> problems;
    // The findings refer to items by their index in batch.items.
    const session::UploadFindings f = session::CheckUpload(unit, batch.items);
    for (const auto& [index, onUnit] : f.alreadyOnUnit)
        problems.push_back(batch.items[index].name + ": is already on the ZR415 (as " + onUnit +
                           ")");
    if (f.notEnoughMemory)
        problems.push_back("the files need " + Counted(f.requiredBytes, "byte") +
                           " but the ZR415 has " + Counted(f.freeBytes, "byte") + " free");
    // This message gives the limit, the unit's current count and the number of files in the batch.
    if (f.streamLimitPassed)
        problems.push_back("the ZR415 holds at most " + Counted(unit.streamLimit, "bitstream") +
                           " and has " + std::to_string(unit.names.size()) + "; " +
                           Counted(batch.items.size(), "file") + " more would pass that");
    return problems;
}

}  // namespace zr415::cli
