/*
 * Parses the desktop program's command line into an action, the toolkit's arguments and at most
 * one list file, and tests that a named list file can be opened. ParseDesktopCommandLine walks the
 * arguments once. Help and version end parsing at once, known toolkit options and their values
 * pass through into toolkitArgs, an unknown option refuses the whole line, and any word not
 * starting with a dash is a file. ListFileProblem opens and closes the file only to test it.
 */
#include "core/app/DesktopCommandLine.h"

#include <unistd.h>

#include "core/io/OpenInput.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::app {

namespace {

// The toolkit's options that take a value, as "-name value" or "-name=value".
const char* const kValueOptions[] = {"-platform",        "-platformpluginpath",
                                     "-platformtheme",   "-plugin",
                                     "-qwindowgeometry", "-qwindowicon",
                                     "-qwindowtitle",    "-display",
                                     "-geometry",        "-name",
                                     "-title",           "-visual",
                                     "-style",           "-stylesheet",
                                     "-session",         "-qmljsdebugger"};
// The toolkit's options that stand alone.
const char* const kFlagOptions[] = {"-reverse", "-widgetcount", "-nograb",
                                    "-dograb",  "-sync",        "-testability"};

bool IsOneOf(const std::string& word, const char* const* begin, const char* const* end) {
    for (const char* const* o = begin; o != end; ++o) {
        if (word == *o) return true;
    }
    return false;
}

DesktopCommandLine Refused(std::string error) {
    DesktopCommandLine line;
    line.action = DesktopCommandLine::Action::Usage;
    line.error = std::move(error);
    return line;
}

}  // namespace

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& args) {
    DesktopCommandLine line;
    // The first toolkit argument is the program name, with a fixed name used when args is empty.
    line.toolkitArgs.push_back(args.empty() ? std::string("zr415-ozevez") : args[0]);
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "-" or an empty word counts as a file, and after "--" every word does.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            line.action = DesktopCommandLine::Action::Help;
            return line;
        }
        if (word == "--version") {
            line.action = DesktopCommandLine::Action::Version;
            return line;
        }
        // The toolkit takes its options with one dash or two.
        std::string name = word.rfind("--", 0) == 0 ? word.substr(1) : word;
        const std::size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) name.resize(equals);
        if (IsOneOf(name, std::begin(kValueOptions), std::end(kValueOptions))) {
            line.toolkitArgs.push_back(word);
            if (inlineValue) continue;
            // A value option given last, with nothing after it, is refused.
            if (i + 1 >= args.size()) return Refused(res::Text(res::sid::kUsageNeedsValue, {word}));
            line.toolkitArgs.push_back(args[++i]);
            continue;
        }
        // A flag option written with "=value" falls through and is refused as an unknown option.
        if (!inlineValue && IsOneOf(name, std::begin(kFlagOptions), std::end(kFlagOptions))) {
            line.toolkitArgs.push_back(word);
            continue;
        }
        return Refused(res::Text(res::sid::kUsageUnknownOption, {word}));
    }
    // More than one file is refused, and the message gives the count and the first two files.
    if (files.size() > 1) {
        return Refused(res::Text(res::sid::kUsageTooManyFiles,
                                 {std::to_string(files.size()), files[0], files[1]}));
    }
    if (!files.empty()) {
        // An empty argument counts as a file above and is refused here.
        if (files[0].empty()) return Refused(res::Text(res::sid::kUsageEmptyListName));
        line.listFile = files[0];
    }
    return line;
}

std::string DesktopUsage() { return res::Text(res::sid::kDesktopUsage); }

std::string ListFileProblem(const std::string& path) {
    int error = 0;
    // Never blocks: a FIFO or a device named here is refused before it is opened.
    const int fd = io::OpenRegularFile(path, &error);
    // A path that cannot be opened yields the error's text, and "" means the file opened.
    if (fd < 0) return io::ErrorText(error);
    ::close(fd);
    return {};
}

}  // namespace zr415::app
