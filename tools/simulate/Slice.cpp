// Runs one slice: the game opened headless with the in-process cabinet, the
// stake set through the cabinet, fast mode for the slice's games, and frames
// of dt 2.0 s without drawing until the game waits at a game boundary.
#include "Slice.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/HeadlessGame.h"
#include "cabinet/CabinetInterface.h"
#include "engine/Engine.h"
#include "engine/FastMode.h"
#include "engine/Random.h"
#include "features/Features.h"
#include "game/GameOpen.h"
#include "game/MainGame.h"
#include "game/Pools.h"
#include "game/Stakes.h"
#include "game/WinEvaluation.h"
#include "platform/CrtRand.h"
#include "platform/FileLayer.h"
#include "platform/MemoryFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNvrPath = "variable\\NVR.dat";
constexpr int kSimThresholds[] = {800, 1000, 1200, 1600};
// A game of the base game takes a few dozen frames; a run that needs far more
// has stopped making progress.
constexpr int64_t kFramesPerGameBound = 100000;
// The last game, played out after fast mode has run out, takes a few dozen
// frames like any other; far more means it stopped making progress.
constexpr int64_t kTailFrameBound = 1000000;

using Clock = std::chrono::steady_clock;

// Processor time of the whole process, every thread included (the sound
// mixer's too), so that a busy machine does not make the game look slower.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void Fail(SliceResult* result, const char* text) {
  std::snprintf(result->error, sizeof result->error, "%s", text);
  result->ok = 0;
}

// Copy 1 of the block as the game last saved it.
bool ReadNvr(NvrBlock* block) {
  std::string bytes;
  if (!platform::Files().Read(kNvrPath, bytes) || bytes.size() < sizeof(NvrBlock)) return false;
  std::memcpy(block, bytes.data(), sizeof(NvrBlock));
  return true;
}

bool AtGameBoundary() { return GameState.Is(WAITFORCREDIT) || GameState.Is(WAITSTART); }

// The stake through the cabinet, as the stake button would set it, and the
// simulation's take threshold for its selection.
bool ApplySliceStake(CabinetInterface& cabinet, int stake) {
  cabinet.StakeSet(stake);
  FindStakeSelection();
  if (GetStakeList()[GetStakeSelection()] != stake) return false;
  StakePence = cabinet.StakeGet();
  ApplyStake(GetStakeSelection());
  const int selection = GetStakeSelection();
  SimTakeThreshold = kSimThresholds[selection < 0 ? 0 : selection > 3 ? 3 : selection];
  return true;
}

