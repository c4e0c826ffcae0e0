// The conversation with the shell: request texts, the reply parser and the
// values it keeps, the version check and the cabinet button map.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "cabinet/ShellLink.h"
#include "cabinet/ShellSettings.h"
#include "engine/Log.h"
#include "platform/Input.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

// The I/O thread stores these, so they are atomics, which cannot sit in a
// reassignable struct: ResetShellRepliesForTest clears them by hand.
std::atomic<int> g_newPlayAcknowledged{0};
std::atomic<int> g_transferAcknowledged{0};

// Set only by a test that holds the I/O thread while it stores a reply.
std::atomic<void (*)()> g_replyIdHook{nullptr};

// The link's notes on what the shell told it (the platform id, the button map
// chosen for it): they go to the link's debug sink, with its failure texts.
void LinkDebugOutput(const char* text) { LinkDebugLog(text); }

int Saturate(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Reads a decimal int as sscanf's "%d" does (spaces, sign, digits), stopping
// at 0x03 and saturating instead of overflowing. False when no digit follows.
bool ReadInt(const char*& p, int* out) {
  const char* s = p;
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (*s < '0' || *s > '9') return false;
  long long v = 0;
  while (*s >= '0' && *s <= '9') {
    if (v < 10000000000LL) v = v * 10 + (*s - '0');
    ++s;
  }
  *out = Saturate(negative ? -v : v);
  p = s;
  return true;
}

bool ReadIntAt(const char* p, int* out) { return ReadInt(p, out); }

bool StartsWith(const char* p, const char* key) { return std::strncmp(p, key, std::strlen(key)) == 0; }

struct ButtonNumbers {
  int input, output;
};
// Rows START, STAKE, EXIT, COLLECT, TRANSFER.
constexpr int kMapRows = 5;
constexpr int kMapButtons[kMapRows] = {9, 3, 0, 2, 8};
constexpr ButtonNumbers kDefaultMap[kMapRows] = {{19, 6}, {11, 4}, {13, 0}, {15, 2}, {18, 5}};
struct PlatformMap {
  const char* id;
  ButtonNumbers rows[kMapRows];
};
constexpr PlatformMap kPlatformMaps[] = {
    {"I2A", {{14, 14}, {11, 4}, {9, 9}, {8, 8}, {12, 12}}},
    {"VVA", {{15, 15}, {11, 4}, {9, 9}, {8, 8}, {13, 13}}},
    {"KDA", {{19, 6}, {15, 2}, {64, 64}, {13, 0}, {14, 1}}},
    {"RudevOD", {{7, 7}, {5, 5}, {0, 0}, {1, 1}, {2, 2}}},
};

void StoreMap(const ButtonNumbers* rows) {
  for (int i = 0; i < kMapRows; ++i) {
    CabinetButtonMap[i].input.store(rows[i].input);
    CabinetButtonMap[i].output.store(rows[i].output);
  }
}

}  // namespace

CabinetButtonRow CabinetButtonMap[6] = {
    {9, 19, 6}, {3, 11, 4}, {0, 13, 0}, {2, 15, 2}, {8, 18, 5}, {-1, 0, 0},
};

void RestoreDefaultButtonMap() {
  for (int i = 0; i < kMapRows; ++i) CabinetButtonMap[i].button.store(kMapButtons[i]);
  StoreMap(kDefaultMap);
}

void ResetShellRepliesForTest() {
  g_newPlayAcknowledged.store(0);
  g_transferAcknowledged.store(0);
  RestoreDefaultButtonMap();
}

void SetReplyIdHook(void (*hook)()) { g_replyIdHook.store(hook); }

bool NewPlayAcknowledged(int value) {
  if (value == -1) return g_newPlayAcknowledged.load() > 0;
  g_newPlayAcknowledged.store(value);
  return false;
}

bool TransferAcknowledged(int value) {
  if (value == -1) return g_transferAcknowledged.load() > 0;
  g_transferAcknowledged.store(value);
  return false;
}

// ---------------------------------------------------------------- requests

bool ShellLink::Initialise(std::initializer_list<const char*> texts) {
  std::string text = "ini?";
  for (const char* t : texts) {
    if (!t) continue;
    text += t;
    text += '&';
  }
  bool sent = false;
  if (text.size() > 511) {
    LinkDebugLog("'Initialise' failed");
  } else if (texts.size() != 0) {
    sent = SendRequest(text.c_str(), true, nullptr, false, true) != -1;
  }
  return sent;
}

