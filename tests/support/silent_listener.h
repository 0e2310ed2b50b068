#pragma once

#include <string>

namespace testing_support {

// A socket on 127.0.0.1 and a free port that takes connections into its queue and never
// answers: a server that has hung. Closed with the object.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // How many connections came in so far (taken off the queue by this call).
  int Accepted();

 private:
  int socket_ = -1;
  int port_ = 0;
  int accepted_ = 0;
};

}  // namespace testing_support
