#pragma once
// Lamp state values shared by the touch buttons and the sprite objects, and the
// flash/pulse phase bytes that the engine's clocks toggle every frame.
#include <cstdint>

// 0 off, 1 on, 0x100 on dimmed, 8+n flashing on phase n (0x80 inverts),
// 0x200+n alpha pulse and 0x10000+n colour pulse on pulse clock n.
using LampState = int32_t;

// Bytes 0-4: the five flash clocks; bytes 8-12: the five pulse clocks.
extern uint8_t FlashPhase[16];
