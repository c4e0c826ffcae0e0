#pragma once
// The game's TCP link to the cabinet shell: one I/O thread, frames of
// 0x02 [id "/"] text 0x03, one request in flight, and the shell's reply values.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Receives every failure text of the link. Keeps nothing unless a test has
// installed a sink.
void LinkDebugLog(const char* text);
// Test seam: where the failure texts (and the debug output) go; null = nowhere.
void SetLinkDebugSink(void (*sink)(const char* text));
// Test seam: run on the I/O thread between marking a reply as the awaited
// one and publishing its id; null = nothing.
void SetReplyIdHook(void (*hook)());

// Completion callback of a request: called with 0 when queued, 1 when the
// reply carrying the request's id arrives (on the I/O thread).
using LinkCompletion = bool (*)(int value);
// The shell's terminate notice, and the game's shutdown on a bad version.
using LinkTerminateCallback = void (*)();

// Acknowledgement flags of the last "newp?" and "transfer" requests. A value
// other than -1 is stored (result false); -1 asks whether the stored value is
// above 0.
bool NewPlayAcknowledged(int value);
bool TransferAcknowledged(int value);

// Text scanners over one message; each stops at 0x03 (and at a zero byte).
int MessageLength(const char* data);
const char* FindCharacters(const char* data, const char* text);
// Copies up to the stop character (at most capacity - 1 characters, the rest
// is cut), then a terminating zero. Returns the number copied plus one.
int CopyCharactersUntil(char* destination, int capacity, const char* source, char stop);
const char* SkipCharacter(const char* cursor, char character);
const char* SkipCharacters(const char* cursor, const char* set);
const char* SkipUntil(const char* cursor, char character);

// Times the two request waits on the monotonic counter.
class LinkTimer {
 public:
  LinkTimer();
  void Init();
  void Set(float seconds, int repeats, bool enabled);
  void Start(float seconds);
  bool Expired();

  uint64_t frequency = 0;  // 0 = tick-count mode
  uint64_t deadline = 0;
  uint64_t start = 0;
  uint32_t deadlineMs = 0;
  uint32_t startMs = 0;
  int repeats = 0;
  float period = 0.0f;
  bool disabled = false;
};

struct PendingReply {
  int messageId = 0;
  LinkCompletion callback = nullptr;
};

class PendingReplyList {
 public:
  static constexpr int kCapacity = 256;
  bool Add(PendingReply* item);
  bool Remove(PendingReply* item);
  int Count() const { return count; }
  PendingReply* At(int n) const;

  int count = 0;
  PendingReply* cells[kCapacity] = {};
};

// One row of the cabinet button map: touch button index, input, output.
// Rewritten by "platformId=" on the I/O thread, read at game open.
struct CabinetButtonRow {
  std::atomic<int> button;
  std::atomic<int> input;
  std::atomic<int> output;
};
// START (9), STAKE (3), EXIT (0), COLLECT (2), TRANSFER (8), then the end row
// with button index -1.
extern CabinetButtonRow CabinetButtonMap[6];
// Test seam: puts the default numbers back.
void RestoreDefaultButtonMap();
// The acknowledgement flags cleared and the default button numbers back.
void ResetShellRepliesForTest();

// Test seams of the link (the program always uses the defaults).
struct ShellLinkOptions {
  float stageSeconds = 8.0f;  // each of the two request waits
  bool startThread = true;    // false: the test calls Poll itself
};

class ShellLink {
 public:
  enum { kStateConnected = 1, kStateConnectFailed = 2, kStateLost = 3 };
  static constexpr int kReceiveBufferSize = 2048;
  static constexpr int kMaxMessage = 1024;  // bytes up to and including 0x03

  // mode 1: TCP to host:port. mode 0: no transport and no thread (a bare
  // parser, for tests). The game passes 1, 24, 32, "127.0.0.1", 6669.
  ShellLink(int mode, int inputCount, int outputCount, const char* host, int port);
  ShellLink(int mode, int inputCount, int outputCount, const char* host, int port,
            const ShellLinkOptions& options);
  ~ShellLink();
  ShellLink(const ShellLink&) = delete;
  ShellLink& operator=(const ShellLink&) = delete;

