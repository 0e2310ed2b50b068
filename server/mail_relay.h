#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/store.h"

namespace server {

// Sends the outbox's mail through an SMTP server, oldest first, from a thread of its own: at
// once when woken (a mail arrived) and every minute otherwise, so that mail a failed attempt left
// behind goes out once the mail server is back. Each mail sent is marked so in the store.
class MailRelay {
 public:
  MailRelay(ScoreStore& store, std::string smtp, std::function<void(const std::string&)> log);
  // Stops after the mail in hand.
  ~MailRelay();
  MailRelay(const MailRelay&) = delete;
  MailRelay& operator=(const MailRelay&) = delete;

  void Wake();

 private:
  void Run();
  // Sends waiting mail until none is left or one fails.
  void SendWaiting();

  ScoreStore& store_;
  const std::string smtp_;
  const std::function<void(const std::string&)> log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = true;  // mail left from before is sent at the start
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
