#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Programs a server test starts: the server itself and a private PostgreSQL. Every one of them
// ends with the object that started it, and with the test process should that die first.
namespace server_testing {

struct Account {
  uid_t uid;
  gid_t gid;
};

class ChildProcess {
 public:
  // Starts |argv| with its standard output and error in |output|, as |account| when given.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output,
               std::optional<Account> account = std::nullopt);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Sends |signal| and waits up to |grace| for the end, then kills. The exit status as
  // waitpid gives it, or -1 when it had to be killed.
  int Stop(int signal, std::chrono::milliseconds grace = std::chrono::seconds(10));
  // Waits up to |limit| for the end; the waitpid status, or none while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds limit);

  std::string Output() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::filesystem::path output_;
};

// Runs |argv| to its end (at most |limit|); its exit code, -1 for anything else.
int RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& output,
             std::optional<Account> account = std::nullopt, std::chrono::seconds limit = std::chrono::seconds(60));

// cubrix-server on 127.0.0.1 and a free port, serving |db|.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& db, const std::filesystem::path& output,
                         const std::vector<std::string>& more_options = {});
  // Stops it with SIGTERM; true when it ended cleanly with its stop line.
  bool Stop();

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Output() const { return process_.Output(); }

 private:
  ChildProcess process_;
  int port_ = 0;
};

// A PostgreSQL cluster of its own in a temporary folder, on 127.0.0.1 and a free port, run by
// an unprivileged account when the tests run as root (PostgreSQL refuses to run as root).
class PostgresCluster {
 public:
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A new empty database in the cluster, as its connection address.
  std::string CreateDatabase();

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  int databases_ = 0;
  std::unique_ptr<ChildProcess> postgres_;
};

// A port on 127.0.0.1 nobody listens on just now.
int FreePort();

}  // namespace server_testing
