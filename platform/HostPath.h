#pragma once
// The one path resolver of the Linux layer. Game paths use "\" or "/" as
// separators and are relative to the game folder (the working folder at
// start). Where a component does not exist exactly, a case-insensitive match
// in its folder is used, because the game names one file in several spellings.
#include <cstddef>
#include <string>

namespace platform {

// Turns a game path into the host path to open. Components that exist are
// matched case-insensitively; missing ones are kept as written, so the result
// also serves for files and folders about to be created.
std::string HostPath(const char* gamePath);

// Creates one folder (host path); an existing folder counts as success.
bool MakeFolder(const std::string& hostPath);

// Writes the whole content durably: a temporary file in the same folder,
// flushed to disk, renamed over the old file, then the folder flushed. A
// failure leaves the old file as it was and returns false with errno telling
// why.
bool SaveFileDurably(const std::string& hostPath, const void* data, size_t size);

// Removes the temporary file that a save of this file cut short (a power
// cut between its write and its rename) left behind; the file itself is never
// touched: the cut left it whole, old or new.
void DiscardUnfinishedSave(const std::string& hostPath);

// Test seam: when set, sees every game path HostPath is asked to resolve
// (the data set's tests record which files the program asks for). It may be
// called from any thread.
extern void (*HostPathObserver)(const char* gamePath);

// Test seam: called after the temporary file is written and before the
// rename; returning false stands for a save cut short at that point.
extern bool (*BeforeRenameHook)();

// Why a whole-file read was refused.
enum class ReadRefusal { kNone, kNotRegular, kTooLarge };

// No file the game reads whole comes near this; an endless device would.
constexpr size_t kReadLimitDefault = size_t{256} << 20;

// Reads a whole file; false when it cannot be opened or read, and also
// (with the reason in *refusal) when it is not a regular file (a FIFO, a
// device) or holds more than maxBytes. Opening never waits for a writer.
bool ReadWholeFile(const std::string& hostPath, std::string& out, size_t maxBytes = kReadLimitDefault,
                   ReadRefusal* refusal = nullptr);

}  // namespace platform
