// The stand-in cabinet shell's logic (see ShellCore.h).
#include "ShellCore.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>

namespace cabshell {

namespace {

// Every frame starts with this byte; ReadClient begins a new frame whenever it sees it, even
// inside an unfinished one.
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
// A frame still open after more than this many bytes (counting the opening 0x02) is dropped by
// ReadClient, so a sender that never closes a frame cannot grow the buffer without bound.
constexpr size_t kMaxFrame = 4096;

// Steady-clock nanoseconds; Now() subtracts the value taken at construction, so frame times and
// timer due times do not jump when the wall clock is changed.
uint64_t MonotonicNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Saturates instead of wrapping: Clamp(3000000000) gives INT_MAX. The money sums below go through
// long long and this, so credit plus bank can never overflow an int.
int Clamp(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A whole decimal int (with sign) and nothing else.
bool ParseInt(const std::string& text, int* out) {
  // strtoll would report zero digits for an empty string, but the early return makes that case
  // explicit.
  if (text.empty()) return false;
  // errno is cleared first because strtoll sets it only on failure; ERANGE here means the text
  // overflowed long long, while values that fit in long long but not int are clamped, so
  // "3000000000" yields INT_MAX.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // end at the start means no digits were read; a non-NUL end means trailing text such as "12x".
  // Leading whitespace is still skipped by strtoll and accepted.
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  *out = Clamp(v);
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Printable form of a frame: 0x02 and 0x03 dropped, other bytes escaped.
std::string Printable(const std::string& raw) {
  // Example: the bytes 0x02 "0/term" 0x0A 0x03 print as "0/term\x0A".
  std::string out;
  for (unsigned char c : raw) {
    // The framing bytes are dropped, not escaped, so a logged frame shows only its id and text.
    if (c == kStx || c == kEtx) continue;
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string WallStamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Milliseconds are taken from the same time point as the seconds, so the stamp is consistent,
  // e.g. 14:03:07.042.
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  // Thread-safe local-time conversion; the plain localtime would share a static buffer with other
  // threads.
  localtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return text;
}

struct MapRow {
  const char* button;
  // One column per platform; PlatformColumn picks the column, and every lookup indexes input and
  // output with it.
  int input[5];   // default, I2A, VVA, KDA, RudevOD
  int output[5];
};
// Looked up by ButtonNumbers, LampNames, DecodeLamps and Describe; a value above 23 in input means
// the button has no cabinet input on that platform, as ButtonInputLocked reports.
constexpr MapRow kButtons[] = {
    {"START", {19, 14, 15, 19, 7}, {6, 14, 15, 6, 7}},
    {"STAKE", {11, 11, 11, 15, 5}, {4, 4, 4, 2, 5}},
    {"EXIT", {13, 9, 9, 64, 0}, {0, 9, 9, 64, 0}},
    {"COLLECT", {15, 8, 8, 13, 1}, {2, 8, 8, 0, 1}},
    {"TRANSFER", {18, 12, 13, 14, 2}, {5, 12, 13, 1, 2}},
};

// Any other id, including the empty string used for "default", selects column 0.
int PlatformColumn(const std::string& platform) {
  if (platform == "I2A") return 1;
  if (platform == "VVA") return 2;
  if (platform == "KDA") return 3;
  if (platform == "RudevOD") return 4;
  return 0;
}

// Splits the text after the first '?' on '&'; a pair without '=' is skipped, a repeated key keeps
// its last value, and no '?' gives an empty map. Values are not percent-decoded, so "a=1&b=x%20y"
// gives a=1 and b=x%20y.
std::map<std::string, std::string> Pairs(const std::string& text) {
  std::map<std::string, std::string> pairs;
  size_t q = text.find('?');
  if (q == std::string::npos) return pairs;
  std::stringstream in(text.substr(q + 1));
  std::string pair;
  while (std::getline(in, pair, '&')) {
    size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    pairs[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  return pairs;
}

// Used for the raw frame log: each lamp keeps "output n" and gains the first button using that
// output, and the state is appended once at the end. With the default column, mask 65 (outputs 0
// and 6) in state 3 gives "output 0 EXIT, output 6 START on".
std::string DecodeLamps(uint32_t mask, int state, int column) {
  std::string out;
  for (int n = 0; n < 32; ++n) {
    if (!(mask & (1u << n))) continue;
    std::string name = "output " + std::to_string(n);
    for (const auto& row : kButtons) {
      if (row.output[column] == n) {
        name += " " + std::string(row.button);
        break;
      }
    }
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out + " " + LampStateName(state);
}

// The lamps of a mask by the button they light ("output n" for the others),
// each with the state: "EXIT on, START flash".
std::string LampNames(uint32_t mask, int state, int column) {
  std::string out;
  for (int n = 0; n < 32; ++n) {
    if (!(mask & (1u << n))) continue;
    std::string name = "output " + std::to_string(n);
    for (const auto& row : kButtons) {
      // No break, so if two buttons shared an output the last row would win; for mask 65 in state
      // 3 on the default column this gives "EXIT on, START on".
      if (row.output[column] == n) name = row.button;
    }
    if (!out.empty()) out += ", ";
    out += name + " " + LampStateName(state);
  }
  return out;
}

}  // namespace

// Maps a lamp state to its name; any state not listed prints "state?" rather than failing.
const char* LampStateName(int state) {
  switch (state) {
    case 0:
      return "off";
    case 3:
      return "on";
    case 5:
      return "slow-flash";
    case 1:
      return "flash";
    default:
      return "state?";
  }
}

// The button name matches case-insensitively; either output pointer may be null to fetch only the
// other number. Returns false for a name not in the table, leaving both outputs untouched.
bool ButtonNumbers(const std::string& platform, const std::string& button, int* input, int* output) {
  const std::string name = Upper(button);
  const int column = PlatformColumn(platform);
  for (const auto& row : kButtons) {
    if (name == row.button) {
      if (input) *input = row.input[column];
      if (output) *output = row.output[column];
      return true;
    }
  }
  return false;
}

// Credit and bank start from the options, and the monotonic start time is taken here so every
// Now() value is relative to construction.
Shell::Shell(Options o) : options(std::move(o)) {
  credit = options.credit;
  bank = options.bank;
  startNs = MonotonicNs();
}

// Stopping joins the serving thread before members are destroyed; without it the thread could
// still use the mutex and sockets.
Shell::~Shell() { Stop(); }

// Seconds since construction, used for frame times, log stamps and timer due times.
double Shell::Now() const { return static_cast<double>(MonotonicNs() - startNs) / 1e9; }

// Safe to call again while running: it returns true without opening a second socket. The whole
// setup holds the mutex, so Serve cannot start before listenFd and running are set.
bool Shell::Start(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex);
  if (running) return true;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int one = 1;
  // Lets the port be bound again while an earlier connection on it is still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(options.port));
  // Only the loopback address is bound, so the game must run on the same machine.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
    if (error) *error = "port " + std::to_string(options.port) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  socklen_t length = sizeof address;
  // With options.port 0 the kernel picks a free port; reading it back here is how Port() reports
  // the real one.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  boundPort = ntohs(address.sin_port);
  listenFd = fd;
  running = true;
  LogLocked("listening on 127.0.0.1:" + std::to_string(boundPort));
  // The thread starts last, after every field it reads is set.
  thread = std::thread([this] { Serve(); });
  return true;
}

// running is cleared under the lock, then the join happens without it: Serve takes the same mutex
// each turn, so joining while holding it would deadlock.
void Shell::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!running) return;
    running = false;
  }
  if (thread.joinable()) thread.join();
  // Sockets are closed only after the thread has ended, so Serve never polls a closed descriptor.
  std::lock_guard<std::mutex> lock(mutex);
  CloseClientLocked("shell stopped");
  if (listenFd >= 0) ::close(listenFd);
  listenFd = -1;
  // Wakes any WaitFor call blocked on the condition so it can recheck and time out.
  changed.notify_all();
}

int Shell::Port() const {
  std::lock_guard<std::mutex> lock(mutex);
  return boundPort;
}

bool Shell::Connected() const {
  std::lock_guard<std::mutex> lock(mutex);
  return clientFd >= 0;
}

int Shell::Connections() const {
  std::lock_guard<std::mutex> lock(mutex);
  return connections;
}

// Returns at once if a client is already connected; Accept and CloseClientLocked notify the
// condition.
bool Shell::WaitForConnection(double seconds) {
  std::unique_lock<std::mutex> lock(mutex);
  return changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return clientFd >= 0; });
}

// Counts connections ever accepted, not current ones, so a game reconnecting twice reaches 3 even
// if only one is open.
bool Shell::WaitForConnections(int count, double seconds) {
  std::unique_lock<std::mutex> lock(mutex);
  return changed.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this, count] { return connections >= count; });
}

