/*
 * Starts, watches and stops the programs the server tests depend on. ChildProcess forks and runs a
 * program with its output sent to a file, optionally under an unprivileged account, and kills it
 * when destroyed; RunToEnd waits for its exit code. ServerProcess starts the server on a port the
 * kernel chooses and reads that port from the server's output. PostgresCluster builds a throw-away
 * PostgreSQL cluster in a temporary folder, waits until it accepts connections and makes a new
 * database per call, and FreePort finds an unused loopback port.
 */
#include "processes.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace server_testing {

namespace {

using namespace std::chrono_literals;

std::filesystem::path PostgresBin() {
  // Debian keeps the server's programs in a folder per major version; the newest one wins.
  std::filesystem::path newest;
  std::error_code error;
  // The error_code overload turns a missing folder into no entries, which ends in the exception
  // below; among the folders that hold initdb the greatest path is kept.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
    if (std::filesystem::exists(entry.path() / "bin" / "initdb") && entry.path() > newest) newest = entry.path();
  if (newest.empty()) throw std::runtime_error("no PostgreSQL server programs (scripts/install-deps installs them)");
  return newest / "bin";
}

// Whom PostgreSQL runs as when the tests run as root: the account Debian's package made for it.
std::optional<Account> PostgresAccount() {
  // PostgreSQL's server refuses to run as root, so only then is another account needed; the first
  // of the two names that exists is used.
  if (geteuid() != 0) return std::nullopt;
  for (const char* name : {"postgres", "nobody"})
    if (const passwd* entry = getpwnam(name)) return Account{entry->pw_uid, entry->pw_gid};
  throw std::runtime_error("running as root and no unprivileged account for PostgreSQL");
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& output,
                           std::optional<Account> account)
    : output_(output) {
  // The pointers refer to the caller's strings, which are still alive at the fork, and the child
  // has its own copy of that memory when it calls execv.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Taken before fork so the child can tell whether its parent has already gone.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 marks a failure before the program ran and 127 an execv that returned, so the exit code
    // tells a set-up failure from a failed exec.
    if (fd < 0) _exit(126);
    // The output file is handed to the account while the process is still privileged; groups and
    // gid are dropped before uid, since after setuid the process may no longer change them.
    if (account && (fchown(fd, account->uid, account->gid) != 0 || setgroups(0, nullptr) != 0 ||
                    setgid(account->gid) != 0 || setuid(account->uid) != 0))
      _exit(126);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    // Ends with the test process, whatever ends that; set after the change of account, which
    // clears it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl ran, the signal would never come; a changed parent pid shows
    // that, and the child quits.
    if (getppid() != parent) _exit(126);
    // execv takes the program path as given, with no PATH search.
    execv(args[0], args.data());
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Stop(SIGKILL, 5s);
}

// Polls waitpid without blocking every 10 ms. A reaped child sets pid_ to -1, so later Wait and
// Stop calls return at once. A zero limit still checks once.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

// Returns the raw wait status when the child exits within grace after the signal. It returns -1
// when the child was already reaped, when the signal was SIGKILL, or when the child had to be
// killed after grace.
int ChildProcess::Stop(int signal, std::chrono::milliseconds grace) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  if (const std::optional<int> status = Wait(grace)) return signal == SIGKILL ? -1 : *status;
  kill(pid_, SIGKILL);
  Wait(5s);
  return -1;
}

