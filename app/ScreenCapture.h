#pragma once
// Pictures of what the screens show, for the tools that run the game in their
// own process: a screen's back buffer read as RGBA and written as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

// The back buffer of screen n (which becomes the current screen), top row
// first, made opaque; empty when the screen does not exist.
std::vector<uint8_t> ReadScreenPixels(int screen, int* width, int* height);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Both: false when the screen is missing or the file cannot be written.
bool SaveScreenPng(int screen, const std::string& path);