// ---------------------------------------------------------------- serving

void Shell::Serve() {
  // One turn: poll without the lock so control calls from other threads can run meanwhile, then
  // handle input and timers with the lock held.
  for (;;) {
    pollfd fds[2];
    int n = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!running) return;
      fds[n++] = {listenFd, POLLIN, 0};
      if (clientFd >= 0) fds[n++] = {clientFd, POLLIN, 0};
    }
    // The 10 ms timeout bounds how late a timer fires and how long Stop waits for the thread to
    // see running cleared.
    int ready = ::poll(fds, static_cast<nfds_t>(n), 10);
    std::lock_guard<std::mutex> lock(mutex);
    // Stop may have run while poll waited; returning here keeps this turn from touching sockets
    // being closed.
    if (!running) return;
    if (ready > 0) {
      if (fds[0].revents & POLLIN) Accept();
      // The fd check skips reading when Accept just replaced the client, since fds[1] then refers
      // to the closed socket.
      if (n > 1 && fds[1].fd == clientFd && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) ReadClient();
    }
    // Timers: tapped buttons opening again, payouts ending.
    const double now = Now();
    // Due timers are moved out first because handling them can erase from timers (a failed write
    // closes the client, which removes kind 1 and 2 timers), which would break iteration over the
    // live vector.
    std::vector<Timer> due;
    for (auto it = timers.begin(); it != timers.end();) {
      if (it->due <= now) {
        due.push_back(*it);
        it = timers.erase(it);
      } else {
        ++it;
      }
    }
    for (const Timer& t : due) {
      // Kind 0 is a tap ending: the input opens again and the new closed mask is sent.
      if (t.kind == 0) {
        // Bounds check keeps the shift defined; Tap only queues inputs from 0 to 23.
        if (t.input >= 0 && t.input < 32) closed &= ~(1u << t.input);
        SendClosedLocked();
      } else if (t.kind == 2) {
        // A delayed answer; split, it goes one byte per write. Nothing else
        // is sent in between, as the game takes only whole frames.
        RecordLocked(false, t.bytes);
        if (!options.newpSplit) {
          // The bytes are already a whole frame with id, so they go straight to the socket;
          // RecordLocked above has logged them once.
          WriteLocked(t.bytes);
        } else {
          for (char c : t.bytes) {
            // A failed write closes the client, so the remaining bytes are abandoned instead of
            // writing to a closed socket.
            if (!WriteLocked(std::string(1, c))) break;
          }
        }
      } else {
        // Any other kind (1) ends a payout: paying is cleared and the wallet is pushed so the game
        // sees paying=0.
        paying = 0;
        EventLocked("payout complete");
        PushWalletLocked();
      }
    }
  }
}

