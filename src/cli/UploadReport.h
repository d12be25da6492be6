#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/session/UnitSession.h"

namespace zr415::cli {

class CliUnitSession;

// What the one-unit upload and the rack say about an upload, in the same words: each without
// the program's name, which the one-unit upload puts before it and the rack's lines do not.

// The names of `sources` from `from` on, made printable, joined by ", ".
std::string NameList(const std::vector<session::UploadSource>& sources, std::size_t from = 0);

// "cannot upload NAME: WHY" for the file `e` (an event of kind FileFailed) names.
// `eraseCommand` is the command that clears the unit, named when a source changed mid-send.
std::string UploadFailureText(const session::UploadEvent& e, const CliUnitSession& session,
                              const std::string& eraseCommand);

// "N files after it were not sent: A, B" after a failed file, or "" when it was the last.
std::string NotSentAfterText(const session::UploadOutcome& outcome);

// "stopped after N of M files. Sent: A. Not sent: B." after a stop request.
std::string StoppedText(const session::UploadOutcome& outcome, std::size_t fileCount);

// Reads the unit's list again after an upload: "" when it lists every file sent; otherwise
// what to say: the sent files it does not list (`*missing` set), or that the list could not be
// read, so the files were not checked.
std::string SentFilesCheck(session::UnitSession& unit, bool* missing);

}  // namespace zr415::cli
