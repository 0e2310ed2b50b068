/*
 * Holds a profile-format file as its unchanged lines, so an edit rewrites only the lines of the
 * keys it sets or removes. Comments, blank lines, other sections and the file's spelling of names
 * are kept. Every lookup goes FindSection (the first header matching without case), then
 * SectionEnd (the next header or the end of the file), then EntryAt, which splits a key=value
 * line. Get, SectionValues, SetAll, Remove and RemoveIf are all built on those three. Text joins
 * the lines again with the line end the input used.
 */
#include "common/ini_file.h"

#include <iterator>

#include "platform/fs/fs.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";

// Example: "  a b \t" gives "a b"; an all-blank text gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  // An unclosed "[abc" still names "abc", and text after ']' is ignored: "[sound] x" names
  // "sound".
  return Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  // A line is a comment only when its first non-blank character is ';' or '#'; a ';' later in a
  // line stays part of the value.
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// Names compare in ASCII without case, as EqualsNoCase does.
std::string LowerCase(std::string_view name) {
  // Only ASCII letters change, which lets "Song1" and "song1" meet as the same map key.
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string EntryLine(std::string_view name, std::string_view value) {
  // Written with no blanks around '='.
  std::string line(name);
  line += '=';
  line += value;
  return line;
}

std::string_view Unquote(std::string_view value) {
  // Both ends must hold the same quote character: "'a\"" stays as it is, and so does a lone quote
  // of one character.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniFile::IniFile(std::string_view text) {
#ifdef _WIN32
  line_end_ = "\r\n";
#else
  line_end_ = "\n";
#endif
  // A line ends at a line feed, a carriage return and line feed, or a lone carriage return (as
  // old Macintosh editors write them); the first line's end is the file's.
  bool first = true;
  // An empty text yields no lines, and a break at the very end adds no empty last line: "a\nb\n"
  // gives two lines.
  while (!text.empty()) {
    const auto eol = text.find_first_of("\r\n");
    lines_.emplace_back(text.substr(0, eol));
    if (eol == std::string_view::npos) break;
    // A carriage return and line feed form one break of two characters; "\n\r" is two breaks, so
    // "a\n\rb" gives "a", "" and "b".
    const size_t end_length = text.compare(eol, 2, "\r\n") == 0 ? 2 : 1;
    // Only the first break sets line_end_, so a file with mixed breaks is written back with that
    // one throughout.
    if (first) line_end_ = text.substr(eol, end_length);
    first = false;
    text.remove_prefix(eol + end_length);
  }
}

// The first matching header wins; any later header of the same name is never found.
std::optional<size_t> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    if (name && platform::fs::EqualsNoCase(*name, section)) return i;
  }
  return std::nullopt;
}

// Returns lines_.size() when the section is the last one.
size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !SectionName(lines_[i]))
    ++i;
  return i;
}

