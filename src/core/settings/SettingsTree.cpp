/*
 * Holds a registry tree in memory and converts it to and from the REGEDIT4 text export. Parse
 * reads the text line by line and joins hex lines that end in a backslash. It passes each key
 * header to CreateKey, and each value line through ParseValueLine to Set. Serialize writes the
 * keys and values back in their stored order, using the dword, quoted text or hex form for each
 * value. Keys live in a vector with a lower-case path index, and each key has a matching
 * lower-case name index in valueIndex_, so every lookup ignores case. CreateKey, Set and Remove
 * keep the vector and both indexes in step.
 */
#include "core/settings/SettingsTree.h"

#include <cstdio>

namespace zr415::settings {

namespace {

// Only ASCII letters are folded; every other byte stays as it is, so paths and names ignore case
// only for A to Z.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The keys of keyIndex_ and valueIndex_ are built with this, so every lookup of a path or name has
// to go through it too.
std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses 1..8 hex digits that make up the whole of `s`.
bool ParseHex32(std::string_view s, std::uint32_t* out) {
    // Nine or more digits could overflow 32 bits, so they are refused rather than wrapped; for
    // example, "0000001c" gives 28 and an empty string fails.
    if (s.empty() || s.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    *out = v;
    return true;
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads a quoted string with \\ and \" escapes from the front of `s`, leaving the rest in `s`.
bool ParseQuoted(std::string_view* s, std::string* out) {
    // Any escape other than these two fails. On success `s` starts just after the closing quote,
    // so "a\"b"=1 yields a"b and leaves =1.
    if (s->empty() || s->front() != '"') return false;
    out->clear();
    std::size_t i = 1;
    for (; i < s->size(); ++i) {
        char c = (*s)[i];
        if (c == '"') break;
        if (c == '\\') {
            // A backslash as the last character has nothing to escape, so the string is
            // unterminated.
            if (++i >= s->size()) return false;
            c = (*s)[i];
            if (c != '\\' && c != '"') return false;
        }
        out->push_back(c);
    }
    // The end was reached without a closing quote.
    if (i >= s->size()) return false;
    s->remove_prefix(i + 1);
    return true;
}

// Takes pairs of hex digits separated by commas, with spaces or tabs allowed around them. An empty
// list is valid and gives no bytes, but a trailing comma or a lone digit fails; "41, 00" gives the
// bytes 41 and 00.
bool ParseHexBytes(std::string_view s, std::string* out) {
    out->clear();
    s = TrimSpaces(s);
    if (s.empty()) return true;
    while (true) {
        s = TrimSpaces(s);
        if (s.size() < 2) return false;
        int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
        s.remove_prefix(2);
        s = TrimSpaces(s);
        if (s.empty()) return true;
        if (s.front() != ',') return false;
        s.remove_prefix(1);
    }
}

// Parse calls this only with a trimmed, non-empty line that starts with '"' or '@', which is why
// front() is read without a check.
bool ParseValueLine(std::string_view line, RegistryValue* v) {
    if (line.front() == '@') {
        v->name.clear();
        line.remove_prefix(1);
    } else if (!ParseQuoted(&line, &v->name)) {
        return false;
    }
    line = TrimSpaces(line);
    if (line.empty() || line.front() != '=') return false;
    line = TrimSpaces(line.substr(1));
    if (!line.empty() && line.front() == '"') {
        std::string text;
        // Anything other than spaces after the closing quote makes the line invalid.
        if (!ParseQuoted(&line, &text) || !TrimSpaces(line).empty()) return false;
        *v = RegistryValue::String(std::move(v->name), text);
        return true;
    }
    // The digits must follow the colon directly; a space after "dword:" makes ParseHex32 fail.
    if (line.substr(0, 6) == "dword:") {
        std::uint32_t d;
        if (!ParseHex32(line.substr(6), &d)) return false;
        *v = RegistryValue::Dword(std::move(v->name), d);
        return true;
    }
    // A plain hex: prefix means REG_BINARY, and the bytes are kept raw in data.
    if (line.substr(0, 4) == "hex:") {
        v->type = REG_BINARY;
        return ParseHexBytes(line.substr(4), &v->data);
    }
    // hex(N): gives the type in hex, so hex(7):41,00,00 yields type 7 with the bytes 41 00 00; the
    // bytes are stored as they are, whatever the type.
    if (line.substr(0, 4) == "hex(") {
        std::size_t close = line.find(')');
        // The colon must come right after the closing parenthesis.
        if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != ':')
            return false;
        if (!ParseHex32(line.substr(4, close - 4), &v->type)) return false;
        return ParseHexBytes(line.substr(close + 2), &v->data);
    }
    return false;
}

// Only backslash and quote are escaped, which are the two escapes ParseQuoted accepts.
void AppendQuoted(std::string* out, std::string_view s) {
    out->push_back('"');
    for (char c : s) {
        if (c == '\\' || c == '"') out->push_back('\\');
        out->push_back(c);
    }
    out->push_back('"');
}

// A string value can be written as "text" when it ends in its single zero and holds nothing
// that would break the line.
bool WritableAsText(const RegistryValue& v) {
    // String data from RegistryValue::String ends in one zero, which the quoted form leaves out
    // and the parser adds back. Data with an inner zero, CR or LF falls back to the hex(1): form.
    if (v.type != REG_SZ || v.data.empty() || v.data.back() != '\0') return false;
    for (std::size_t i = 0; i + 1 < v.data.size(); ++i) {
        char c = v.data[i];
        if (c == '\0' || c == '\n' || c == '\r') return false;
    }
    return true;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Stored little-endian: 0x1c becomes the bytes 1c 00 00 00.
RegistryValue RegistryValue::Dword(std::string name, std::uint32_t v) {
    RegistryValue r;
    r.name = std::move(name);
    r.type = REG_DWORD;
    for (int i = 0; i < 4; ++i) r.data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return r;
}

// The data is the text plus one zero byte, so "ab" is stored as three bytes.
RegistryValue RegistryValue::String(std::string name, std::string_view text) {
    RegistryValue r;
    r.name = std::move(name);
    r.type = REG_SZ;
    r.data.assign(text);
    r.data.push_back('\0');
    return r;
}

bool RegistryValue::AsDword(std::uint32_t* out) const {
    // Only REG_DWORD with exactly four bytes counts. Serialize relies on this to choose the dword:
    // form.
    if (type != REG_DWORD || data.size() != 4) return false;
    std::uint32_t v = 0;
    // Reads from the highest byte down, which undoes the byte order that Dword writes.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[i]);
    *out = v;
    return true;
}

bool RegistryValue::AsString(std::size_t maxBytes, std::string* out) const {
    // maxBytes limits the raw data including its terminating zero, so "ab" needs maxBytes of at
    // least 3.
    if (type != REG_SZ || data.size() > maxBytes) return false;
    // The result stops at the first zero, or takes all of the data when there is none.
    out->assign(data.c_str(), data.find('\0') == std::string::npos ? data.size() : data.find('\0'));
    return true;
}

bool SettingsTree::Parse(std::string_view text) {
    // All three containers are cleared together because the indexes hold positions into keys_.
    keys_.clear();
    keyIndex_.clear();
    valueIndex_.clear();
    // A UTF-8 byte order mark at the start is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool sawHeader = false;
    RegistryKey* current = nullptr;
    std::string logical;
    // Whether the logical line so far holds "=hex" and "=\"", kept up to date as pieces are
    // added so a long continued value is not searched again for every piece.
    bool hasHex = false, hasQuote = false;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // When no newline is left, the rest of the text is taken as the last line.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Long hex values continue on the next line after a trailing backslash.
        if (!logical.empty()) line = TrimSpaces(line);
        // Starting the search three characters before the join catches "=hex" split across two
        // pieces, for example "=h" at the end of one piece and "ex" at the start of the next.
        const std::size_t seam =
            logical.size() < 3 ? 0 : logical.size() - 3;  // a match may span the join
        logical.append(line);
        hasHex = hasHex || logical.find("=hex", seam) != std::string::npos;
        hasQuote = hasQuote || logical.find("=\"", seam) != std::string::npos;
        // A trailing backslash continues the line only for a hex value that holds no quoted text,
        // so a string ending in a backslash is not joined.
        if (!logical.empty() && logical.back() == '\\' && hasHex && !hasQuote) {
            logical.pop_back();
            // A continuation with no line left after it makes the text invalid.
            if (!text.empty()) continue;
            return false;
        }
        std::string_view l = TrimSpaces(logical);
        // Blank lines and lines starting with ';' are skipped; the first other line must be the
        // header.
        if (l.empty() || l.front() == ';') {
            logical.clear();
            hasHex = hasQuote = false;
            continue;
        }
        if (!sawHeader) {
            if (l != "REGEDIT4") return false;
            sawHeader = true;
        } else if (l.front() == '[') {
            // Rejects unclosed headers, "[]" and "[-...]" deletion entries.
            if (l.back() != ']' || l.size() < 3 || l[1] == '-') return false;
            std::string_view path = l.substr(1, l.size() - 2);
            // Leading, trailing or doubled backslashes would make empty path components.
            if (path.front() == '\\' || path.back() == '\\' ||
                path.find("\\\\") != std::string_view::npos)
                return false;
            // A repeated header, in any case, reuses the existing key.
            CreateKey(path);
            current = FindKey(path);
        } else {
            // A value line before any key header has no key to go into.
            if (current == nullptr) return false;
            RegistryValue v;
            if ((l.front() != '"' && l.front() != '@') || !ParseValueLine(l, &v)) return false;
            // A repeated name replaces the earlier value's type and data, and keeps its first
            // spelling and position.
            Set(current->path, std::move(v));
            current = FindKey(current->path);  // Set may have moved the vector
        }
        logical.clear();
        hasHex = hasQuote = false;
    }
    // Text made only of blank or comment lines has no header and fails.
    return sawHeader;
}

// The output can always be read back by Parse. Each key header follows a blank line, with one
// value per line in stored order, and a DWORD is written as eight lower-case hex digits, so 28
// becomes dword:0000001c.
std::string SettingsTree::Serialize() const {
    std::string out = "REGEDIT4\n";
    for (const auto& k : keys_) {
        out += "\n[" + k.path + "]\n";
        for (const auto& v : k.values) {
            if (v.name.empty())
                out += "@";
            else
                AppendQuoted(&out, v.name);
            out += "=";
            std::uint32_t d;
            if (v.AsDword(&d)) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", d);
                out += buf;
            } else if (WritableAsText(v)) {
                // Drops the terminating zero, which String adds back when the file is parsed.
                AppendQuoted(&out, std::string_view(v.data).substr(0, v.data.size() - 1));
            } else {
                char buf[24];
                // REG_SZ data that cannot be written as text, and every other type, keeps its type
                // number, for example hex(1): or hex(7):.
                if (v.type == REG_BINARY)
                    out += "hex:";
                else
                    std::snprintf(buf, sizeof buf, "hex(%x):", v.type), out += buf;
                for (std::size_t i = 0; i < v.data.size(); ++i) {
                    // All bytes go on one line separated by commas; Serialize never writes
                    // backslash continuations.
                    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x",
                                  static_cast<unsigned char>(v.data[i]));
                    out += buf;
                }
            }
            out += "\n";
        }
    }
    out += "\n";
    return out;
}

// Matches the lower-cased path exactly. The pointer stays valid only until keys_ grows.
RegistryKey* SettingsTree::FindKey(std::string_view path) {
    auto it = keyIndex_.find(Lowered(path));
    return it == keyIndex_.end() ? nullptr : &keys_[it->second];
}

const RegistryKey* SettingsTree::FindKey(std::string_view path) const {
    auto it = keyIndex_.find(Lowered(path));
    return it == keyIndex_.end() ? nullptr : &keys_[it->second];
}

// Rebuilds one key's name index from scratch. This is needed after an erase shifts the positions.
void SettingsTree::IndexValues(std::size_t key) {
    auto& index = valueIndex_[key];
    index.clear();
    const auto& values = keys_[key].values;
    for (std::size_t i = 0; i < values.size(); ++i) index.emplace(Lowered(values[i].name), i);
}

// Otherwise scans every key for a path that starts with `path` followed by a backslash, so A\B\C
// makes A\B exist even when A\B was never created.
bool SettingsTree::KeyExists(std::string_view path) const {
    if (FindKey(path)) return true;
    for (const auto& k : keys_) {
        if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
            EqualsNoCase(std::string_view(k.path).substr(0, path.size()), path))
            return true;
    }
    return false;
}