void Shell::Accept() {
  // A failed accept is ignored; the listening socket stays open and the next poll tries again.
  int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // One game at a time: a new connection means the game started again.
  if (clientFd >= 0) CloseClientLocked("replaced by a new connection");
  int one = 1;
  // Disables batching of small writes so each frame, and each byte when newpSplit is set, goes out
  // without waiting for more data.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval limit{1, 0};
  // A one-second send limit: a game that stops reading makes send fail instead of blocking the
  // serving thread with the mutex held, and WriteLocked then drops the client.
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  clientFd = fd;
  ++connections;
  // Partial frame bytes from the previous client must not prefix the new client's first frame.
  receive.clear();
  inFrame = false;
  EventLocked("game connected (connection " + std::to_string(connections) + ")");
  changed.notify_all();
}

// Must be called with the mutex held; a second call with no client is a no-op.
void Shell::CloseClientLocked(const char* why) {
  if (clientFd < 0) return;
  ::close(clientFd);
  clientFd = -1;
  receive.clear();
  inFrame = false;
  // Delayed answers (kind 2) belong to the closed connection and are discarded; tap timers (kind
  // 0) stay, so a tapped button still opens again.
  timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return t.kind == 2; }),
               timers.end());
  // A payout never stays half done.
  if (paying != 0) {
    paying = 0;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return t.kind == 1; }),
                 timers.end());
  }
  EventLocked(std::string("game disconnected: ") + why);
  changed.notify_all();
}

void Shell::ReadClient() {
  char buffer[4096];
  // MSG_DONTWAIT because poll may report POLLHUP or POLLERR with nothing to read; 0 means the peer
  // closed, and a negative result other than a transient error closes the client.
  ssize_t n = ::recv(clientFd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n == 0) {
    CloseClientLocked("connection closed");
    return;
  }
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) CloseClientLocked(std::strerror(errno));
    return;
  }
  size_t stray = 0;
  for (ssize_t i = 0; i < n; ++i) {
    char c = buffer[i];
    // A new 0x02 inside a frame discards the unfinished one and starts over, so a lost 0x03 costs
    // only one frame.
    if (c == kStx) {
      if (inFrame) EventLocked("unterminated frame dropped: " + Printable(receive));
      receive.assign(1, c);
      inFrame = true;
    } else if (!inFrame) {
      ++stray;
    } else {
      receive += c;
      if (c == kEtx) {
        inFrame = false;
        std::string raw;
        // The swap leaves receive empty for the next frame while raw keeps the complete frame
        // including 0x02 and 0x03.
        raw.swap(receive);
        HandleFrame(raw);
        // HandleFrame can drop the client (a failed reply write); the rest of the buffer then
        // belongs to no connection and is not parsed.
        if (clientFd < 0) return;
      } else if (receive.size() > kMaxFrame) {
        EventLocked("oversize frame dropped");
        receive.clear();
        inFrame = false;
      }
    }
  }
  // Stray bytes are reported once per read as a count, not per byte.
  if (stray) EventLocked(std::to_string(stray) + " stray byte(s) outside a frame dropped");
}

