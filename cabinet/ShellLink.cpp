// Transport of the shell link: connection, I/O thread, framing, request waits.
#include "cabinet/ShellLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"
#include "platform/Clock.h"
#include "platform/Signals.h"

namespace {

// Set once by a test or tool that wants the link's failure texts; a handle
// the link's thread reads, never reset.
std::atomic<void (*)(const char*)> g_debugSink{nullptr};

// Every frame starts with kStx and ends with kEtx.
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
// kScanLimit bounds each scanner below, so a buffer that holds neither 0x03 nor NUL is read at
// most this many characters.
constexpr int kScanLimit = 1024;

// The scanners treat 0x03 and NUL alike as the end of a message.
bool AtEnd(char c) { return c == kEtx || c == '\0'; }

void SleepOneMs() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

// Without a sink set by SetLinkDebugSink the text is dropped.
void LinkDebugLog(const char* text) {
  if (auto sink = g_debugSink.load()) sink(text);
}

void SetLinkDebugSink(void (*sink)(const char*)) { g_debugSink.store(sink); }

// ---------------------------------------------------------------- scanners

int MessageLength(const char* data) {
  // The result counts the 0x03: for the bytes 0x02 '5' '/' 'O' 'K' 0x03 it returns 6. A NUL before
  // any 0x03, or no 0x03 within kScanLimit, gives kScanLimit; a null pointer gives 0.
  if (!data) return 0;
  for (int i = 0; i < kScanLimit; ++i) {
    if (data[i] == kEtx) return i + 1;
    if (data[i] == '\0') return kScanLimit;
  }
  return kScanLimit;
}

const char* FindCharacters(const char* data, const char* text) {
  // Returns the first place in the message where text starts, or null when the message ends first
  // or text is empty.
  if (!data || !text || !*text) return nullptr;
  const size_t n = std::strlen(text);
  for (int i = 0; i < kScanLimit; ++i, ++data) {
    if (AtEnd(*data)) return nullptr;
    if (std::strncmp(data, text, n) == 0) return data;
  }
  LinkDebugLog("'FindCharacters' failed");
  return nullptr;
}

// Returns how many source characters were consumed, counting the stop character, so the caller can
// move its cursor by it: for "12,34" with stop ',' it copies "12" and returns 3. With capacity 2
// it copies only "1" but still returns 3.
int CopyCharactersUntil(char* destination, int capacity, const char* source, char stop) {
  if (!destination || capacity <= 0) return 0;
  int copied = 0;
  int i = 0;
  for (; i < kScanLimit; ++i) {
    char c = source[i];
    if (c == stop || AtEnd(c)) break;
    // A value longer than its field is cut to the field.
    if (copied < capacity - 1) destination[copied++] = c;
  }
  if (i >= kScanLimit) LinkDebugLog("'CopyCharactersUntil' failed");
  // The copy is always terminated, even when it was cut to fit the field.
  destination[copied] = '\0';
  return i + 1;
}

// Returns the first character that differs from character; it also stops at the end of the
// message, even when asked to skip 0x03 or NUL.
const char* SkipCharacter(const char* cursor, char character) {
  for (int i = 0; i < kScanLimit; ++i, ++cursor) {
    if (*cursor != character || AtEnd(*cursor)) return cursor;
  }
  LinkDebugLog("'SkipCharacter' failed");
  return cursor;
}

// Like SkipCharacter, but it skips any run of characters found in set.
const char* SkipCharacters(const char* cursor, const char* set) {
  for (int i = 0; i < kScanLimit; ++i, ++cursor) {
    if (AtEnd(*cursor) || !std::strchr(set, *cursor)) return cursor;
  }
  LinkDebugLog("'SkipCharacters' failed");
  return cursor;
}

// Returns a pointer either at character or at the end of the message, so the caller must check
// which one it got.
const char* SkipUntil(const char* cursor, char character) {
  for (int i = 0; i < kScanLimit; ++i, ++cursor) {
    if (*cursor == character || AtEnd(*cursor)) return cursor;
  }
  LinkDebugLog("'SkipUntil' failed");
  return cursor;
}

// ---------------------------------------------------------------- LinkTimer

LinkTimer::LinkTimer() { Init(); }

// The deadline starts at the present moment, so a timer that was only initialised reads as expired
// almost at once. Set must arm it.
void LinkTimer::Init() {
  repeats = 0;
  period = 0.0f;
  disabled = false;
  // A frequency of zero means no high-resolution counter is available, and every later step falls
  // back to the millisecond tick.
  frequency = platform::CounterFrequency();
  start = platform::CounterNow();
  startMs = platform::TickCountMs();
  deadline = start;
  deadlineMs = startMs;
}

void LinkTimer::Set(float seconds, int repeatCount, bool enabled) {
  // A negative time means the timer effectively never expires: about 11.5 days.
  if (seconds < 0.0f) seconds = 999999.9f;
  if (frequency) {
    // For example, a frequency of 1,000,000,000 and 0.5 s put the deadline 500,000,000 counts
    // ahead.
    deadline = platform::CounterNow() + static_cast<uint64_t>(static_cast<double>(frequency) * seconds);
  } else {
    deadlineMs = platform::TickCountMs() + static_cast<uint32_t>(seconds * 1000.0f);
  }
  repeats = repeatCount;
  period = seconds;
  disabled = !enabled;
}

void LinkTimer::Start(float seconds) {
  Init();
  // This arms a one-shot timer: it has no repeats and is enabled.
  Set(seconds, 0, true);
}

// Once a timer has expired with no repeats left, it keeps its deadline, so every later call also
// returns true.
bool LinkTimer::Expired() {
  if (disabled) return false;
  if (frequency) {
    uint64_t now = platform::CounterNow();
    if (!(now > deadline)) return false;
    // Each repeat re-arms the timer one period from the moment of the check, not from the old
    // deadline.
    if (repeats > 0) {
      deadline = now + static_cast<uint64_t>(static_cast<double>(frequency) * period);
      --repeats;
    }
  } else {
    uint32_t now = platform::TickCountMs();
    // The signed difference keeps the comparison right when the 32-bit millisecond tick wraps
    // around.
    if (!(static_cast<int32_t>(deadlineMs - now) < 0)) return false;
    if (repeats > 0) {
      deadlineMs = now + static_cast<uint32_t>(period * 1000.0f);
      --repeats;
    }
  }
  return true;
}

// ---------------------------------------------------------- PendingReplyList

bool PendingReplyList::Add(PendingReply* item) {
  // Fills the first empty cell. It fails only when all kCapacity cells are taken. The count tracks
  // the cells that are not null.
  for (auto& cell : cells) {
    if (!cell) {
      cell = item;
      ++count;
      return true;
    }
  }
  return false;
}

// Matches by pointer and does not delete the item; the caller owns it afterwards.
bool PendingReplyList::Remove(PendingReply* item) {
  if (!item) return false;
  for (auto& cell : cells) {
    if (cell == item) {
      cell = nullptr;
      --count;
      return true;
    }
  }
  return false;
}

// Returns the n-th cell in use, in slot order, so the indexes shift after a Remove.
PendingReply* PendingReplyList::At(int n) const {
  if (n < 0) return nullptr;
  for (auto* cell : cells) {
    if (cell && n-- == 0) return cell;
  }
  return nullptr;
}

// ---------------------------------------------------------------- ShellLink

ShellLink::ShellLink(int linkMode, int inputs, int outputs, const char* host, int port)
    : ShellLink(linkMode, inputs, outputs, host, port, ShellLinkOptions{}) {}

ShellLink::ShellLink(int linkMode, int inputs, int outputs, const char* host, int port,
                     const ShellLinkOptions& linkOptions)
    : options(linkOptions), mode(linkMode) {
  replyAge.assign(PendingReplyList::kCapacity, 0);
  // Negative counts become zero. outputStates still gets one element, so the array is never of
  // length zero.
  inputCount = inputs > 0 ? inputs : 0;
  outputCount = outputs > 0 ? outputs : 0;
  inputStates.assign(static_cast<size_t>(inputCount), InputState{});
  outputStates.reset(new int[outputCount > 0 ? outputCount : 1]());

  // Only mode 1 opens a socket; in any other mode the link stays unconnected.
  if (mode == 1) Connect(host, port);

  fill = 0;
  // With the buffer filled with 0x03, any scan of it before the first frame stops at once.
  std::memset(receiveBuffer, kEtx, sizeof receiveBuffer);

  // Tests can set options.startThread to false and drive Poll themselves.
  if (mode == 1 && options.startThread) {
    runFlag.store(true);
    thread = std::thread([this] { IoThread(); });
    threadId = thread.get_id();
  }
}

ShellLink::~ShellLink() {
  // Stop runs first, so the I/O thread no longer touches the reply list while it is freed.
  Stop();
  std::lock_guard<std::mutex> lock(replyListMutex);
  for (auto*& cell : pendingReplies.cells) {
    delete cell;
    cell = nullptr;
  }
  pendingReplies.count = 0;
}

void ShellLink::Connect(const char* host, int port) {
  // Any early return leaves the state as a failed connection and the handle as -1.
  state.store(kStateConnectFailed);
  socketHandle = -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // The host must be a numeric IPv4 address; no name lookup is done.
  if (!host || inet_pton(AF_INET, host, &address.sin_addr) != 1) return;
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(s);
    // The game cannot run without its shell: say where it looked.
    std::fprintf(stderr, "shell link: no cabinet shell answers on %s:%d (%s)\n", host, port,
                 std::strerror(error));
    return;
  }
  int one = 1;
  // TCP_NODELAY sends each small frame at once instead of holding it back to combine it with later
  // data.
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  socketHandle = s;
  state.store(kStateConnected);
}

