/*
 * Keeps one replaceable message-box handler in a function-local static and passes each message to
 * it, or to the log when no handler is set.
 */
#include "common/message_box.h"

#include <utility>

#include "common/log.h"

namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  Handler() = std::move(handler);
}

void ShowMessageBox(const char* caption, const char* text, MessageIcon icon) {
  if (Handler()) {
    Handler()(caption, text, icon);
    return;
  }
  LogMessage("Message box \"%s\": %s", caption, text);
}