void Shell::HandleFrame(const std::string& raw) {
  // RecordLocked appends the parsed frame, so frames.back() is this one; the reference is used
  // before anything else is appended.
  RecordLocked(true, raw);
  const Frame& frame = frames.back();
  const std::string& text = frame.text;
  // A frame without a numeric id is answered with id 0.
  const int id = frame.id < 0 ? 0 : frame.id;
  const std::string command = text.substr(0, text.find('?'));
  auto pairs = Pairs(text);
  // Logs the key when absent or not an integer, so a malformed request leaves a trace in the log
  // even when it is still answered.
  auto number = [&](const char* key, int* out) {
    auto it = pairs.find(key);
    if (it != pairs.end() && ParseInt(it->second, out)) return true;
    EventLocked(std::string("bad or missing ") + key + " in " + command);
    return false;
  };

  // The handshake reply carries version, rtp, category, optional platform, current play id, money,
  // paying flag and the closed-input mask, so a restarted game recovers the full state from one
  // frame.
  if (command == "ini") {
    if (!options.answerIni) {
      EventLocked("handshake not answered (as set)");
      return;
    }
    std::string reply = "ini?ver=" + options.version + "&rtp=" + std::to_string(options.rtp) +
                        "&category=" + options.category;
    if (!options.platform.empty()) reply += "&platformId=" + options.platform;
    reply += "&pId=" + std::to_string(playId) + "&" + MoneyPairsLocked() +
             "&paying=" + std::to_string(paying) + "&closed=" + std::to_string(static_cast<int>(closed));
    SendFrameLocked(id, reply);
    EventLocked("handshake: game " + pairs["appId"] + " version " + pairs["ver"] + "; shell " + options.version +
                ", category " + options.category + ", rtp " + std::to_string(options.rtp));
  } else if (command == "newp") {
    int spend = 0;
    const bool parsed = number("spend", &spend);
    // The forced refusal is consumed by this request whether or not spend parsed, and takes
    // precedence over the credit check.
    if (failNextStake) {
      failNextStake = false;
      EventLocked("stake refused as asked: spend " + std::to_string(spend));
      SendFrameLocked(id, "fail?reason=stake refused&" + MoneyPairsLocked());
    } else if (parsed && spend > 0 && spend <= credit) {
      credit -= spend;
      ++playId;
      EventLocked("stake " + std::to_string(spend) + " taken for game " + std::to_string(playId) + "; credit " +
                  std::to_string(credit));
      const std::string reply = "newp?pId=" + std::to_string(playId) + "&" + MoneyPairsLocked();
      // Any delay or the split option routes the answer through a kind 2 timer; with delay 0 and
      // split set it is sent on the next serving turn.
      if (options.newpDelayMs <= 0 && !options.newpSplit) {
        SendFrameLocked(id, reply);
      } else {
        // The frame is built here with the request's id so the timer can send the bytes unchanged.
        const std::string raw = std::string(1, kStx) + std::to_string(id) + "/" + reply + kEtx;
        timers.push_back({Now() + options.newpDelayMs / 1000.0, 2, -1, raw});
      }
    } else {
      EventLocked("stake refused: spend " + std::to_string(spend) + " with credit " + std::to_string(credit));
      SendFrameLocked(id, "fail?reason=stake refused&" + MoneyPairsLocked());
    }
  } else if (command == "endp") {
    int win = 0;
    int play = 0;
    // A mismatched play id is only logged; the win is still added to the bank.
    if (number("pId", &play) && play != playId) {
      EventLocked("endp for play " + std::to_string(play) + " but the current play is " + std::to_string(playId));
    }
    // Wins go to the bank, not the credit, and the bank never drops below 0: bank 100 with win
    // -300 becomes 0.
    if (number("win", &win)) bank = std::max(0, Clamp(static_cast<long long>(bank) + win));
    EventLocked("game " + std::to_string(play) + " reported, win " + std::to_string(win) + "; credit " +
                std::to_string(credit) + ", bank " + std::to_string(bank));
    SendFrameLocked(id, "endp?" + MoneyPairsLocked());
  } else if (command == "transfer") {
    // All of the bank moves to credit, clamped at INT_MAX; a zero bank still gets a reply.
    credit = Clamp(static_cast<long long>(credit) + bank);
    bank = 0;
    EventLocked("bank moved to credit; credit " + std::to_string(credit));
    SendFrameLocked(id, "transfer?" + MoneyPairsLocked());
  } else if (command == "collect") {
    const int amount = Clamp(static_cast<long long>(credit) + bank);
    // A second collect during a payout, or a collect with nothing to pay, only reports the current
    // paying state and moves no money.
    if (amount > 0 && paying == 0) {
      paidOut = Clamp(static_cast<long long>(paidOut) + amount);
      credit = 0;
      bank = 0;
      paying = 1;
      EventLocked("paying out " + std::to_string(amount));
      SendFrameLocked(id, "collect?paying=1&" + MoneyPairsLocked());
      // The kind 1 timer ends the payout in Serve after collectMs.
      timers.push_back({Now() + options.collectMs / 1000.0, 1, -1, {}});
    } else {
      SendFrameLocked(id, "collect?paying=" + std::to_string(paying) + "&" + MoneyPairsLocked());
    }
  } else if (command == "sops") {
    int ops = 0;
    int state = 0;
    if (number("ops", &ops) && number("state", &state)) {
      // The mask is stored per output; only lamps whose state actually changes are logged, so
      // repeated sops frames stay quiet.
      const uint32_t mask = static_cast<uint32_t>(ops);
      uint32_t changedLamps = 0;
      for (int n = 0; n < 32; ++n) {
        if (!(mask & (1u << n))) continue;
        if (lamps[n] != state) changedLamps |= 1u << n;
        lamps[n] = state;
      }
      if (changedLamps != 0) EventLocked("lamps: " + LampNames(changedLamps, state, PlatformColumn(options.platform)));
    }
  } else {
    // Unknown commands get no reply at all; only the event is logged.
    EventLocked("unknown request ignored: " + command);
  }
}

// Spendable equals credit and transferable equals bank; e.g. credit 500 and bank 200 give
// "spendable=500&credit=500&bank=200&transferable=200&collectable=700".
std::string Shell::MoneyPairsLocked() const {
  const int collectable = Clamp(static_cast<long long>(credit) + bank);
  return "spendable=" + std::to_string(credit) + "&credit=" + std::to_string(credit) +
         "&bank=" + std::to_string(bank) + "&transferable=" + std::to_string(bank) +
         "&collectable=" + std::to_string(collectable);
}