  // Transport.
  int Request(const char* text, bool waitReply, LinkCompletion completion, bool noId);
  void Poll();
  void IoThread();
  // Stops and joins the I/O thread and closes the socket; idempotent.
  void Stop();
  int State() const { return state.load(); }
  bool IsUp() const { return state.load() == kStateConnected; }
  // Feeds received bytes through the framing and the reply parser, as the
  // I/O thread does; returns the number of whole messages parsed.
  int Receive(const char* data, int n);

  // Requests.
  // The handshake ("ini?"): true when the request went out. Its waits end
  // early on a quit signal. A link lost while it runs is left for the caller
  // to tell, as the handshake's failure, until the caller calls EndHandshake.
  bool Initialise(std::initializer_list<const char*> texts);
  // The handshake has passed: a link lost from now on is told by the link.
  // False when it was lost before, which is the caller's to tell.
  bool EndHandshake();
  // Whether the reply to the last request that waited for one arrived, as
  // its wait saw it.
  bool AwaitedReplyArrived() const { return waitSawReply.load(); }
  // Whether a quit signal ended the handshake's wait.
  bool HandshakeStopped() const { return handshakeStopped.load(); }
  // Sends "newp?spend=" and waits a moment (at most a second, less when the
  // link goes down or the program is told to stop) for the shell's answer.
  // kStakeTaken only when the shell took the stake; "fail" or a link that is
  // down is kStakeRefused. A shell that has not answered yet may still take
  // the stake: kStakeAwaited, and PollNewPlay says how it ends.
  enum StakeAnswer { kStakeTaken = 0, kStakeRefused = 1, kStakeAwaited = 2 };
  StakeAnswer NewPlay(int spend);
  // The awaited stake: kStakeAwaited while the link is up and no answer has
  // come; kStakeRefused once the link is down, the shell has sent "term" or
  // the program is told to quit (its late answer then counts for nothing),
  // and when no stake is awaited.
  StakeAnswer PollNewPlay();
  bool StakeAwaited() const { return awaitedStakeId.load() > 0; }
  bool EndPlay();
  bool Output(int state, std::initializer_list<int> outputs);
  bool OutputArray(int state, int count, const int* outputs, bool forced);
  bool Transfer();
  bool Collect();

  // Replies.
  int ProcessResponse(const char* message);
  bool CheckVersion(const char* expectedCode, int leastVersion);

  // Accessors.
  int Bank() const;  // shell bank plus pending win
  int Spendable() const { return spendable.load(); }
  int Transferable() const { return transferable.load(); }
  int Collectable() const { return collectable.load(); }
  int Paying() const { return paying.load(); }
  int LastWinPaid() const { return lastWinPaid.load(); }
  int Rtp() const { return rtp.load(); }
  std::string VarsRoot() const;
  bool Input(int input, int value);
  int AddWin(int amount);
  int WinWithinLimit(int amount);
  void SetTerminateCallback(LinkTerminateCallback callback) { terminateCallback.store(callback); }
  void SetBankMirror(std::atomic<int>* mirror);
  void SetSpendableMirror(std::atomic<int>* mirror);

  // Values held for the shell's use, and for tests.
  int NextMessageId() const { return nextMessageId.load(); }
  int LastReplyId() const { return lastReplyId.load(); }
  int PendingReplies() const;
  int ShellCredit() const { return credit.load(); }
  int PendingWin() const { return pendingWin.load(); }
  int PlayId() const { return playId.load(); }
  int GameSoundLevel() const { return gameSounds.load(); }
  int Sap(int i) const { return sap[i & 3].load(); }
  int WindowRect(int i) const { return windowRect[i & 3].load(); }
  bool Border() const { return border.load(); }
  bool CursorShown() const { return cursorShown.load(); }
  bool Terminated() const { return terminated.load(); }
  bool Failed() const { return failed.load(); }
  int ShellVersion() const { return shellVersion.load(); }
  std::string ShellCode() const;
  std::string Mode() const;
  std::string PlatformId() const;
  std::string Action() const;
  std::string Reason() const;
  int InputLevel(int input) const;
  int OutputStateOf(int output) const;

 private:
  enum FrameStatus { kIdle, kQueued, kSending, kSent, kFailed, kAbandoned };

  int SendRequest(const char* text, bool waitReply, LinkCompletion completion, bool noId, bool quitEndsWait);

