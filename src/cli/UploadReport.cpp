/*
 * Turns upload events and outcomes into the messages that the one-unit upload and the rack print.
 * Each text is built from the session's event, outcome or refreshed list, and names are passed
 * through PrintableText. SentFilesCheck refreshes the unit itself, so it needs a session that can
 * still talk to the unit.
 */
#include "UploadReport.h"

#include "CliPlural.h"
#include "CliUnitSession.h"
#include "core/io/PrintableText.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::cli {

using io::PrintableText;

// For the names A, B and C with from = 1, the result is "B, C". A from at or past the end gives
// "".
std::string NameList(const std::vector<session::UploadSource>& sources, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < sources.size(); ++i)
        out += (i > from ? ", " : "") + PrintableText(sources[i].name);
    return out;
}

std::string UploadFailureText(const session::UploadEvent& e, const CliUnitSession& session,
                              const std::string& eraseCommand) {
    const session::UploadSource& s = *e.source;
    const std::string what = "upload " + PrintableText(s.name);
    switch (e.cause) {
        case session::FailureCause::Unit:
            // Unit failures reuse the session's own failure text, without the program name.
            return WithoutProgramName(session.FailureText(what, e.status, PrintableText(s.path)));
        case session::FailureCause::AlreadyOnUnit:
            return "cannot " + what + ": it is already on the ZR415.";
        case session::FailureCause::EmptyFile:
            return "cannot " + what + ": " + PrintableText(s.path) + " is empty (0 bytes) now.";
        case session::FailureCause::SourceChanged:
        case session::FailureCause::ChangedWhileSent:
            return "cannot " + what + ": " +
                   PrintableText(session::SourceChangeText(e, eraseCommand));
    }
    // This line is reached only for a cause value outside the cases above.
    return "cannot " + what;
}

std::string NotSentAfterText(const session::UploadOutcome& outcome) {
    // notSent[0] is the failed file, so a size of one or less leaves nothing after it. For
    // example, [X, Y, Z] gives "2 files after it were not sent: Y, Z".
    if (outcome.notSent.size() <= 1) return {};
    const std::size_t after = outcome.notSent.size() - 1;
    return Counted(after, "file") + " after it " + (after == 1 ? "was" : "were") +
           " not sent: " + NameList(outcome.notSent, 1);
}

std::string StoppedText(const session::UploadOutcome& outcome, std::size_t fileCount) {
    // With 2 sent out of 5 files, this begins "stopped after 2 of 5 files." and then lists the
    // sent and unsent names.
    std::string text = "stopped after " + std::to_string(outcome.sent.size()) + " of " +
                       Counted(fileCount, "file") + ".";
    if (!outcome.sent.empty()) text += " Sent: " + NameList(outcome.sent) + ".";
    if (!outcome.notSent.empty()) text += " Not sent: " + NameList(outcome.notSent) + ".";
    return text;
}

std::string SentFilesCheck(session::UnitSession& unit, bool* missing) {
    *missing = false;
    // When the refresh fails, *missing stays false, so the caller does not count the upload as
    // failed.
    if (unit.Refresh().status != unit::StatusOk)
        return "the unit's list could not be read after the upload, so the sent files were not "
               "checked against it.";
    const std::vector<session::UploadSource> notListed = unit.SentButNotListed();
    if (notListed.empty()) return {};
    *missing = true;
    return PrintableText(res::Text(res::sid::kSentNotListed, {session::JoinNames(notListed)}));
}

}  // namespace zr415::cli