// Unsolicited frames from the shell use id 0; closed is the bit mask of held inputs, bit n for
// input n.
void Shell::SendClosedLocked() { SendFrameLocked(0, "ips?closed=" + std::to_string(static_cast<int>(closed))); }

void Shell::PushWalletLocked(const char* command) {
  SendFrameLocked(0, std::string(command) + "?" + MoneyPairsLocked() + "&paying=" + std::to_string(paying));
}

// Example: id 7 and text "endp?..." become 0x02 "7/endp?..." 0x03.
bool Shell::SendFrameLocked(int id, const std::string& text) {
  std::string raw(1, kStx);
  raw += std::to_string(id) + "/" + text;
  raw += kEtx;
  return SendBytesLocked(raw, true);
}

// Frames are recorded and so appear in Frames() and the frames command; raw bytes are only logged,
// so they never show up there.
bool Shell::SendBytesLocked(const std::string& bytes, bool isFrame) {
  if (clientFd < 0) {
    LogLocked("not connected; nothing sent: " + Printable(bytes));
    return false;
  }
  if (isFrame) {
    RecordLocked(false, bytes);
  } else {
    // Raw bytes are logged but never added to frames, so a wait on the shell's own output never
    // matches them.
    LogLocked("-> raw " + Printable(bytes));
  }
  return WriteLocked(bytes);
}

bool Shell::WriteLocked(const std::string& bytes) {
  if (clientFd < 0) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    // Loops until every byte is sent, since send may write part of the buffer; MSG_NOSIGNAL turns
    // a closed peer into an EPIPE error instead of a SIGPIPE that would end the process.
    ssize_t n = ::send(clientFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Any other error, including the send timeout set in Accept, drops the connection; callers
      // then see false and clientFd below 0.
      CloseClientLocked(std::strerror(errno));
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

void Shell::RecordLocked(bool fromGame, const std::string& raw) {
  Frame f;
  f.time = Now();
  f.fromGame = fromGame;
  f.raw = raw;
  // Drops the first and last byte (0x02 and 0x03); a frame shorter than two bytes gives an empty
  // body.
  std::string body = raw.substr(1, raw.size() >= 2 ? raw.size() - 2 : 0);
  size_t digits = 0;
  while (digits < body.size() && std::isdigit(static_cast<unsigned char>(body[digits]))) ++digits;
  // The id is 1 to 9 digits followed by '/', which keeps atoi within int range; "12/newp?spend=50"
  // gives id 12 and text "newp?spend=50", while "term" keeps the default id and the whole body as
  // text.
  if (digits > 0 && digits < 10 && digits < body.size() && body[digits] == '/') {
    f.id = std::atoi(body.substr(0, digits).c_str());
    f.text = body.substr(digits + 1);
  } else {
    f.text = body;
  }
  frames.push_back(f);
  // Counted separately so ReceivedCount needs no scan of frames.
  if (fromGame) ++receivedCount;
  std::string line = (fromGame ? "<- " : "-> ") + Printable(raw);
  // Only lamp frames from the game get the decoded list appended to the log line.
  if (fromGame && f.text.rfind("sops?", 0) == 0) {
    auto pairs = Pairs(f.text);
    int ops = 0;
    int state = 0;
    if (ParseInt(pairs["ops"], &ops) && ParseInt(pairs["state"], &state)) {
      line += "   [" + DecodeLamps(static_cast<uint32_t>(ops), state, PlatformColumn(options.platform)) + "]";
    }
  }
  LogLocked(line);
  // Wakes WaitForFrame so it rechecks the new frame.
  changed.notify_all();
}

// Events go to the log and, when no echo prints every log line already, to the console callback;
// with echo on the callback would print the line twice.
void Shell::EventLocked(const std::string& line) {
  LogLocked(line);
  // With every frame already printed (echo), the event is there too.
  if (options.console && !options.echo) options.console(line);
}

void Shell::LogLocked(const std::string& line) {
  char stamp[48];
  // Each line carries the local wall time and the seconds since construction, e.g. "14:03:07.042
  // 2.513 ".
  std::snprintf(stamp, sizeof stamp, "%s %9.3f ", WallStamp().c_str(), Now());
  const std::string text = stamp + line + "\n";
  if (options.echo) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  if (!options.logPath.empty()) {
    // The file is opened in append mode and closed for every line, so each line is on disk when
    // the call returns; a file that cannot be opened is skipped silently.
    if (FILE* f = std::fopen(options.logPath.c_str(), "a")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
  }
}

// ---------------------------------------------------------------- controls

void Shell::InsertCredit(int pence) {
  std::lock_guard<std::mutex> lock(mutex);
  // Negative pence are not rejected here; the sum is only clamped. Command accepts positive
  // amounts only.
  credit = Clamp(static_cast<long long>(credit) + pence);
  EventLocked("credit " + std::to_string(pence) + " inserted; credit " + std::to_string(credit));
  // The wallet is pushed at once so the game shows the new credit without asking.
  PushWalletLocked();
}

// Accepts a number 0-23 directly or a button name resolved for the current platform; a name whose
// input on this platform is above 23 (EXIT on KDA maps to 64) is refused with its own message.
bool Shell::ButtonInputLocked(const std::string& button, int* input, std::string* error) const {
  int number = 0;
  if (ParseInt(button, &number)) {
    if (number < 0 || number > 23) {
      if (error) *error = "input numbers are 0-23";
      return false;
    }
    *input = number;
    return true;
  }
  if (!ButtonNumbers(options.platform, button, input, nullptr)) {
    if (error) *error = "unknown button '" + button + "' (START, STAKE, EXIT, COLLECT, TRANSFER or 0-23)";
    return false;
  }
  if (*input > 23) {
    if (error) *error = Upper(button) + " has no cabinet input on platform " + options.platform;
    return false;
  }
  return true;
}

bool Shell::Press(const std::string& button, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex);
  int input = 0;
  if (!ButtonInputLocked(button, &input, error)) return false;
  // The input stays closed until Release or a later ips frame clears it; each change sends the
  // whole mask.
  closed |= 1u << input;
  SendClosedLocked();
  return true;
}

bool Shell::Release(const std::string& button, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex);
  int input = 0;
  if (!ButtonInputLocked(button, &input, error)) return false;
  closed &= ~(1u << input);
  SendClosedLocked();
  return true;
}

bool Shell::Tap(const std::string& button, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex);
  int input = 0;
  if (!ButtonInputLocked(button, &input, error)) return false;
  closed |= 1u << input;
  SendClosedLocked();
  // A kind 0 timer reopens the input after tapMs; Serve clears the bit and sends the mask again.
  timers.push_back({Now() + options.tapMs / 1000.0, 0, input, {}});
  return true;
}

