#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace testing_support {

// Stands in for the player in dialog tests while it exists: each dialog, by its name, gets the
// next of the test's steps for it (a dialog shown with no step left fails the test and is
// closed, so nothing hangs); message boxes are recorded as "caption|text", with "|error" for
// an error box, and answered from |answers| (OK once none is left); beeps are recorded. The
// file-open dialog is answered from |files| (cancelled once none is left), its requests kept.
class ScriptedPlayer : public platform::dialogs::StandIn {
 public:
  using Dialog = platform::dialogs::Dialog;
  using Answer = platform::dialogs::Answer;
  using Icon = platform::dialogs::Icon;

  ScriptedPlayer() { platform::dialogs::SetStandIn(this); }
  ~ScriptedPlayer() override { platform::dialogs::SetStandIn(nullptr); }
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

  void Shown(Dialog& dialog) override {
    shown.push_back(dialog.name());
    std::vector<std::function<void(Dialog&)>>& steps = scripts[dialog.name()];
    if (steps.empty()) {
      ADD_FAILURE() << "nothing to do in " << dialog.name();
      dialog.Close();
      return;
    }
    const std::function<void(Dialog&)> step = steps.front();
    steps.erase(steps.begin());
    step(dialog);
  }
  Answer Message(const char* caption, const char* text, Icon icon, platform::dialogs::Buttons) override {
    messages.push_back(std::string(caption) + "|" + text + (icon == Icon::kError ? "|error" : ""));
    if (answers.empty()) return Answer::kOk;
    const Answer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  void Beeped(Icon icon) override { beeps.push_back(icon); }
  // The file-open dialog: the next of |files| (a cancel once none is left).
  std::optional<std::string> OpenFile(const platform::dialogs::OpenFileRequest& request) override {
    file_requests.push_back(request);
    if (files.empty()) return std::nullopt;
    const std::optional<std::string> file = files.front();
    files.erase(files.begin());
    return file;
  }

  std::map<std::string, std::vector<std::function<void(Dialog&)>>> scripts;
  std::vector<Answer> answers;
  std::vector<std::string> shown, messages;
  std::vector<Icon> beeps;
  std::vector<std::optional<std::string>> files;
  std::vector<platform::dialogs::OpenFileRequest> file_requests;
};

}  // namespace testing_support