  void Connect(const char* host, int port);
  void MarkLost(const char* why);
  bool SendAll(const char* data, int length);
  void ParsePairs(const char* cursor, int& pairs, bool& complete);
  void ApplyPair(const char* pair);
  void ReadText(const char* value, char* destination, int capacity);
  bool StopWaiting() const;
  void ForgetReply(int id);
  StakeAnswer StakeAnswerFor(int id) const;
  void SetBank(int value);
  void SetSpendable(int value);

  ShellLinkOptions options;
  std::thread thread;
  std::thread::id threadId;
  std::atomic<bool> runFlag{false};
  std::atomic<bool> running{false};
  int mode = 1;
  std::atomic<int> state{kStateConnectFailed};
  int socketHandle = -1;

  // Framing (I/O thread only).
  int fill = 0;
  char receiveBuffer[kReceiveBufferSize];
  bool inFrame = false;
  bool skippingFrame = false;

  std::atomic<int> nextMessageId{1};

  // The one request frame; status says how far it got.
  std::mutex frameMutex;
  std::vector<char> pendingFrame;
  FrameStatus frameStatus = kIdle;

  std::atomic<int> lastReplyId{-1};
  // The answer to the last "newp?": id x 4 + 1 (taken) or + 2 (refused).
  std::atomic<int64_t> newPlayAnswer{-1};
  std::atomic<int> awaitedReplyId{-2};
  // The id of a "newp?" whose answer is still awaited after NewPlay
  // returned; 0 when none (main thread only writes it).
  std::atomic<int> awaitedStakeId{0};
  std::atomic<bool> awaitedReplyArrived{false};
  // The waiting thread's own verdict on its last reply wait; it never
  // changes after the wait, whatever the I/O thread does next.
  std::atomic<bool> waitSawReply{false};
  std::atomic<bool> handshakeStopped{false};
  // Who tells a lost link: until EndHandshake a loss is the handshake's
  // failure, which its caller reports. Changed by one exchange each, so
  // exactly one of the two tells it.
  enum { kHandshaking, kHandshakeEnded, kLostInHandshake };
  std::atomic<int> handshakePhase{kHandshaking};

  mutable std::mutex replyListMutex;
  PendingReplyList pendingReplies;
  uint64_t replySerial = 0;
  std::vector<uint64_t> replyAge;  // insertion serial per cell

  int inputCount = 24;
  // One input as the game reads it: its level from "closed=", and the
  // levels it went through since the last read, oldest first. Each read
  // takes one of those before the level, so a press and a release each show
  // at least once, however short, and in the order they happened.
  struct InputState {
    uint8_t level = 0;
    uint8_t unread[2] = {0, 0};
    uint8_t unreadCount = 0;
  };
  mutable std::mutex inputMutex;
  std::vector<InputState> inputStates;  // inputCount entries
  int outputCount = 32;
  std::unique_ptr<int[]> outputStates;  // main thread only

  // Reply values.
  std::atomic<int> bank{0};
  std::atomic<int> pendingWin{0};
  std::atomic<int> lastWinPaid{0};
  std::atomic<int> credit{0};
  std::atomic<int> winLimit{-1};
  std::atomic<int> spendable{0};
  std::atomic<std::atomic<int>*> bankMirror{nullptr};
  std::atomic<std::atomic<int>*> spendableMirror{nullptr};
  std::atomic<int> sap[4] = {};
  std::atomic<int> windowRect[4] = {};
  std::atomic<bool> border{false};
  std::atomic<int> playId{-1};
  std::atomic<int> gameSounds{100};
  std::atomic<int> transferable{0};
  std::atomic<int> collectable{0};
  std::atomic<int> paying{0};
  std::atomic<bool> terminated{false};
  std::atomic<bool> failed{false};
  std::atomic<LinkTerminateCallback> terminateCallback{nullptr};
  std::atomic<bool> cursorShown{false};
  std::atomic<int> rtp{80};
  std::atomic<int> shellVersion{0};

  mutable std::mutex textMutex;
  char varsRoot[260] = {};
  char modeText[128] = {};
  char platformId[128] = {};
  char actionText[256] = {};
  char reasonText[256] = {};
  char shellCode[4] = {};
};
