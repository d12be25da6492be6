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

// The text of `id` with its place holders filled by `inserts`, as FillInserts fills them.
std::string Text(std::uint32_t id, const std::vector<std::string>& inserts);

// True when the table holds `id`.
bool HasString(std::uint32_t id);

// The one formatter of message texts: "%1" to "%9" take the insert of that number, and the n-th
// "%d" takes insert n (the texts that carry a number the way printf would). A place holder
// without its insert stays as it is, and text from an insert is never replaced again.
std::string FillInserts(const std::string& text, const std::vector<std::string>& inserts);

}  // namespace zr415::res
