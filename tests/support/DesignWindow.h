#pragma once
// Puts the engine's window geometry at a given size with no scaling for the
// life of the object (the fonts and buttons read it), then restores it.
#include "engine/Engine.h"

struct DesignWindow {
  DesignWindow(int w, int h) {
    saved[0] = WindowWidth;
    saved[1] = WindowHeight;
    savedDiffers = WindowSizeDiffers;
    savedX = WindowScaleX;
    savedY = WindowScaleY;
    WindowWidth = w;
    WindowHeight = h;
    WindowSizeDiffers = false;
    WindowScaleX = WindowScaleY = 1.0f;
  }
  ~DesignWindow() {
    WindowWidth = saved[0];
    WindowHeight = saved[1];
    WindowSizeDiffers = savedDiffers;
    WindowScaleX = savedX;
    WindowScaleY = savedY;
  }
  DesignWindow(const DesignWindow&) = delete;
  DesignWindow& operator=(const DesignWindow&) = delete;
  int saved[2];
  bool savedDiffers;
  float savedX, savedY;
};
