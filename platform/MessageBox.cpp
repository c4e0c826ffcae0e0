// Message boxes that never block: the caption and text go to standard
// error.
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>

namespace platform {

int MessageBox(HWND, const char* text, const char* caption, UINT) {
  if (caption && *caption) {
    std::fputs(caption, stderr);
    if (caption[std::strlen(caption) - 1] != '\n') std::fputc('\n', stderr);
  }
  if (text) std::fputs(text, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return IDOK;
}

}  // namespace platform
