/*
 * Reads tell's settings and message files. ReadMailSetup reads the settings file up to kMaxFile
 * bytes and parses it as INI through Reader. It then copies each key found into a MailSetup whose
 * constructor has already set the defaults, cutting each value at kMaxText characters.
 * ReadMessageFile gives a message file with its CR LF pairs turned into LF. TellForm puts the
 * setup's subject beside the player's entries.
 */
#include "tell/mail_setup.h"

#include "common/ini_file.h"
#include "platform/fs/fs.h"

namespace {

// No settings file of tell's comes near this; a larger one is no settings file.
constexpr size_t kMaxFile = size_t{1} << 20;
// The same cap for a prepared message file.
constexpr size_t kMaxMessage = size_t{1} << 20;

class Reader {
 public:
  explicit Reader(const std::string& text) : ini_(text) {}

  void Read(const char* section, const std::string& key, std::string& value) const {
    // A key that is present but empty gives an empty string. An absent key leaves the default in
    // place.
    if (const std::optional<std::string> found = ini_.Get(section, key)) value = found->substr(0, MailSetup::kMaxText);
  }

 private:
  IniFile ini_;
};

}  // namespace

MailSetup::MailSetup() {
  // The per-kind arrays take their defaults here; the single fields take theirs from their
  // initialisers.
  kind_labels.fill("noname");
  kind_icons.fill("No icon");
  kind_texts.fill("Noname");
}

MailSetup ReadMailSetup(const std::filesystem::path& file) {
  std::string text;
  // The read's status is not checked; the text is parsed as it stands.
  platform::fs::ReadRegularFile(file, kMaxFile, text);
  const Reader ini(text);
  MailSetup setup;
  ini.Read("titles", "title1", setup.choice_caption);
  ini.Read("titles", "title2", setup.send_caption);
  ini.Read("titles", "SubjectText", setup.subject);
  ini.Read("buttons", "cancel", setup.choice_cancel);
  ini.Read("buttons", "cancel", setup.send_cancel);
  ini.Read("buttons", "next", setup.next);
  ini.Read("buttons", "Back", setup.back);
  ini.Read("buttons", "Finish", setup.finish);
  // Keys count from 1: k = 0 reads radio1, icon1 and text1.
  for (int k = 0; k < MailSetup::kKinds; ++k) {
    const std::string number = std::to_string(k + 1);
    ini.Read("buttons", "radio" + number, setup.kind_labels[k]);
    ini.Read("icons", "icon" + number, setup.kind_icons[k]);
    ini.Read("texts", "text" + number, setup.kind_texts[k]);
  }
  ini.Read("icons", "main", setup.main_icon);
  ini.Read("main", "mailer_script", setup.mailer_script);
  return setup;
}

// Any status other than kRead gives nothing.
std::optional<std::string> ReadMessageFile(const std::string& file) {
  std::string bytes;
  if (platform::fs::ReadRegularFile(platform::fs::ResolvePath(file), kMaxMessage, bytes) !=
      platform::fs::ReadStatus::kRead)
    return std::nullopt;
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') text += bytes[i];
  return text;
}

// The subject comes from the settings, not from the player.
platform::http::FormFields TellForm(const MailSetup& setup, const TellEntries& entries) {
  return {{"myname", entries.name},
          {"email", entries.email},
          {"to", entries.to},
          {"subject", setup.subject},
          {"message", entries.message}};
}
