#pragma once
// Constant-override files: declarations in every "System\\*.h" may overwrite
// the constants named in a table that the game passes in.
#include <cstddef>

// One row of the name table; the table ends with a null name.
struct ConstOverride {
  const char* name;
  void* data;
  int rowSize;       // bytes per row
  int valuesPerRow;
  int rows;
};

// Reads every "*.h" in "System" and applies the declarations it holds.
void LoadConstOverrides(const ConstOverride* table);

// Parses one file's text against the table (the parser starts fresh).
void ParseConstOverrideText(const char* text, size_t size, const ConstOverride* table);

// Keeps an owned copy of a constant's data; returns the record's id (1, 2, 3
// ...), or 0 when the copy cannot be made.
int AddConstOverride(void* address, int size, const char* name);
// The copy of record id, or nullptr.
void* GetConstOverrideCopy(int id);
int GetConstOverrideCount();
// Frees every record and its copy (engine shutdown).
void FreeConstOverrides();
// Frees every record and numbers the next one 1 again, as at program start.
void ResetConstOverridesForTest();