// Rereads the whole file on each call, so it shows what the child has written so far.
std::string ChildProcess::Output() const {
  std::ifstream in(output_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& output, std::optional<Account> account,
             std::chrono::seconds limit) {
  ChildProcess child(argv, output, account);
  const std::optional<int> status = child.Wait(limit);
  // -1 means a timeout or a death by signal; on a timeout the ChildProcess destructor kills the
  // child.
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

ServerProcess::ServerProcess(const std::string& db, const std::filesystem::path& output,
                             const std::vector<std::string>& more_options)
    : process_(
          [&] {
            // Port 0 makes the server choose a free port, which it reports in its listening line.
            std::vector<std::string> argv = {CUBRIX_SERVER_PATH, "--listen", "127.0.0.1:0", "--db", db};
            argv.insert(argv.end(), more_options.begin(), more_options.end());
            return argv;
          }(),
          output) {
  static const std::regex kListening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end) {
    std::smatch match;
    const std::string text = process_.Output();
    if (std::regex_search(text, match, kListening)) {
      port_ = std::stoi(match[1]);
      return;
    }
    // A server that has already exited will never print the line, so the loop gives up at once and
    // the exception carries its output.
    if (process_.Wait(0ms)) break;
    std::this_thread::sleep_for(20ms);
  }
  throw std::runtime_error("cubrix-server did not start: " + process_.Output());
}

bool ServerProcess::Stop() {
  const int status = process_.Stop(SIGTERM);
  // Clean only when the server exits with 0 after SIGTERM and has logged that it stopped.
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         process_.Output().find("cubrix-server: stopped") != std::string::npos;
}

PostgresCluster::PostgresCluster() {
  const std::filesystem::path bin = PostgresBin();
  const std::optional<Account> account = PostgresAccount();
  // mkdtemp replaces the trailing XXXXXX in place, so the string must be writable and ends up as
  // the folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "cubrix-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for PostgreSQL");
  folder_ = pattern;
  if (account && chown(folder_.c_str(), account->uid, account->gid) != 0)
    throw std::runtime_error("cannot hand the folder to PostgreSQL's account");
  const std::filesystem::path data = folder_ / "data";
  // Throw-away data: no waiting for the disk.
  if (RunToEnd({(bin / "initdb").string(), "-D", data.string(), "-U", "cubrix", "-A", "trust", "-E", "UTF8",
                "--locale=C", "--no-sync"},
               folder_ / "initdb.log", account) != 0)
    throw std::runtime_error("initdb failed");
  port_ = FreePort();
  // -k puts the Unix socket in the private folder, -F turns off fsync, and only the loopback
  // address is listened on.
  postgres_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{(bin / "postgres").string(), "-D", data.string(), "-p", std::to_string(port_), "-k",
                               folder_.string(), "-c", "listen_addresses=127.0.0.1", "-F", "-c", "max_connections=200"},
      folder_ / "postgres.log", account);
  // Retries a connection every 50 ms until it works, the 30 s pass, or the server exits.
  const auto end = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    try {
      pqxx::connection probe("postgresql://cubrix@127.0.0.1:" + std::to_string(port_) + "/postgres");
      return;
    } catch (const pqxx::broken_connection&) {
      if (std::chrono::steady_clock::now() > end || postgres_->Wait(0ms))
        throw std::runtime_error("PostgreSQL did not start: " + postgres_->Output());
      std::this_thread::sleep_for(50ms);
    }
  }
}

PostgresCluster::~PostgresCluster() {
  // A fast shutdown: the data is thrown away anyway.
  if (postgres_) postgres_->Stop(SIGINT);
  std::error_code ignored;
  // Errors are ignored so a leftover file cannot make the destructor throw.
  std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresCluster::CreateDatabase() {
  // Names run test1, test2, ... per cluster, so every call gets a database of its own.
  const std::string name = "test" + std::to_string(++databases_);
  pqxx::connection admin("postgresql://cubrix@127.0.0.1:" + std::to_string(port_) + "/postgres");
  // A nontransaction is used because PostgreSQL does not allow CREATE DATABASE inside a
  // transaction block.
  pqxx::nontransaction work(admin);
  work.exec0("CREATE DATABASE " + name);
  return "postgresql://cubrix@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

// Binding to port 0 makes the kernel pick an unused port; the socket is closed before returning so
// the caller can bind that port.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error("no free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace server_testing
