#pragma once

#include <functional>

#include "platform/window/window.h"

using platform::MessageIcon;

// Shows a modal message with no owner window. Start-up installs the real box; until then, and
// in tests that install their own, the message goes to the log.
using MessageBoxHandler = std::function<void(const char* caption, const char* text, MessageIcon icon)>;

void SetMessageBoxHandler(MessageBoxHandler handler);
void ShowMessageBox(const char* caption, const char* text, MessageIcon icon);