std::optional<IniFile::Entry> IniFile::EntryAt(size_t line) const {
  const std::string_view text = lines_[line];
  const auto equals = text.find('=');
  // The split is at the first '=', so "a=b=c" has name "a" and value "b=c"; a comment line that
  // holds '=' is still not an entry.
  if (equals == std::string_view::npos || IsComment(text)) return std::nullopt;
  return Entry{line, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// The first entry with a matching name wins.
std::optional<IniFile::Entry> IniFile::FindKey(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    const auto entry = EntryAt(i);
    if (entry && platform::fs::EqualsNoCase(entry->name, key)) return entry;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const auto entry = FindKey(*header, key);
  if (!entry) return std::nullopt;
  // The value is trimmed before it is unquoted, so "\" a \"" keeps its inner blanks.
  return std::string(Unquote(entry->value));
}

std::unordered_map<std::string, std::string> IniFile::SectionValues(std::string_view section) const {
  std::unordered_map<std::string, std::string> values;
  const auto header = FindSection(section);
  if (!header) return values;
  const size_t end = SectionEnd(*header);
  for (size_t i = *header + 1; i < end; ++i)
    if (const auto entry = EntryAt(i)) values.try_emplace(LowerCase(entry->name), Unquote(entry->value));
  return values;
}

// Returns nullptr when the entry can be stored and read back the same; otherwise a fixed reason
// text for the log.
const char* IniFile::WhyUnstorable(std::string_view section, std::string_view key, std::string_view value) {
  constexpr std::string_view kLineBreaks = "\r\n";
  // Reading trims blanks around names, so a name with blanks around it is never found again.
  auto blanks_around = [](std::string_view name) {
    return !name.empty() && (kBlanks.find(name.front()) != std::string_view::npos ||
                             kBlanks.find(name.back()) != std::string_view::npos);
  };
  if (section.find_first_of(kLineBreaks) != std::string_view::npos) return "the section name holds a line break";
  if (section.find(']') != std::string_view::npos) return "the section name holds ']'";
  if (blanks_around(section)) return "the section name has blanks around it";
  if (key.find_first_of(kLineBreaks) != std::string_view::npos) return "the key holds a line break";
  if (key.find('=') != std::string_view::npos) return "the key holds '='";
  if (blanks_around(key)) return "the key has blanks around it";
  // The line would read as a section header or a comment.
  if (key.starts_with('[')) return "the key starts with '['";
  if (key.starts_with(';')) return "the key starts with ';'";
  if (key.starts_with('#')) return "the key starts with '#'";
  if (value.find_first_of(kLineBreaks) != std::string_view::npos) return "the value holds a line break";
  return nullptr;
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  return SetAll(section, {{std::string(key), std::string(value)}});
}

bool IniFile::SetAll(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values) {
  // Everything is checked before any line changes, so a refused value leaves the file's lines
  // untouched.
  for (const auto& [key, value] : values)
    if (WhyUnstorable(section, key, value)) return false;
  const auto header = FindSection(section);
  if (!header) {
    // A missing section is appended at the end with its values in the given order.
    lines_.push_back("[" + std::string(section) + "]");
    for (const auto& [key, value] : values)
      lines_.push_back(EntryLine(key, value));
    return true;
  }
  // One pass over the section finds every key there is, whatever the number of values.
  const size_t end = SectionEnd(*header);
  std::unordered_map<std::string, Entry> present;
  for (size_t i = *header + 1; i < end; ++i)
    if (const auto entry = EntryAt(i)) present.try_emplace(LowerCase(entry->name), *entry);
  std::vector<std::string> added;
  for (const auto& [key, value] : values) {
    const auto found = present.find(LowerCase(key));
    if (found == present.end()) {
      added.push_back(EntryLine(key, value));
    } else {
      // The file's own spelling of the name stays.
      lines_[found->second.line] = EntryLine(found->second.name, value);
    }
  }
  // After the section's last non-blank line, so that a blank line before the next section stays.
  size_t insert_at = end;
  // Example: with the lines "[s]", "a=1", "" and "[t]", end is the index of "[t]", and new keys go
  // right after "a=1".
  while (insert_at > *header + 1 && Trim(lines_[insert_at - 1]).empty())
    --insert_at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
  return true;
}

bool IniFile::Remove(std::string_view section, std::string_view key) {
  const auto header = FindSection(section);
  if (!header) return false;
  const auto entry = FindKey(*header, key);
  if (!entry) return false;
  // Only the first matching line goes; any duplicate further down becomes the one found next.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry->line));
  return true;
}

// Rebuilds the line list in one pass instead of erasing entries one at a time, and returns how
// many lines were dropped.
size_t IniFile::RemoveIf(std::string_view section, const std::function<bool(std::string_view)>& drop) {
  const auto header = FindSection(section);
  if (!header) return 0;
  const size_t end = SectionEnd(*header);
  std::vector<std::string> kept;
  kept.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Only entry lines strictly inside the section are offered to |drop|; the header, comments and
    // other sections are always kept.
    if (i > *header && i < end)
      if (const auto entry = EntryAt(i); entry && drop(entry->name)) continue;
    kept.push_back(std::move(lines_[i]));
  }
  const size_t removed = lines_.size() - kept.size();
  lines_ = std::move(kept);
  return removed;
}

std::string IniFile::Text() const {
  std::string text;
  // Every line, the last one included, is followed by line_end_, so a file without a final break
  // gains one; no lines give "".
  for (const std::string& line : lines_) {
    text += line;
    text += line_end_;
  }
  return text;
}
