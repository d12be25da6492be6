#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr415::res {

struct StringResource {
    std::uint32_t id;
    const char* text;
};

// The generated table, ended by an entry whose text is null.
extern const StringResource kStringResources[];

// The text of string resource `id`, or an empty string when the table has no such id.
std::string Text(std::uint32_t id);

// True when the table holds `id`.
bool HasString(std::uint32_t id);

// Replaces "%1" and "%2" by the inserts, as the message texts expect.
std::string FillInserts(const std::string& text, const std::string& insert1,
                        const std::string& insert2 = std::string());

// Replaces "%1", "%2", ... by the inserts in order; text from an insert is never replaced again.
std::string FillInserts(const std::string& text, const std::vector<std::string>& inserts);

}  // namespace zr415::res