void Shell::PressInput(int input) {
  std::lock_guard<std::mutex> lock(mutex);
  // Unlike named buttons, the raw forms accept inputs 24 to 31; anything outside 0-31 is ignored
  // without a message.
  if (input < 0 || input > 31) return;
  closed |= 1u << input;
  SendClosedLocked();
}

void Shell::ReleaseInput(int input) {
  std::lock_guard<std::mutex> lock(mutex);
  if (input < 0 || input > 31) return;
  closed &= ~(1u << input);
  SendClosedLocked();
}

void Shell::SetRtp(int percent) {
  std::lock_guard<std::mutex> lock(mutex);
  options.rtp = percent;
  // Only rtp is pushed at once; category, platform and version are read by the game only in the
  // next handshake reply.
  if (clientFd >= 0) SendFrameLocked(0, "wallet?rtp=" + std::to_string(percent));
}

void Shell::SetCategory(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  options.category = text;
}

void Shell::SetPlatform(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex);
  options.platform = id;
}

void Shell::SetVersion(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  options.version = text;
}

void Shell::SetAnswerIni(bool answer) {
  std::lock_guard<std::mutex> lock(mutex);
  options.answerIni = answer;
}

void Shell::SendTerm() {
  std::lock_guard<std::mutex> lock(mutex);
  SendFrameLocked(0, "term");
}

void Shell::SetNewpDelay(int ms) {
  std::lock_guard<std::mutex> lock(mutex);
  options.newpDelayMs = ms;
  LogLocked("answers to newp? now " + std::to_string(ms) + " ms late");
}

void Shell::FailNextStake() {
  std::lock_guard<std::mutex> lock(mutex);
  failNextStake = true;
  LogLocked("the next stake will be refused");
}

void Shell::Push(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  // What the shell pushed is what it now holds, so "show" tells the settings
  // the game was sent. The game reads "category=" by its first characters
  // (B3, B4, anything else C) and "cat=" as the index.
  auto pairs = Pairs(text);
  if (auto it = pairs.find("category"); it != pairs.end()) {
    const std::string& c = it->second;
    // "category=" wins over "cat=" when both are present: "b3x" gives B3, "Bx" gives B4, anything
    // else (even empty) gives C.
    const bool categoryB = !c.empty() && (c[0] == 'B' || c[0] == 'b');
    options.category = categoryB ? (c.size() >= 2 && c[1] == '3' ? "B3" : "B4") : "C";
  } else if (auto cat = pairs.find("cat"); cat != pairs.end()) {
    static const char* const kNames[3] = {"C", "B4", "B3"};
    int index = 0;
    // A cat index outside 0-2 or not a number leaves the category unchanged.
    if (ParseInt(cat->second, &index) && index >= 0 && index <= 2) options.category = kNames[index];
  }
  int percent = 0;
  if (auto it = pairs.find("rtp"); it != pairs.end() && ParseInt(it->second, &percent)) options.rtp = percent;
  // The frame is sent whether or not it changed a setting.
  SendFrameLocked(0, text);
}

bool Shell::SendRaw(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex);
  return SendBytesLocked(bytes, false);
}

// Closing the socket from this side also clears pending delayed answers and any payout in
// progress.
void Shell::DropClient() {
  std::lock_guard<std::mutex> lock(mutex);
  CloseClientLocked("dropped by the shell");
}

// ---------------------------------------------------------------- state

