// Fuzzes the shell link's receive side: framing over arbitrary chunking, and
// the reply parser on its own, with no socket.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cabinet/ShellLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest arrives: in pieces of 1-64 bytes.
  const size_t chunk = static_cast<size_t>(data[0] % 64) + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;

  ShellLink link(0, 24, 32, nullptr, 0);
  for (size_t at = 0; at < n; at += chunk) {
    const size_t piece = n - at < chunk ? n - at : chunk;
    link.Receive(bytes + at, static_cast<int>(piece));
  }

  // The parser alone, on any zero-terminated text starting with 0x02.
  std::string message(1, '\x02');
  message.append(bytes, n);
  link.ProcessResponse(message.c_str());

  link.AddWin(static_cast<int>(data[0]) - 128);
  (void)link.Bank();
  (void)link.Input(data[0] % 30, -1);
  RestoreDefaultButtonMap();
  return 0;
}
