/*
 * Checks each list-file operand as a whole, reporting every zero-byte entry and an entry table cut
 * short, apart from the batch's checks of each entry. CheckListFilesWhole reads each list's
 * records and passes its read info to WholeListProblems, then gathers the problems from all lists
 * and notes whether any list was truncated.
 */
#include "WholeListCheck.h"

#include "CliListFile.h"
#include "core/uploadlist/DocumentNames.h"

namespace zr415::cli {

std::vector<std::string> WholeListProblems(const std::string& path,
                                           const uploadlist::ListFileReadInfo& info,
                                           bool acceptTruncated) {
    std::vector<std::string> problems;
    for (const std::string& name : info.emptyNames)
        problems.push_back(path + ": " + name + ": is empty (0 bytes)");
    // Truncation is a problem only without acceptTruncated. With it, the caller still learns of
    // the truncation through verdict.truncated.
    if (info.Truncated() && !acceptTruncated)
        problems.push_back(path + ": " + TruncationNote(info) +
                           "; --accept-truncated sends the entries it holds");
    return problems;
}

WholeListVerdict CheckListFilesWhole(const std::vector<std::string>& operands,
                                     bool acceptTruncated) {
    WholeListVerdict verdict;
    for (const std::string& path : operands) {
        if (!uploadlist::HasListExtension(path)) continue;
        std::vector<uploadlist::ListFileRecord> entries;
        uploadlist::ListFileReadInfo info;
        // A list that cannot be read is skipped here, because AddListFile already reports it.
        if (!uploadlist::ReadListFileEntries(path, &entries, &info)) continue;
        const auto found = WholeListProblems(path, info, acceptTruncated);
        verdict.problems.insert(verdict.problems.end(), found.begin(), found.end());
        verdict.truncated = verdict.truncated || info.Truncated();
    }
    return verdict;
}

}  // namespace zr415::cli
