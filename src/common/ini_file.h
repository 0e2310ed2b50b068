#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of one INI file, read and changed the way the Windows profile functions do:
// section and key names match case-insensitively, the first match wins, blanks around names
// and values are trimmed, a value in matching quotes loses them, and every line that is not
// changed (comments, blank lines, lines not understood) is kept as it was, with the file's
// own line ends.
class IniFile {
 public:
  explicit IniFile(std::string_view text = {});

  // The value of |key| in |section|, or nothing when either is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets |key| in |section|, creating the section (at the end) and the key (after the
  // section's last entry) when missing.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;

 private:
  struct Entry {
    size_t line = 0;
    std::string_view name;
    std::string_view value;
  };

  // Index of the first line of the first section named |section| ("[...]" line), if any.
  std::optional<size_t> FindSection(std::string_view section) const;
  // The entry for |key| in the section whose header is at |header|, if any.
  std::optional<Entry> FindKey(size_t header, std::string_view key) const;
  // Index one past the last line of the section whose header is at |header|.
  size_t SectionEnd(size_t header) const;

  std::vector<std::string> lines_;
  std::string line_end_;
};
