#pragma once

#include <string>

// Sending one plain-text mail through an SMTP server.
namespace platform::mail {

struct Message {
  std::string from_name, from;  // the sender's name and address
  std::string to;               // one address
  std::string subject;          // one line
  std::string body;             // UTF-8, lines ending in \n or \r\n
};

// Hands |message| to the SMTP server at |server| ("smtp://HOST:PORT"). Empty when the server
// took it, otherwise the reason. Gives up after 10 s to connect and 30 s in all.
std::string Send(const std::string& server, const Message& message);

}  // namespace platform::mail
