#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/http/http.h"

// What tell shows and where it posts, from mailsetup.ini in the game folder. Every text is cut
// at 99 characters; a key that is missing (not one that is empty) takes its default, so a
// broken file still gives dialogs that say what is missing.
struct MailSetup {
  static constexpr int kKinds = 10;
  static constexpr size_t kMaxText = 99;

  std::string choice_caption = "No Title";  // [titles] title1
  std::string send_caption = "No Title";    // [titles] title2
  std::string subject = "No Title";         // [titles] SubjectText
  std::string choice_cancel = "noname";     // [buttons] cancel, in the choice dialog
  std::string send_cancel = "Noname";       // the same key in the send dialog
  std::string next = "noname";
  std::string back = "Noname";
  std::string finish = "Noname";
  std::array<std::string, kKinds> kind_labels;  // [buttons] radio1..10, "noname"
  std::string main_icon = "No icon";            // [icons] main
  std::array<std::string, kKinds> kind_icons;   // [icons] icon1..10, "No icon"
  std::array<std::string, kKinds> kind_texts;   // [texts] text1..10: message files, "Noname"
  std::string mailer_script;                    // [main] mailer_script

  MailSetup();
};

// Reads |file|; a missing or unreadable file gives every default.
MailSetup ReadMailSetup(const std::filesystem::path& file);

// The prepared message in |file| (a game file name, relative to the working folder) with its
// line ends as line feeds, or nothing when it cannot be read.
std::optional<std::string> ReadMessageFile(const std::string& file);

// What the player typed in the send dialog.
struct TellEntries {
  std::string name, email, to, message;
};

// The form tell posts to the mailer script: myname, email, to, subject and message.
platform::http::FormFields TellForm(const MailSetup& setup, const TellEntries& entries);
