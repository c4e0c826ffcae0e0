#pragma once
// The clips: QuickTime RLE (ARGB, so with alpha) in a QuickTime container,
// which FFmpeg's readers recognise by content whatever the file's name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"

namespace datagen {

// Encodes frameCount pictures of frame(i) at fps to bytes; exits on failure.
std::vector<uint8_t> EncodeClip(int frameCount, int fps, const std::function<Canvas(int)>& frame,
                                const std::string& scratchPath);

}  // namespace datagen
