/*
 * The constructor starts the thread last, after every member the thread uses is built. Run sleeps
 * until Wake, the destructor or the one-minute retry, then calls SendWaiting with the mutex
 * released, so Wake and the destructor never wait for mail being sent.
 */
#include "server/mail_relay.h"

#include <chrono>

#include "platform/mail/mail.h"

namespace server {

namespace {

constexpr auto kRetry = std::chrono::minutes(1);
constexpr int kBatch = 20;

}  // namespace

MailRelay::MailRelay(ScoreStore& store, std::string smtp, std::function<void(const std::string&)> log)
    : store_(store), smtp_(std::move(smtp)), log_(std::move(log)), thread_([this] { Run(); }) {}

MailRelay::~MailRelay() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void MailRelay::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

void MailRelay::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kRetry, [this] { return woken_ || stopping_; });
    if (stopping_) break;
    woken_ = false;
    lock.unlock();
    SendWaiting();
    lock.lock();
  }
}

void MailRelay::SendWaiting() {
  try {
    for (;;) {
      const std::vector<Mail> mails = store_.Unsent(kBatch);
      for (const Mail& mail : mails) {
        const std::string failure =
            platform::mail::Send(smtp_, {mail.myname, mail.email, mail.to, mail.subject, mail.message});
        const std::string which = "mail " + std::to_string(mail.id) + " to " + mail.to;
        if (!failure.empty()) {
          // Stops at the first failure, leaving that mail and the rest for the next pass, so the
          // mail keeps its order.
          log_(which + " not sent, tried again later: " += failure);
          return;
        }
        store_.MarkSent(mail.id);
        log_(which + " sent");
      }
      // A batch short of twenty means the outbox is drained; a full one may have more behind it.
      if (mails.size() < static_cast<size_t>(kBatch)) return;
    }
  } catch (const StoreError& error) {
    log_(std::string("mail relay: ") + error.what());
  }
}

}  // namespace server
