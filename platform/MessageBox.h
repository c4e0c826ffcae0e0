#pragma once
// Message boxes never block: a cabinet runs unattended, so the caption and the
// text go to standard error and the caller carries on as if OK was pressed.
#include "platform/Window.h"

namespace platform {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

}  // namespace platform