void ShellLink::Stop() {
  // The I/O loop ends after the Poll it is in.
  runFlag.store(false);
  if (thread.joinable()) {
    // The terminate callback runs on the I/O thread; it must never wait for
    // itself.
    if (std::this_thread::get_id() == thread.get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
  // The socket is closed only once the I/O thread has stopped. When the thread detached itself,
  // running is still true and the socket is left open. A second call finds no thread to join and a
  // handle of -1.
  if (socketHandle >= 0 && !running.load()) {
    ::close(socketHandle);
    socketHandle = -1;
    if (state.load() == kStateConnected) state.store(kStateLost);
  }
}

void ShellLink::MarkLost(const char* why) {
  // Only the I/O thread gets here. The loss is logged before the link reads
  // as down, so whoever sees it down finds the line in the log.
  if (state.load() != kStateConnected) return;
  if (socketHandle >= 0) {
    ::close(socketHandle);
    socketHandle = -1;
  }
  LinkDebugLog(why);
  // A loss during the handshake only turns the phase to kLostInHandshake; a loss at any other time
  // is printed here.
  int phase = kHandshaking;
  if (!handshakePhase.compare_exchange_strong(phase, kLostInHandshake)) {
    std::fprintf(stderr, "shell link: %s; the link is down\n", why);
  }
  GameLog().Printf("SHELL LINK - CONNECTION LOST\n");
  // The state changes last, after the log line is written.
  state.store(kStateLost);
}

bool ShellLink::EndHandshake() {
  int phase = kHandshaking;
  // Returns true when this call ended the handshake or it had ended already. It returns false when
  // a loss during the handshake came first.
  return handshakePhase.compare_exchange_strong(phase, kHandshakeEnded) || phase == kHandshakeEnded;
}

void ShellLink::IoThread() {
  running.store(true);
  while (runFlag.load()) {
    // Poll itself waits up to 10 ms in select, so one cycle takes roughly 10 to 20 ms.
    Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  running.store(false);
}

// inFrame, skippingFrame and fill persist between calls, so a frame split across several recv
// chunks is joined. Returns the number of frames completed in this chunk.
int ShellLink::Receive(const char* data, int n) {
  int parsed = 0;
  for (int i = 0; i < n; ++i) {
    char c = data[i];
    if (c == kStx) {
      // A new frame always starts at 0x02; an unfinished one before it is
      // dropped rather than glued to this one.
      if (inFrame) LinkDebugLog("unterminated message dropped");
      inFrame = true;
      skippingFrame = false;
      fill = 0;
      receiveBuffer[fill++] = c;
      continue;
    }
    if (!inFrame) continue;  // bytes outside a frame cost nothing else
    if (skippingFrame) {
      if (c == kEtx) {
        inFrame = false;
        skippingFrame = false;
      }
      continue;
    }
    // The size is checked before each byte is stored, so a frame reaching kMaxMessage bytes
    // without its 0x03 is discarded whole.
    if (fill >= kMaxMessage) {
      // Longer than any message may be: drop it and wait for the next 0x02.
      LinkDebugLog("oversize message dropped");
      skippingFrame = true;
      fill = 0;
      if (c == kEtx) {
        inFrame = false;
        skippingFrame = false;
      }
      continue;
    }
    receiveBuffer[fill++] = c;
    if (c == kEtx) {
      receiveBuffer[fill] = '\0';
      ProcessResponse(receiveBuffer);
      ++parsed;
      inFrame = false;
      fill = 0;
      // The buffer is cleared and starts with 0x03 again, so a later scan of it ends at once.
      std::memset(receiveBuffer, 0, sizeof receiveBuffer);
      receiveBuffer[0] = kEtx;
    }
  }
  return parsed;
}

bool ShellLink::SendAll(const char* data, int length) {
  int sent = 0;
  // There are at most 1024 rounds of up to 10 ms each, counting rounds that find the socket not
  // writable. A socket that never drains ends the send after roughly 10 s.
  for (int round = 0; round < 1024 && sent < length; ++round) {
    if (!runFlag.load() && options.startThread) return false;
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socketHandle, &writable);
    timeval wait{0, 10000};
    int ready = ::select(socketHandle + 1, nullptr, &writable, nullptr, &wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready == 0) continue;
    // A partial send continues from where it stopped. MSG_NOSIGNAL turns a closed peer into an
    // error instead of SIGPIPE.
    ssize_t n = ::send(socketHandle, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    sent += static_cast<int>(n);
  }
  return sent == length;
}

void ShellLink::Poll() {
  // 1. Receive.
  if (state.load() == kStateConnected && socketHandle >= 0) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socketHandle, &readable);
    timeval wait{0, 10000};
    int ready = ::select(socketHandle + 1, &readable, nullptr, nullptr, &wait);
    if (ready > 0) {
      char piece[kReceiveBufferSize];
      // One byte of the piece is always left unread.
      ssize_t n = ::recv(socketHandle, piece, sizeof piece - 1, 0);
      if (n > 0) {
        Receive(piece, static_cast<int>(n));
      } else if (n == 0) {
        MarkLost("shell closed the connection");
      } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        MarkLost("receive failed");
      }
    }
  }
  // 2. Send the pending frame, or drop it when the link is not up. It goes
  // whether or not anything arrived: a shell that pushes often must not hold
  // the game's requests back.
  std::vector<char> frame;
  {
    // States of the single frame slot: the requester moves it from idle to queued. This thread
    // moves it to sending and then to sent or failed, and the requester returns it to idle. If the
    // requester gives up while the frame is sending, it marks the slot abandoned, and this thread
    // returns it to idle.
    std::lock_guard<std::mutex> lock(frameMutex);
    if (frameStatus != kQueued) return;
    if (state.load() != kStateConnected || socketHandle < 0) {
      frameStatus = kFailed;
      return;
    }
    // The frame is copied under the lock, so the send runs without holding frameMutex. The
    // requester can still abandon the slot meanwhile.
    frame = pendingFrame;
    frameStatus = kSending;
  }
  bool ok = SendAll(frame.data(), static_cast<int>(frame.size()));
  if (!ok) MarkLost("send failed");
  std::lock_guard<std::mutex> lock(frameMutex);
  if (frameStatus == kAbandoned) {
    frameStatus = kIdle;
    pendingFrame.clear();
  } else {
    frameStatus = ok ? kSent : kFailed;
  }
}