int Shell::Credit() const {
  std::lock_guard<std::mutex> lock(mutex);
  return credit;
}
int Shell::Bank() const {
  std::lock_guard<std::mutex> lock(mutex);
  return bank;
}
int Shell::PlayId() const {
  std::lock_guard<std::mutex> lock(mutex);
  return playId;
}
int Shell::Paying() const {
  std::lock_guard<std::mutex> lock(mutex);
  return paying;
}
int Shell::PaidOut() const {
  std::lock_guard<std::mutex> lock(mutex);
  return paidOut;
}
// Outputs outside 0-31 read as state 0 (off).
int Shell::Lamp(int output) const {
  std::lock_guard<std::mutex> lock(mutex);
  return output >= 0 && output < 32 ? lamps[output] : 0;
}
uint32_t Shell::Closed() const {
  std::lock_guard<std::mutex> lock(mutex);
  return closed;
}
std::string Shell::Platform() const {
  std::lock_guard<std::mutex> lock(mutex);
  return options.platform;
}
std::vector<Frame> Shell::Frames() const {
  std::lock_guard<std::mutex> lock(mutex);
  return frames;
}
// A start past the end gives an empty list, so a caller can poll with the last size it saw.
std::vector<Frame> Shell::FramesFrom(size_t from) const {
  std::lock_guard<std::mutex> lock(mutex);
  if (from >= frames.size()) return {};
  return std::vector<Frame>(frames.begin() + static_cast<std::ptrdiff_t>(from), frames.end());
}
std::vector<Frame> Shell::Received() const {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<Frame> out;
  for (const Frame& f : frames) {
    if (f.fromGame) out.push_back(f);
  }
  return out;
}
size_t Shell::ReceivedCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return receivedCount;
}

// from and index count only frames from the game, as Command's scriptCursor does; a frame already
// received matches at once, otherwise each recorded frame wakes the wait to recheck.
bool Shell::WaitForFrame(const std::string& prefix, double seconds, Frame* out, size_t from, size_t* index) {
  std::unique_lock<std::mutex> lock(mutex);
  auto found = [&]() {
    size_t n = 0;
    for (const Frame& f : frames) {
      if (!f.fromGame) continue;
      const size_t at = n++;
      if (at < from) continue;
      if (f.text.rfind(prefix, 0) == 0) {
        if (out) *out = f;
        if (index) *index = at;
        return true;
      }
    }
    return false;
  };
  // wait_for with a predicate returns the predicate's last result, so false means the time ran
  // out.
  return changed.wait_for(lock, std::chrono::duration<double>(seconds), found);
}

std::string Shell::Describe() const {
  std::lock_guard<std::mutex> lock(mutex);
  std::ostringstream out;
  const int column = PlatformColumn(options.platform);
  out << "game " << (clientFd >= 0 ? "connected" : "not connected") << " (connections " << connections
      << ")\n";
  out << "credit " << credit << "  bank " << bank << "  collectable " << Clamp(static_cast<long long>(credit) + bank)
      << "  transferable " << bank << "  paying " << paying << "  paid out " << paidOut << "  play id " << playId
      << "\n";
  out << "rtp " << options.rtp << "  category " << options.category << "  platform "
      << (options.platform.empty() ? "default" : options.platform) << "  version " << options.version
      << (options.answerIni ? "" : "  (handshake not answered)") << "\n";
  out << "buttons (input/output):\n";
  // Marks outputs tied to a button so the "other lamps" line lists only the rest that are not off.
  bool shown[32] = {};
  for (const auto& row : kButtons) {
    const int in = row.input[column];
    const int o = row.output[column];
    char line[128];
    // An input above 23 or an output of 32 or more has no state to show and prints "-".
    std::snprintf(line, sizeof line, "  %-8s %2d/%-2d  %-6s  lamp %s\n", row.button, in, o,
                  in < 24 ? ((closed >> in) & 1u ? "closed" : "open") : "-",
                  o < 32 ? LampStateName(lamps[o]) : "-");
    out << line;
    if (o < 32) shown[o] = true;
  }
  std::string others;
  for (int n = 0; n < 32; ++n) {
    if (!shown[n] && lamps[n] != 0) others += " " + std::to_string(n) + ":" + LampStateName(lamps[n]);
  }
  if (!others.empty()) out << "other lamps:" << others << "\n";
  return out.str();
}

// ---------------------------------------------------------------- commands

std::string Shell::Help() {
  // Lists the verbs Command accepts; the text is not used for parsing.
  return "commands:\n"
         "  credit <pence>          insert credit (e.g. credit 500)\n"
         "  press <button>          close a cabinet button: START STAKE EXIT COLLECT TRANSFER, or input 0-23\n"
         "  release <button>        open it again\n"
         "  tap <button>            press, then release after a moment\n"
         "  rtp <percent>           set the return to player (sent at once)\n"
         "  category <C|B4|B3>      set the category (the game reads it at its next start)\n"
         "  platform <id|default>   I2A, VVA, KDA, RudevOD (read at the game's next start)\n"
         "  version <text>          the ver= value of the handshake reply (RKT.5 passes)\n"
         "  show                    credit, bank, settings, buttons and lamps\n"
         "  frames [n]              the last n frames (default 20)\n"
         "  term                    tell the game to shut down\n"
         "  fail                    answer the game's next stake (newp?) with fail\n"
         "  push <text>             send one frame 0/<text> (e.g. push wallet?rtp=85)\n"
         "  drop                    drop the game's connection\n"
         "  sleep <ms>              wait (scripts)\n"
         "  wait <prefix> [s]       wait for a frame from the game starting with prefix (scripts; default 10 s)\n"
         "  wait-connect [s]        wait until the game is connected (scripts; default 10 s)\n"
         "  help                    this list\n"
         "  quit                    stop the shell\n";
}

