#pragma once
// Helpers of the cabinet tests: a scripted TCP peer on a free loopback port,
// a fresh working folder, and waiting for a condition.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Log.h"

namespace cabtest {

inline std::string Frame(const std::string& text) { return std::string(1, '\x02') + text + '\x03'; }

// The default wait is long: it ends as soon as the condition holds, and it
// bounds only a failure, which a starved machine must not fake.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 10.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A port on which nothing listens.
inline int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A scripted shell: accepts one client and exchanges raw bytes with it.
class LoopbackPeer {
 public:
  LoopbackPeer() {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd, 4);
    socklen_t n = sizeof a;
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~LoopbackPeer() {
    CloseClient();
    if (listenFd >= 0) ::close(listenFd);
  }
  int Port() const { return port; }

  bool Accept(double seconds = 10.0) {
    pollfd p{listenFd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
    clientFd = ::accept(listenFd, nullptr, nullptr);
    int one = 1;
    setsockopt(clientFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return clientFd >= 0;
  }

  // The next whole frame (0x02 ... 0x03) from the client; "" on time-out.
  std::string ReadFrame(double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      size_t s = pending.find('\x02');
      if (s != std::string::npos) {
        size_t e = pending.find('\x03', s);
        if (e != std::string::npos) {
          std::string f = pending.substr(s, e - s + 1);
          pending.erase(0, e + 1);
          return f;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return "";
    }
  }

  // Everything that arrives within the time.
  std::string ReadFor(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      ReadSome(static_cast<int>(left.count()));
    }
    std::string all;
    all.swap(pending);
    return all;
  }

  bool Send(const std::string& bytes) {
    return clientFd >= 0 && ::send(clientFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                static_cast<ssize_t>(bytes.size());
  }

  void CloseClient(bool reset = false) {
    if (clientFd < 0) return;
    if (reset) {
      linger l{1, 0};
      setsockopt(clientFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(clientFd);
    clientFd = -1;
  }

 private:
  bool ReadSome(int ms) {
    if (clientFd < 0) return false;
    pollfd p{clientFd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::recv(clientFd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int listenFd = -1;
  int clientFd = -1;
  int port = 0;
  std::string pending;
};

// Runs a test in its own fresh working folder (the game log is written
// relative to it) and returns to the old one afterwards.
class TempFolder {
 public:
  TempFolder() {
    old = std::filesystem::current_path();
    char pattern[] = "/tmp/kh_cabinet_XXXXXX";
    path = ::mkdtemp(pattern);
    std::filesystem::current_path(path);
    std::filesystem::create_directory("System");
    GameLog().ResetRun();
  }
  ~TempFolder() {
    std::filesystem::current_path(old);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(path + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path old;
  std::string path;
};

}  // namespace cabtest