void SettingsTree::CreateKey(std::string_view path) {
    // emplace leaves an existing entry alone, so creating a key that exists in any case does
    // nothing and the first spelling is kept.
    if (keyIndex_.emplace(Lowered(path), keys_.size()).second) {
        keys_.push_back({std::string(path), {}});
        // valueIndex_ grows together with keys_ so both use the same positions.
        valueIndex_.emplace_back();
    }
}

// Returns a pointer into the key's values, which stays valid only until that vector changes.
const RegistryValue* SettingsTree::Find(std::string_view path, std::string_view name) const {
    auto k = keyIndex_.find(Lowered(path));
    if (k == keyIndex_.end()) return nullptr;
    const auto& index = valueIndex_[k->second];
    auto v = index.find(Lowered(name));
    return v == index.end() ? nullptr : &keys_[k->second].values[v->second];
}

void SettingsTree::Set(std::string_view path, RegistryValue value) {
    CreateKey(path);
    // at() finds the key here because CreateKey has just added it if it was missing.
    const std::size_t key = keyIndex_.at(Lowered(path));
    auto& values = keys_[key].values;
    // emplace claims the next position for a new name; for a name that is already there, it
    // returns the old position instead.
    auto [it, added] = valueIndex_[key].emplace(Lowered(value.name), values.size());
    if (added) {
        values.push_back(std::move(value));
        return;
    }
    // Only the type and data are replaced; the stored name keeps its original case.
    values[it->second].type = value.type;
    values[it->second].data = std::move(value.data);
}

bool SettingsTree::Remove(std::string_view path, std::string_view name) {
    auto k = keyIndex_.find(Lowered(path));
    if (k == keyIndex_.end()) return false;
    auto& index = valueIndex_[k->second];
    auto v = index.find(Lowered(name));
    if (v == index.end()) return false;
    auto& values = keys_[k->second].values;
    // Erasing keeps the order of the remaining values, which Serialize writes out.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(v->second));
    IndexValues(k->second);  // positions after it moved down
    return true;
}

}  // namespace zr415::settings
