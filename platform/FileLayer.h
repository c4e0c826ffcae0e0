#pragma once
// The files the game itself writes (the game log, the persistent blocks, the
// meter bank) go through this layer by their game paths. It is the disk unless
// a tool or a test installs another layer; the program never does.
#include <cstddef>
#include <string>

#include "platform/HostPath.h"

namespace platform {

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // The whole content; false when the file does not exist or cannot be read.
  virtual bool Read(const char* gamePath, std::string& out) = 0;
  // As Read, but refuses (false, with the reason) what is not a regular file
  // or holds more than maxBytes.
  virtual bool ReadBounded(const char* gamePath, std::string& out, size_t maxBytes, ReadRefusal* refusal);
  virtual bool Exists(const char* gamePath) = 0;
  // Adds to the end (truncate: replaces the content); sync asks for the
  // bytes to reach the disk before the call returns.
  virtual bool Append(const char* gamePath, const void* data, size_t size, bool truncate,
                      bool sync) = 0;
  // Replaces the whole content so that a power cut leaves the old or the new.
  // On failure errno tells why (as for Create).
  virtual bool Save(const char* gamePath, const void* data, size_t size) = 0;
  // Clears away what a save of this file that was cut short left behind
  // (see DiscardUnfinishedSave); a layer whose saves leave nothing does nothing.
  virtual void DiscardUnfinishedSave(const char* gamePath);
  // Creates the file empty (an existing one is emptied).
  virtual bool Create(const char* gamePath) = 0;
  virtual bool Remove(const char* gamePath) = 0;
};

// The layer in use: the disk layer unless another was installed.
FileLayer& Files();
// Installs a layer (null: the disk again). Tools and tests only, before the
// game's objects are built; the layer must outlive its use.
void SetFileLayer(FileLayer* layer);

}  // namespace platform