// Returns 0 when done, 1 on failure with the reason in reply, 2 for quit or exit; reply may be
// null.
int Shell::Command(const std::string& line, std::string* reply) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  std::string arg;
  std::getline(in, arg);
  while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.front()))) arg.erase(arg.begin());
  while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back()))) arg.pop_back();
  // Verbs are case-insensitive; arguments keep their case, except category, which is uppercased
  // below.
  for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string message;
  auto fail = [&](const std::string& why) {
    if (reply) *reply = why;
    return 1;
  };
  auto done = [&](const std::string& what) {
    if (reply) *reply = what;
    return 0;
  };
  int value = 0;

  // Empty lines and lines starting with '#' do nothing, so scripts can carry comments.
  if (verb.empty() || verb[0] == '#') return done("");
  if (verb == "help" || verb == "?") return done(Help());
  if (verb == "quit" || verb == "exit") return 2;
  if (verb == "credit") {
    if (!ParseInt(arg, &value) || value <= 0) return fail("credit needs a number of pence above 0, e.g. credit 500");
    InsertCredit(value);
    return done("credit " + std::to_string(Credit()));
  }
  if (verb == "press" || verb == "release" || verb == "tap") {
    if (arg.empty()) return fail(verb + " needs a button: START STAKE EXIT COLLECT TRANSFER or 0-23");
    // message receives the reason from ButtonInputLocked when the button is not known.
    bool ok = verb == "press" ? Press(arg, &message) : verb == "release" ? Release(arg, &message) : Tap(arg, &message);
    return ok ? done("") : fail(message);
  }
  if (verb == "rtp") {
    if (!ParseInt(arg, &value)) return fail("rtp needs a percent, e.g. rtp 85");
    SetRtp(value);
    return done("rtp " + std::to_string(value));
  }
  if (verb == "category") {
    std::string c = Upper(arg);
    if (c != "C" && c != "B4" && c != "B3") return fail("category is C, B4 or B3");
    SetCategory(c);
    return done("category " + c + " (sent when the game next starts)");
  }
  if (verb == "platform") {
    if (arg == "default" || arg.empty()) {
      SetPlatform("");
      return done("platform default");
    }
    if (arg != "I2A" && arg != "VVA" && arg != "KDA" && arg != "RudevOD")
      return fail("platform is I2A, VVA, KDA, RudevOD or default");
    SetPlatform(arg);
    return done("platform " + arg + " (sent when the game next starts)");
  }
  if (verb == "version") {
    // '&' is refused because the version is placed in the ini reply's key=value list, where it
    // would start a new pair.
    if (arg.empty() || arg.find_first_of("&\x02\x03") != std::string::npos) return fail("version needs a text, e.g. version RKT.5");
    SetVersion(arg);
    return done("version " + arg);
  }
  if (verb == "show") return done(Describe());
  if (verb == "frames") {
    int count = 20;
    if (!arg.empty() && (!ParseInt(arg, &count) || count <= 0)) return fail("frames takes a count");
    auto all = Frames();
    std::ostringstream out;
    // Shows the last count frames in both directions; fewer exist means all of them.
    size_t first = all.size() > static_cast<size_t>(count) ? all.size() - static_cast<size_t>(count) : 0;
    for (size_t i = first; i < all.size(); ++i) {
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%9.3f ", all[i].time);
      out << stamp << (all[i].fromGame ? "<- " : "-> ") << Printable(all[i].raw) << "\n";
    }
    return done(out.str());
  }
  if (verb == "term") {
    SendTerm();
    return done("");
  }
  if (verb == "fail") {
    FailNextStake();
    return done("the next stake (newp?) is answered fail");
  }
  if (verb == "push") {
    if (arg.empty() || arg.find_first_of("\x02\x03") != std::string::npos) return fail("push needs a text");
    Push(arg);
    return done("");
  }
  if (verb == "drop") {
    DropClient();
    return done("");
  }
  if (verb == "sleep") {
    if (!ParseInt(arg, &value) || value < 0) return fail("sleep needs milliseconds");
    // Only the calling thread sleeps; the serving thread keeps answering the game.
    std::this_thread::sleep_for(std::chrono::milliseconds(value));
    return done("");
  }
  if (verb == "wait") {
    std::istringstream a(arg);
    std::string prefix;
    double seconds = 10;
    a >> prefix;
    if (prefix.empty()) return fail("wait needs a prefix, e.g. wait newp?");
    // A missing or non-numeric time leaves 10 seconds.
    if (!(a >> seconds)) seconds = 10;
    Frame f;
    size_t from = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The cursor is read under the lock but the wait itself takes it again; the scriptCursor
      // value is only written by this command.
      from = scriptCursor;
    }
    size_t index = 0;
    if (!WaitForFrame(prefix, seconds, &f, from, &index)) return fail("timed out waiting for " + prefix);
    {
      // The next wait looks only at frames after this one.
      std::lock_guard<std::mutex> lock(mutex);
      scriptCursor = index + 1;
    }
    return done("got " + Printable(f.raw));
  }
  if (verb == "wait-connect") {
    double seconds = 10;
    // atof gives 0 for a non-number, so "wait-connect x" checks only once and fails unless already
    // connected.
    if (!arg.empty()) seconds = std::atof(arg.c_str());
    return WaitForConnection(seconds) ? done("connected") : fail("timed out waiting for the game to connect");
  }
  return fail("unknown command '" + verb + "' (try help)");
}

}  // namespace cabshell