void RunInFolder(const SliceSpec& spec, SliceResult* result, platform::MemoryFiles* memory) {
  if (!spec.nvrBytes.empty()) {
    if (memory != nullptr) {
      memory->Put(kNvrPath, spec.nvrBytes);
    } else {
      fs::create_directory("variable");
      platform::Files().Save(kNvrPath, spec.nvrBytes.data(), spec.nvrBytes.size());
    }
  }
  SimCabinet cabinet(spec.category, spec.rtp, spec.stake);
  SetInProcessCabinet(&cabinet);

  const auto openStart = Clock::now();
  CreateStartUpObjects();
  // The feature games count in the return as in the program.
  RegisterFeatureGames();
  // One seed for the engine's generator state and the runtime-library one.
  MTRand_int32::Seed(spec.seed);
  platform::CrtSrand(spec.seed);
  HWND window = EngineInit(GameEngineOptions());
  if (window == nullptr) {
    Fail(result, "the screens did not open (no offscreen video driver?)");
    SetInProcessCabinet(nullptr);
    return;
  }
  // Game open runs in the first frame and ends in state 3.
  for (int i = 0; i < 100 && !GameState.Is(GS_OPEN_COMPLETE); ++i) FrameUpdate(window);
  if (!GameState.Is(GS_OPEN_COMPLETE) || GetCabinetInterface() != &cabinet) {
    Fail(result, "game open did not complete with the in-process cabinet");
  } else if (!ApplySliceStake(cabinet, spec.stake)) {
    Fail(result, "the stake is not offered in this category");
  } else {
    result->openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
    result->selection = GetStakeSelection();
    result->payoutLimit = PayoutLimit;
    result->rtp = cabinet.PayoutPercentageGet();
    result->rtpLevel = GetRtpLevel();
    for (int i = 0; i <= 18; ++i) result->prizes[i] = GetLinePrize(i);
    result->nvrBeforeRead = ReadNvr(&result->nvrBefore);
    const long writesBefore = memory != nullptr ? memory->Writes() : 0;

    cabinet.StartCounting();
    StartFastMode(static_cast<int>(spec.games));
    GameState.Set(GS_OPEN_COMPLETE);
    const int64_t bound = (spec.games + 1) * kFramesPerGameBound;
    const auto loopStart = Clock::now();
    const double cpuStart = ProcessCpuSeconds();
    int64_t frames = 0;
    int64_t tailFrames = 0;
    bool tail = false;
    while (frames < bound && tailFrames < kTailFrameBound && !ExitRequested.load()) {
      // Fast mode runs out at the last stake, inside the last game, which
      // would then wait for a player (the exchange's and the board's choices,
      // the nudge feature's holds) and go at the real frame rate. The tool
      // plays it out in fast mode, as every game before, and stops at the
      // next game boundary, before any further stake.
      if (!tail && !IsFastMode()) tail = true;
      if (tail && AtGameBoundary()) break;
      if (tail) FastMode = true;
      FrameUpdate(window);
      if (tail) FastMode = false;
      if (tail) ++tailFrames;
      // Game accounting clears the flag before the game's end is reported.
      if (VovurOdoreWin) cabinet.NoteVovurOdoreWin();
      ++frames;
    }
    result->loopSeconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
    result->loopCpuSeconds = ProcessCpuSeconds() - cpuStart;
    result->frames = frames;
    if (memory != nullptr) result->fileWrites = memory->Writes() - writesBefore;
    result->tally = cabinet.Tally();
    for (uint16_t m = 0; m < kMeterCount; ++m) result->meters[m] = GameMeters().Get(m);
    result->nvrAfterRead = ReadNvr(&result->nvrAfter);
    if (frames >= bound || tailFrames >= kTailFrameBound) {
      std::snprintf(result->error, sizeof result->error,
                    "the games stopped making progress (frame bound reached in main state %d%s)",
                    static_cast<int>(GameState.current), tailFrames >= kTailFrameBound ? ", last game" : "");
      result->ok = 0;
    } else if (ExitRequested.load()) {
      Fail(result, "the game asked to exit during the run");
    } else if (result->tally.games != spec.games) {
      Fail(result, "the run took a different number of stakes than its games");
    } else {
      result->ok = 1;
    }
  }
  EngineShutdown();
  // The meter bank saves now, while its folder is the working folder.
  GameMeters().Close();
  SetCabinetInterface(nullptr);
  SetInProcessCabinet(nullptr);
}

}  // namespace

void RunSlice(const SliceSpec& spec, SliceResult* result) {
  result->category = spec.category;
  result->stake = spec.stake;
  result->rtp = spec.rtp;
  result->seed = spec.seed;
  UseHeadlessDrivers();
  const std::string work = MakeLinkedWorkFolder(spec.gameData, "kh-simulate");
  std::error_code ec;
  if (work.empty() || (fs::current_path(work, ec), ec)) {
    Fail(result, "cannot make a working folder under /tmp");
    return;
  }
  // Static: the game's own static objects (the meter bank, the game log)
  // still reach their files as the process ends.
  static platform::MemoryFiles memory;
  // The game log of a long run is kept to its last few megabytes.
  memory.SetAppendCap(8u << 20);
  if (!spec.realFiles) platform::SetFileLayer(&memory);
  RunInFolder(spec, result, spec.realFiles ? nullptr : &memory);
  fs::current_path("/", ec);
  fs::remove_all(work, ec);
}
