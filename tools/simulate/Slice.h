#pragma once
// One slice of a simulation: a number of games of one category and stake, run
// in this process from game open to the game boundary after the last game,
// and what the game's own books say about them afterwards.
#include <cstdint>
#include <string>

#include "SimCabinet.h"
#include "engine/Meters.h"
#include "game/Nvr.h"

struct SliceSpec {
  int category = 1;   // 0 C, 1 B4, 2 B3
  int stake = 50;     // pence
  int rtp = 80;
  int64_t games = 0;
  uint32_t seed = 1;
  bool realFiles = false;   // real files in the working folder, not memory
  std::string nvrBytes;     // a starting "variable\\NVR.dat"; empty: none
  std::string gameData;     // the game data folder (Graphics, Sounds)
};

// Plain data, so that a child process can hand it over through a pipe.
struct SliceResult {
  int ok = 0;
  char error[256] = {};
  int category = 0;
  int stake = 0;
  int rtp = 0;
  int rtpLevel = 0;
  int selection = 0;
  int payoutLimit = 0;
  uint32_t seed = 0;
  int prizes[19] = {};       // the prize of each win index 0-18
  CabinetTally tally;
  int64_t meters[kMeterCount] = {};
  NvrBlock nvrBefore = {};
  NvrBlock nvrAfter = {};
  int nvrBeforeRead = 0;
  int nvrAfterRead = 0;
  int64_t frames = 0;
  int64_t fileWrites = -1;   // in memory only
  double openSeconds = 0;
  double loopSeconds = 0;     // wall time of the game loop
  double loopCpuSeconds = 0;  // processor time of the process (all its threads) in the loop
};

// Runs the slice in this process (which must not have opened the game yet)
// inside a fresh working folder, and removes the folder afterwards.
void RunSlice(const SliceSpec& spec, SliceResult* result);
