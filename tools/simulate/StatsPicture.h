#pragma once
// The statistics page of a simulation run as a picture: the game's own page
// drawn with the run's meters on the bottom screen (offscreen), saved as PNG.
#include <string>

#include "Report.h"

// Opens the screens in a working folder linked to the game data, draws the
// page for the cell's meters and stake and writes the bottom screen to path.
// False with the reason in *error.
bool WriteStatsPicture(const CellTotals& cell, const std::string& gameData, const std::string& path,
                       std::string* error);
