#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The text of one INI file, read and changed the way the Windows profile functions do:
// section and key names match case-insensitively, the first match wins, blanks around names
// and values are trimmed, a value in matching quotes loses them, and every line that is not
// changed (comments, blank lines, lines not understood) is kept as it was. Lines may end in LF,
// CR LF or a lone CR; the file keeps the line end of its first line.
class IniFile {
 public:
  explicit IniFile(std::string_view text = {});

  // The value of |key| in |section|, or nothing when either is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Why |section|, |key| and |value| could not be read back once written (a line break in any
  // of them would start a new line, '=' in the key would end it early, ']' in the section name
  // would end that, blanks around a name are trimmed away, a key starting with '[', ';' or '#'
  // reads as a section header or a comment), or nullptr when they can.
  static const char* WhyUnstorable(std::string_view section, std::string_view key, std::string_view value);

  // The values of the first |section| by name, for many lookups: one pass over the file, where
  // a Get per key would scan it every time. Names are in ASCII lower case; of equal names the
  // first wins and values are as Get returns them, so looking up a lower-case key finds what
  // Get finds.
  std::unordered_map<std::string, std::string> SectionValues(std::string_view section) const;

  // Sets |key| in |section|, creating the section (at the end) and the key (after the
  // section's last entry) when missing. Returns false and changes nothing when WhyUnstorable
  // names a fault.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Set for every key of |values| (no name twice), in one pass over the section: keys that are
  // missing are added in the order given. False and nothing changed when any one is refused.
  bool SetAll(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values);

  // Removes the first |key| of the first |section|, as the Windows write of a null value does.
  // False when there was none to remove.
  bool Remove(std::string_view section, std::string_view key);
  // Removes every entry of the first |section| whose name |drop| accepts; returns how many.
  size_t RemoveIf(std::string_view section, const std::function<bool(std::string_view)>& drop);

  size_t line_count() const { return lines_.size(); }

  std::string Text() const;

 private:
  struct Entry {
    size_t line = 0;
    std::string_view name;
    std::string_view value;
  };

  // The entry on |line|, unless that is no key=value line (or a comment).
  std::optional<Entry> EntryAt(size_t line) const;
  // Index of the first line of the first section named |section| ("[...]" line), if any.
  std::optional<size_t> FindSection(std::string_view section) const;
  // The entry for |key| in the section whose header is at |header|, if any.
  std::optional<Entry> FindKey(size_t header, std::string_view key) const;
  // Index one past the last line of the section whose header is at |header|.
  size_t SectionEnd(size_t header) const;

  std::vector<std::string> lines_;
  std::string line_end_;
};
