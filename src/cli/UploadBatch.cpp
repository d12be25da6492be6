#include "UploadBatch.h"

#include <cctype>
#include <map>

#include "CliListFile.h"
#include "CliPlural.h"
#include "core/catalogue/BitstreamEntry.h"
#include "core/catalogue/NameDecoder.h"
#include "core/uploadlist/BitstreamFileCheck.h"
#include "core/uploadlist/DocumentNames.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::cli {
namespace {

constexpr std::size_t kNameStemLength = 16;

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void AddListFile(const std::string& path, UploadBatch& batch) {
    uploadlist::UploadList list;
    std::string why;
    uploadlist::ListFileReadInfo info;
    if (!ReadListFileFor(list, path, &why, &info)) {
        batch.problems.push_back(path + ": " + why);
        return;
    }
    // What the file holds is sent, but never as if it were the whole list.
    if (info.Truncated()) batch.warnings.push_back(path + ": " + TruncationNote(info));
    if (list.Empty()) {
        batch.problems.push_back(path + ": holds no bitstreams");
        return;
    }
    for (const auto& e : list.entries()) {
        const std::string name(catalogue::TextOf(e.fileName));
        const std::string where = path + ": " + name;
        if (e.fileSize == 0) {
            batch.problems.push_back(where + ": is empty (0 bytes)");
        } else if (!catalogue::IsBitstreamFileName(name)) {
            batch.problems.push_back(where + ": is not a bitstream file name");
        }
        batch.items.push_back(
            {std::string(catalogue::TextOf(e.containerPath)), name, e.fileSize, e.dataOffset});
    }
}

}  // namespace

std::string NameStem(const std::string& fileName) { return fileName.substr(0, kNameStemLength); }

UploadBatch GatherUploadBatch(const std::vector<std::string>& operands) {
    UploadBatch batch;
    for (const std::string& path : operands) {
        if (uploadlist::HasListExtension(path)) {
            AddListFile(path, batch);
            continue;
        }
        const uploadlist::FileCheck c = uploadlist::CheckBitstreamFile(path);
        if (!c.ok()) {
            batch.problems.push_back(path + ": " + c.reason);
            continue;
        }
        batch.items.push_back({path, uploadlist::FileNamePart(path), c.size, 0});
    }
    // The unit keeps bitstreams by name stem, so two of one stem would leave it holding one name
    // twice.
    std::map<std::string, const UploadItem*> byStem;
    for (const UploadItem& item : batch.items) {
        const auto [at, added] = byStem.emplace(Lower(NameStem(item.name)), &item);
        if (!added)
            batch.problems.push_back(item.path + (item.offset ? ": " + item.name : std::string()) +
                                     ": has the name stem " + NameStem(item.name) + " of " +
                                     at->second->name + ", also in this upload");
    }
    for (const UploadItem& item : batch.items)
        batch.requiredBytes += uploadlist::StoredCost(item.size);
    return batch;
}

std::vector<std::string> CheckAgainstUnit(const UploadBatch& batch,
                                          const unit::UnitSnapshot& unit) {
    std::vector<std::string> problems;
    std::map<std::string, std::string> onUnit;
    for (const std::string& n : unit.names) onUnit.emplace(Lower(n), n);
    for (const UploadItem& item : batch.items) {
        const auto found = onUnit.find(Lower(NameStem(item.name)));
        if (found != onUnit.end())
            problems.push_back(item.name + ": is already on the ZR415 (as " + found->second + ")");
    }
    if (batch.requiredBytes > unit.freeBytes)
        problems.push_back("the files need " + Counted(batch.requiredBytes, "byte") +
                           " but the ZR415 has " + Counted(unit.freeBytes, "byte") + " free");
    if (unit.streamLimit > 0 && unit.names.size() + batch.items.size() > unit.streamLimit)
        problems.push_back("the ZR415 holds at most " + Counted(unit.streamLimit, "bitstream") +
                           " and has " + std::to_string(unit.names.size()) + "; " +
                           Counted(batch.items.size(), "file") + " more would pass that");
    return problems;
}

}  // namespace zr415::cli
