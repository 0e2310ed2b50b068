#pragma once

#include <functional>

enum class MessageIcon { kStop, kWarning, kInformation };

// Shows a modal message with no owner window. The dialog layer installs the real box; until
// then, and in tests that install their own, the message goes to the log.
using MessageBoxHandler = std::function<void(const char* caption, const char* text, MessageIcon icon)>;

void SetMessageBoxHandler(MessageBoxHandler handler);
void ShowMessageBox(const char* caption, const char* text, MessageIcon icon);
