#pragma once
// The stand-in cabinet shell: a TCP server on 127.0.0.1 that serves the game
// the way the cabinet's host program does. It keeps credit and bank, answers
// the game's requests, records the cabinet lamps, and lets a person (console)
// or a test (this API, or script commands) insert credit, press buttons,
// change settings and send "term". Every frame sent and received is logged.
//
// Used by the cabinet-shell program and linked into the tests as the static
// library cabinet_shell_core. Needs nothing of the game.
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cabshell {

struct Frame {
  double time = 0;        // seconds since the shell started
  bool fromGame = false;  // received from the game (else sent to it)
  int id = -1;            // the number before "/", -1 when none
  std::string text;       // what follows "id/" up to 0x03
  std::string raw;        // the whole frame, 0x02 and 0x03 included
};

struct Options {
  int port = 6669;               // 0: any free port (see Shell::Port)
  std::string logPath;           // every frame is appended here; empty: none
  bool echo = false;             // every frame and event is also printed on stdout
  // The console: one short line per event a person cares about (the game
  // coming and going, credit, stakes, reported games, lamps that changed,
  // frames refused), without a time stamp; none when empty. The log file and
  // echo get these lines too, among the frames.
  std::function<void(const std::string&)> console;
  std::string version = "RKT.5"; // the "ver=" value of the handshake reply
  int rtp = 80;
  std::string category = "B4";
  std::string platform;          // "platformId=" of the handshake; empty: none
  int credit = 0;
  int bank = 0;
  int collectMs = 1000;          // how long "paying=1" lasts
  int tapMs = 300;               // how long a tapped button stays closed
  bool answerIni = true;         // false: the handshake is never answered
  // A slow or awkward host, for tests: the answer to each "newp?" is sent
  // this many ms late, and, when split, one byte per write.
  int newpDelayMs = 0;
  bool newpSplit = false;
};

// Shell output states in "sops?": 0 off, 3 on, 5 slow flash, 1 flash.
const char* LampStateName(int state);

// Input and output of a cabinet button (START, STAKE, EXIT, COLLECT,
// TRANSFER) on a platform ("" default, "I2A", "VVA", "KDA", "RudevOD").
// False for an unknown button name.
bool ButtonNumbers(const std::string& platform, const std::string& button, int* input, int* output);

class Shell {
 public:
  explicit Shell(Options options = {});
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Listens and starts serving; false (with the reason) when the port can't
  // be bound.
  bool Start(std::string* error = nullptr);
  void Stop();
  int Port() const;
  bool Connected() const;
  int Connections() const;  // clients accepted so far
  bool WaitForConnection(double seconds);
  bool WaitForConnections(int count, double seconds);

  // Controls (any thread).
  void InsertCredit(int pence);
  bool Press(const std::string& button, std::string* error = nullptr);
  bool Release(const std::string& button, std::string* error = nullptr);
  bool Tap(const std::string& button, std::string* error = nullptr);
  void PressInput(int input);
  void ReleaseInput(int input);
  void SetRtp(int percent);                    // also sent at once
  void SetCategory(const std::string& text);   // sent in the next handshake reply
  void SetPlatform(const std::string& id);     // sent in the next handshake reply
  void SetVersion(const std::string& text);    // sent in the next handshake reply
  void SetAnswerIni(bool answer);
  void SendTerm();
  void FailNextStake();                        // the next "newp?" is answered "fail"
  void SetNewpDelay(int ms);                   // Options::newpDelayMs from now on
  void Push(const std::string& text);          // sends 0x02 "0/" text 0x03; "show" then tells
                                               // the category and rtp it carried
  bool SendRaw(const std::string& bytes);      // sends exactly these bytes
  void DropClient();

  // State.
  int Credit() const;
  int Bank() const;
  int PlayId() const;
  int Paying() const;
  int PaidOut() const;   // total paid out by "collect"
  int Lamp(int output) const;
  uint32_t Closed() const;
  std::string Platform() const;
  std::vector<Frame> Frames() const;    // sent and received, in order
  std::vector<Frame> FramesFrom(size_t from) const;  // those from index `from` on
  std::vector<Frame> Received() const;  // from the game only
  size_t ReceivedCount() const;
  // Waits for a frame from the game whose text begins with prefix, looking
  // at the received frames from index `from` on; *index gets the match's
  // index among the received frames.
  bool WaitForFrame(const std::string& prefix, double seconds, Frame* out = nullptr, size_t from = 0,
                    size_t* index = nullptr);
  std::string Describe() const;  // credit, bank, settings and lamps

  // One console or script command. Result: 0 done, 1 error (message in
  // *reply), 2 quit.
  int Command(const std::string& line, std::string* reply);
  static std::string Help();

 private:
  struct Timer {
    double due;
    int kind;  // 0 release input, 1 payout ends, 2 send delayed bytes
    int input;
    std::string bytes;
  };

  void Serve();
  void Accept();
  void ReadClient();
  void HandleFrame(const std::string& raw);
  void CloseClientLocked(const char* why);
  bool SendFrameLocked(int id, const std::string& text);
  bool SendBytesLocked(const std::string& bytes, bool isFrame);
  bool WriteLocked(const std::string& bytes);  // the bytes only, no record
  void PushWalletLocked(const char* command = "wallet");
  void SendClosedLocked();  // "ips?closed=" with the current switches
  std::string MoneyPairsLocked() const;
  void LogLocked(const std::string& line);
  void EventLocked(const std::string& line);  // logged, and told on the console
  void RecordLocked(bool fromGame, const std::string& raw);
  double Now() const;
  bool ButtonInputLocked(const std::string& button, int* input, std::string* error) const;

  Options options;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
  bool running = false;
  int listenFd = -1;
  int clientFd = -1;
  int boundPort = 0;
  int connections = 0;
  std::string receive;
  bool inFrame = false;
  uint64_t startNs = 0;

  int credit = 0;
  int bank = 0;
  int playId = 0;
  int paying = 0;
  int paidOut = 0;
  uint32_t closed = 0;
  int lamps[32] = {};
  std::vector<Timer> timers;
  std::vector<Frame> frames;
  size_t receivedCount = 0;
  size_t scriptCursor = 0;  // where the next script "wait" starts looking
  bool failNextStake = false;
};

}  // namespace cabshell