ShellLink::StakeAnswer ShellLink::StakeAnswerFor(int id) const {
  const int64_t answer = newPlayAnswer.load();
  if (answer >> 2 != id) return kStakeAwaited;
  return (answer & 3) == 1 ? kStakeTaken : kStakeRefused;
}

ShellLink::StakeAnswer ShellLink::NewPlay(int spend) {
  // A stake still awaited holds the shell's books open: no second one.
  if (StakeAwaited()) return kStakeRefused;
  if (spendable.load() <= 0) return kStakeRefused;
  char text[64];
  std::snprintf(text, sizeof text, "newp?spend=%d", spend);
  const int id = Request(text, false, NewPlayAcknowledged, false);
  if (id == -1) return kStakeRefused;
  // The game may play only once the shell has taken the stake: an answer
  // that came after the game had ended would leave that game unreported.
  // A shell usually answers at once; a slow one is awaited without holding
  // the frame loop (the player is told that the game waits).
  LinkTimer timer;
  timer.Start(std::min(options.stageSeconds, 1.0f));
  for (;;) {
    const StakeAnswer answer = StakeAnswerFor(id);
    if (answer != kStakeAwaited) return answer;
    if (StopWaiting()) break;
    if (timer.Expired()) {
      awaitedStakeId.store(id);
      return kStakeAwaited;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  LinkDebugLog("no answer to newp");
  // A late answer must not count for a later stake.
  ForgetReply(id);
  return kStakeRefused;
}

ShellLink::StakeAnswer ShellLink::PollNewPlay() {
  const int id = awaitedStakeId.load();
  if (id <= 0) return kStakeRefused;
  const StakeAnswer answer = StakeAnswerFor(id);
  if (answer != kStakeAwaited) {
    awaitedStakeId.store(0);
    return answer;
  }
  if (!StopWaiting()) return kStakeAwaited;
  LinkDebugLog("no answer to newp");
  ForgetReply(id);
  awaitedStakeId.store(0);
  return kStakeRefused;
}

bool ShellLink::EndPlay() {
  if (!NewPlayAcknowledged(-1)) {
    // The shell never answered the stake: stop the game rather than report a
    // play it has no record of.
    GameLog().Printf("END PLAY - STAKE NOT ACKNOWLEDGED - SHUTDOWN\n");
    terminated.store(true);
    if (auto cb = terminateCallback.load()) cb();
    return false;
  }
  const int win = pendingWin.load();
  char text[80];
  std::snprintf(text, sizeof text, "endp?pId=%d&win=%d", playId.load(), win);
  if (Request(text, false, nullptr, false) == -1) {
    // Not sent: the win stays pending so the shell still hears of it.
    return false;
  }
  pendingWin.fetch_sub(win);
  return true;
}

bool ShellLink::Output(int outputStateValue, std::initializer_list<int> outputs) {
  if (outputs.size() > 1024) {
    LinkDebugLog("'Output' failed");
    return false;
  }
  std::vector<int> list(outputs);
  return OutputArray(outputStateValue, static_cast<int>(list.size()), list.data(), false);
}

bool ShellLink::OutputArray(int outputStateValue, int count, const int* outputs, bool forced) {
  if (count > 1024 || (count > 0 && !outputs)) {
    LinkDebugLog("'OutputArray' failed");
    return false;
  }
  uint32_t mask = 0;
  for (int i = 0; i < count; ++i) {
    int n = outputs[i];
    if (n < 0 || n > 31 || n >= outputCount) continue;
    if (forced || outputStates[n] != outputStateValue) {
      mask |= 1u << n;
      outputStates[n] = outputStateValue;
    }
  }
  if (mask == 0) return false;
  char text[64];
  // Formatted signed, as the shell expects: output 31 reads negative.
  std::snprintf(text, sizeof text, "sops?ops=%d&state=%d", static_cast<int>(mask), outputStateValue);
  return Request(text, false, nullptr, true) != -1;
}

bool ShellLink::Transfer() {
  if (transferable.load() == 0) return false;
  return Request("transfer", false, TransferAcknowledged, false) != -1;
}

bool ShellLink::Collect() {
  if (collectable.load() == 0) return false;
  return Request("collect", false, nullptr, false) != -1;
}

// ---------------------------------------------------------------- accessors

int ShellLink::Bank() const { return Saturate(static_cast<long long>(bank.load()) + pendingWin.load()); }

std::string ShellLink::VarsRoot() const {
  std::lock_guard<std::mutex> lock(textMutex);
  return varsRoot;
}
std::string ShellLink::ShellCode() const {
  std::lock_guard<std::mutex> lock(textMutex);
  return shellCode;
}
std::string ShellLink::Mode() const {
  std::lock_guard<std::mutex> lock(textMutex);
  return modeText;
}
std::string ShellLink::PlatformId() const {
  std::lock_guard<std::mutex> lock(textMutex);
  return platformId;
}
std::string ShellLink::Action() const {
  std::lock_guard<std::mutex> lock(textMutex);
  return actionText;
}
std::string ShellLink::Reason() const {
  std::lock_guard<std::mutex> lock(textMutex);
  return reasonText;
}

int ShellLink::InputLevel(int input) const {
  if (input < 0 || input >= inputCount) return 0;
  std::lock_guard<std::mutex> lock(inputMutex);
  return inputStates[input].level;
}

int ShellLink::OutputStateOf(int output) const {
  if (output < 0 || output >= outputCount) return 0;
  return outputStates[output];
}

bool ShellLink::Input(int input, int value) {
  if (input < 0 || input >= inputCount) return false;
  std::lock_guard<std::mutex> lock(inputMutex);
  InputState& in = inputStates[input];
  if (value != -1) {
    // A latch set by the game reads closed once; cleared, nothing is owed.
    in.unreadCount = value != 0 ? 1 : 0;
    in.unread[0] = 1;
    return false;
  }
  if (in.unreadCount == 0) return in.level != 0;
  const uint8_t next = in.unread[0];
  in.unread[0] = in.unread[1];
  --in.unreadCount;
  return next != 0;
}

int ShellLink::WinWithinLimit(int amount) {
  int paid = 0;
  const int limit = winLimit.load();
  const int pending = pendingWin.load();
  if (limit > 0 && pending < limit) paid = std::min(limit - pending, amount);
  lastWinPaid.store(paid);
  return paid;
}

int ShellLink::AddWin(int amount) {
  WinWithinLimit(amount);
  int pending = Saturate(static_cast<long long>(pendingWin.load()) + amount);
  const int limit = winLimit.load();
  if (limit > 0 && pending > limit) pending = limit;
  pendingWin.store(pending);
  const int total = Bank();
  if (auto* mirror = bankMirror.load()) mirror->store(total);
  return total;
}

void ShellLink::SetBankMirror(std::atomic<int>* mirror) {
  bankMirror.store(mirror);
  if (mirror) mirror->store(bank.load());
}

void ShellLink::SetSpendableMirror(std::atomic<int>* mirror) {
  spendableMirror.store(mirror);
  if (mirror) mirror->store(spendable.load());
}

void ShellLink::SetBank(int value) {
  bank.store(value);
  if (auto* mirror = bankMirror.load()) mirror->store(value);
}

void ShellLink::SetSpendable(int value) {
  spendable.store(value);
  if (auto* mirror = spendableMirror.load()) mirror->store(value);
}

// ---------------------------------------------------------------- replies

void ShellLink::ReadText(const char* value, char* destination, int capacity) {
  std::lock_guard<std::mutex> lock(textMutex);
  CopyCharactersUntil(destination, capacity, value, '&');
}

void ShellLink::ApplyPair(const char* p) {
  int v = 0;
  auto intValue = [&](const char* key) { return ReadIntAt(p + std::strlen(key), &v); };

  if (StartsWith(p, "show=")) {
  } else if (StartsWith(p, "closed=")) {
    if (intValue("closed=")) {
      const uint32_t mask = static_cast<uint32_t>(v);
      std::lock_guard<std::mutex> lock(inputMutex);
      for (int n = 0; n < inputCount && n < 24; ++n) {
        const uint8_t level = (mask >> n) & 1u;
        InputState& in = inputStates[n];
        if (in.level == level) continue;
        in.level = level;
        // A change is remembered until it is read, so a press shorter than
        // one frame still counts once, and so does a release: a button let
        // go and pressed again within a frame is a new press, not the old
        // one held. Two changes are enough; the level covers the rest.
        if (in.unreadCount < 2) in.unread[in.unreadCount++] = level;
      }
    }
  } else if (StartsWith(p, "mId=")) {
    // Request ids stay positive (0 marks a frame without an id): a value
    // below 1 is not taken.
    if (intValue("mId=")) {
      if (v >= 1) {
        nextMessageId.store(v);
      } else {
        LinkDebugLog("mId below 1 ignored");
      }
    }
  } else if (StartsWith(p, "currency=")) {
  } else if (StartsWith(p, "sap=")) {
    int values[4] = {0, 0, 0, 0};
    const char* s = p + 4;
    const char separators[3] = {':', '|', ':'};
    for (int i = 0; i < 4; ++i) {
      if (!ReadInt(s, &values[i])) break;
      if (i < 3) {
        if (*s != separators[i]) break;
        ++s;
      }
    }
    for (int i = 0; i < 4; ++i) sap[i].store(values[i]);
  } else if (StartsWith(p, "split=") || StartsWith(p, "pot=")) {
  } else if (StartsWith(p, "transferable=")) {
    if (intValue("transferable=")) transferable.store(v);
  } else if (StartsWith(p, "collectable=")) {
    if (intValue("collectable=")) collectable.store(v);
  } else if (StartsWith(p, "paying=")) {
    if (intValue("paying=")) paying.store(v);
  } else if (StartsWith(p, "spendable=")) {
    if (intValue("spendable=")) SetSpendable(v);
  } else if (StartsWith(p, "credit=")) {
    if (intValue("credit=")) credit.store(v);
  } else if (StartsWith(p, "bank=")) {
    if (intValue("bank=")) SetBank(v);
  } else if (StartsWith(p, "mode=")) {
    ReadText(p + 5, modeText, sizeof modeText);
  } else if (StartsWith(p, "platformId=")) {
    char id[128];
    CopyCharactersUntil(id, sizeof id, p + 11, '&');
    {
      std::lock_guard<std::mutex> lock(textMutex);
      std::memcpy(platformId, id, sizeof platformId);
    }
    std::string line = std::string("platformId: ") + id + "\n";
    LinkDebugOutput(line.c_str());
    for (const auto& map : kPlatformMaps) {
      if (std::strcmp(id, map.id) == 0) {
        StoreMap(map.rows);
        line = std::string("configure ") + map.id + "\n";
        LinkDebugOutput(line.c_str());
        break;
      }
    }
  } else if (StartsWith(p, "pId=")) {
    if (intValue("pId=")) playId.store(v);
  } else if (StartsWith(p, "varsRoot=")) {
    std::lock_guard<std::mutex> lock(textMutex);
    // Room is kept for the backslash that is appended.
    CopyCharactersUntil(varsRoot, sizeof varsRoot - 1, p + 9, '&');
    size_t n = std::strlen(varsRoot);
    if (n == 0 || varsRoot[n - 1] != '\\') {
      varsRoot[n] = '\\';
      varsRoot[n + 1] = '\0';
    }
  } else if (StartsWith(p, "cursor=")) {
    if (intValue("cursor=")) {
      cursorShown.store(v >= 1);
      RequestCursorShown(v > 0);
    }
  } else if (StartsWith(p, "asounds=")) {
  } else if (StartsWith(p, "gsounds=")) {
    if (intValue("gsounds=")) gameSounds.store(v);
  } else if (StartsWith(p, "crect=")) {
    const char* s = p + 6;
    for (int i = 0; i < 4; ++i) {
      int r = 0;
      if (!ReadInt(s, &r)) break;
      windowRect[i].store(r);
      if (i < 3) {
        if (*s != ',') break;
        ++s;
      }
    }
  } else if (StartsWith(p, "username=") || StartsWith(p, "userpwd=") || StartsWith(p, "rtm=")) {
  } else if (StartsWith(p, "border=")) {
    if (intValue("border=")) border.store(v > 0);
  } else if (StartsWith(p, "i=")) {
  } else if (StartsWith(p, "action=")) {
    ReadText(p + 7, actionText, sizeof actionText);
  } else if (StartsWith(p, "reason=")) {
    ReadText(p + 7, reasonText, sizeof reasonText);
  } else if (StartsWith(p, "rtp=")) {
    if (intValue("rtp=")) {
      int percent = v;
      ClampRtp(&percent);
      rtp.store(percent);
      NotifyRtp(percent);
    }
  } else if (StartsWith(p, "cat=")) {
    if (intValue("cat=")) SetCategoryIndex(v);
  } else if (StartsWith(p, "category=")) {
    const char* s = p + 9;
    int index = 0;
    if (*s == 'B' || *s == 'b') index = s[1] == '3' ? 2 : 1;
    SetCategoryIndex(index);
  } else if (StartsWith(p, "ver=")) {
    // Code: the first three characters; one is skipped; then the version.
    // Read only within the value, never into the next pair.
    char value[16];
    CopyCharactersUntil(value, sizeof value, p + 4, '&');
    int version = 0;
    if (std::strlen(value) >= 5) ReadIntAt(value + 4, &version);
    std::lock_guard<std::mutex> lock(textMutex);
    std::memset(shellCode, 0, sizeof shellCode);
    std::memcpy(shellCode, value, std::min<size_t>(std::strlen(value), 3));
    shellVersion.store(version);
  }
}

int ShellLink::ProcessResponse(const char* message) {
  if (!message || message[0] != kStx) return 0;
  const int length = MessageLength(message);
  const char* cursor = SkipCharacters(message, "\x02 ");

  int replyId = -1;
  PendingReply* done = nullptr;
  if (const char* slash = FindCharacters(cursor, "/")) {
    int id = 0;
    if (*cursor != '/' && ReadIntAt(cursor, &id)) {
      replyId = id;
      std::lock_guard<std::mutex> lock(replyListMutex);
      for (int i = 0; PendingReply* r = pendingReplies.At(i); ++i) {
        if (r->messageId == id) {
          done = r;
          pendingReplies.Remove(r);
          break;
        }
      }
    }
    cursor = SkipCharacters(slash + 1, " ");
  }

  // The command runs up to '?' (or to the end when there is none).
  const char* question = FindCharacters(cursor, "?");
  const char* commandEnd = question ? question : SkipUntil(cursor, kEtx);
  const std::string command(cursor, static_cast<size_t>(commandEnd - cursor));
  cursor = SkipCharacters(commandEnd, "? ");

  const bool refused = command == "fail";
  if (refused) {
    failed.store(true);
  } else if (command == "term") {
    terminated.store(true);
    if (auto cb = terminateCallback.load()) cb();
  }
  // The request is completed once the reply's values are in: whoever waits
  // for it then reads the shell's credit of that reply. "fail" completes it
  // unacknowledged.
  auto complete = [&] {
    if (!done) return;
    if (done->callback) done->callback(refused ? 0 : 1);
    if (done->callback == NewPlayAcknowledged) {
      newPlayAnswer.store(static_cast<int64_t>(done->messageId) * 4 + (refused ? 2 : 1));
    }
    delete done;
    done = nullptr;
  };

  // Pairs.
  int pairs = 0;
  int steps = 0;
  while (!(*cursor == kEtx || *cursor == '\0')) {
    if (pairs >= 256) {
      complete();
      return length;  // the reply id is not recorded
    }
    if (++steps > 1024) {
      LinkDebugLog("'ProcessResponse' failed");
      break;
    }
    ApplyPair(cursor);
    ++pairs;
    const char* amp = FindCharacters(cursor, "&");
    cursor = amp ? amp + 1 : SkipUntil(cursor, kEtx);
  }

  complete();
  // Marked while its wait still awaits this id: the id, once published, may
  // end that wait at once.
  if (replyId == awaitedReplyId.load()) awaitedReplyArrived.store(true);
  if (auto hook = g_replyIdHook.load()) hook();
  lastReplyId.store(replyId);
  return length;
}

bool ShellLink::CheckVersion(const char* expectedCode, int leastVersion) {
  const std::string code = ShellCode();
  const int version = shellVersion.load();
  GameLog().Printf("Version Check - [%s][%d]\n", expectedCode ? expectedCode : "", leastVersion);
  GameLog().Printf("Shell Ini - [%s][%d]\n", code.c_str(), version);
  bool bad = !expectedCode || code != expectedCode;
  if (leastVersion >= 0 && version < leastVersion) bad = true;
  return bad;
}