bool ShellLink::StopWaiting() const {
  // The answer is true when the link is down or terminated, a quit signal is pending, or a
  // threaded link has been stopped.
  return state.load() != kStateConnected || terminated.load() || platform::QuitSignalPending() ||
         (options.startThread && !runFlag.load());
}

void ShellLink::ForgetReply(int id) {
  std::lock_guard<std::mutex> lock(replyListMutex);
  // Only the first pending reply with this id is removed and deleted.
  for (int i = 0; PendingReply* r = pendingReplies.At(i); ++i) {
    if (r->messageId == id) {
      pendingReplies.Remove(r);
      delete r;
      return;
    }
  }
}

int ShellLink::PendingReplies() const {
  std::lock_guard<std::mutex> lock(replyListMutex);
  return pendingReplies.Count();
}

int ShellLink::Request(const char* text, bool waitReply, LinkCompletion completion, bool noId) {
  // Passing false for quitEndsWait means a pending quit signal does not cut these waits short.
  return SendRequest(text, waitReply, completion, noId, false);
}

int ShellLink::SendRequest(const char* text, bool waitReply, LinkCompletion completion, bool noId,
                           bool quitEndsWait) {
  // Returns the message id once the frame is sent, and -1 otherwise. Only one frame can be in
  // flight, so a busy slot refuses at once.
  if (!text) return -1;
  // A link that is down refuses at once: nothing could be sent.
  if (state.load() != kStateConnected) return -1;
  {
    std::lock_guard<std::mutex> lock(frameMutex);
    if (frameStatus != kIdle) return -1;
  }

  // The id is only read here. It advances at the end, and only if no other request has advanced it
  // in the meantime.
  const int id = nextMessageId.load();
  PendingReply* reply = nullptr;
  if (completion) {
    // The completion is called once with 0 before the request is registered.
    completion(0);
    reply = new PendingReply{id, completion};
    std::lock_guard<std::mutex> lock(replyListMutex);
    if (!pendingReplies.Add(reply)) {
      // Full of replies that never came: the oldest makes room.
      int oldest = 0;
      for (int i = 1; i < PendingReplyList::kCapacity; ++i) {
        if (replyAge[i] < replyAge[oldest]) oldest = i;
      }
      LinkDebugLog("pending reply list full; oldest dropped");
      PendingReply* old = pendingReplies.cells[oldest];
      pendingReplies.Remove(old);
      delete old;
      pendingReplies.Add(reply);
    }
    for (int i = 0; i < PendingReplyList::kCapacity; ++i) {
      if (pendingReplies.cells[i] == reply) replyAge[i] = ++replySerial;
    }
  }

  char head[24];
  // A frame is 0x02, the id (0 when noId), '/', the text and 0x03: id 12 with "CREDIT" gives 0x02
  // "12/CREDIT" 0x03.
  int headLength = std::snprintf(head, sizeof head, "%c%d/", kStx, noId ? 0 : id);
  std::vector<char> frame(head, head + headLength);
  frame.insert(frame.end(), text, text + std::strlen(text));
  frame.push_back(kEtx);

  if (waitReply) {
    // These are set before the frame is queued, so they are in place before the I/O thread can
    // send it.
    awaitedReplyArrived.store(false);
    awaitedReplyId.store(id);
  }
  {
    std::lock_guard<std::mutex> lock(frameMutex);
    // This check is repeated because the first one was made under a separate lock.
    if (frameStatus != kIdle) {
      // Another thread queued a frame meanwhile.
      if (reply) {
        std::lock_guard<std::mutex> listLock(replyListMutex);
        if (pendingReplies.Remove(reply)) delete reply;
      }
      if (waitReply) awaitedReplyId.store(-2);
      return -1;
    }
    pendingFrame = std::move(frame);
    frameStatus = kQueued;
  }

  // Stage 1: until the I/O thread has sent (or dropped) the frame.
  bool sent = false;
  bool stopped = false;
  LinkTimer timer;
  // Each stage gets a full stageSeconds, so one request can wait about twice that long.
  timer.Start(options.stageSeconds);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(frameMutex);
      if (frameStatus == kSent || frameStatus == kFailed) {
        sent = frameStatus == kSent;
        frameStatus = kIdle;
        pendingFrame.clear();
        break;
      }
      // The link being down matters only while the frame is still queued. Once sending, the I/O
      // thread finishes the send itself.
      const bool down = state.load() != kStateConnected && frameStatus == kQueued;
      stopped = quitEndsWait && platform::QuitSignalPending();
      if (down || stopped || timer.Expired()) {
        if (!down && !stopped) LinkDebugLog("Querry timeout stage#1");
        if (frameStatus == kQueued) {
          // Withdrawn: it is never sent.
          frameStatus = kIdle;
          pendingFrame.clear();
        } else {
          // The I/O thread holds its own copy; it frees the slot when done.
          frameStatus = kAbandoned;
        }
        break;
      }
    }
    SleepOneMs();
  }

  // Stage 2: until the reply with this id has been parsed. What this wait
  // saw decides: the I/O thread may mark the reply after the wait gave up.
  bool arrived = false;
  if (sent && waitReply) {
    // Either the arrival flag or a matching last reply id counts as the reply being in.
    auto replyIn = [&] { return awaitedReplyArrived.load() || lastReplyId.load() == id; };
    timer.Start(options.stageSeconds);
    for (;;) {
      arrived = replyIn();
      if (arrived) break;
      if (state.load() != kStateConnected) {
        // A reply followed by the close is parsed before the close is seen.
        arrived = replyIn();
        break;
      }
      stopped = quitEndsWait && platform::QuitSignalPending();
      if (stopped) break;
      if (timer.Expired()) {
        LinkDebugLog("Querry timeout stage#2");
        break;
      }
      SleepOneMs();
    }
  }
  if (waitReply) {
    // -2 means that no reply is awaited.
    awaitedReplyId.store(-2);
    waitSawReply.store(arrived);
  }
  if (quitEndsWait) handshakeStopped.store(stopped);

  // A reply that was sent but never answered stays in the list until ForgetReply removes it or a
  // full list evicts it.
  if (!sent && reply) {
    // Its reply can never come.
    std::lock_guard<std::mutex> lock(replyListMutex);
    if (pendingReplies.Remove(reply)) delete reply;
  }

  int expected = id;
  // After the largest id the count starts again at 1, never negative.
  nextMessageId.compare_exchange_strong(expected, id < INT_MAX ? id + 1 : 1);
  return sent ? id : -1;
}
