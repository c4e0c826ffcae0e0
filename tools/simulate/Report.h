#pragma once
// The totals of a cell (one category and stake) over its slices, the exact
// checks of the game's accounting against the NVR bytes, and the printed report.
#include <cstdint>
#include <string>
#include <vector>

#include "Slice.h"

struct CellTotals {
  int category = 0;
  int stake = 0;
  int slices = 0;
  SliceResult first;  // settings of the cell (rtp level, limits, prizes)
  CabinetTally tally;
  std::vector<int64_t> meters = std::vector<int64_t>(kMeterCount, 0);
  int64_t poolChange[6] = {};  // units, summed over the slices
  double openSeconds = 0;
  double loopSeconds = 0;
  double loopCpuSeconds = 0;
  int64_t frames = 0;
  int64_t fileWrites = 0;
  std::vector<std::string> broken;  // checks that did not hold
};

// Adds a slice to its cell and checks the slice's accounting.
void AddSlice(CellTotals& cell, int sliceIndex, const SliceResult& slice);

struct ReportOptions {
  uint32_t seed = 1;
  int64_t gamesPerCell = 0;
  int jobs = 1;
  bool realFiles = false;
  bool nvrGiven = false;
  double wallSeconds = 0;
};

// Prints the report; returns true when every check held in every cell.
bool PrintReport(const std::vector<CellTotals>& cells, const ReportOptions& options);
