#pragma once
// Lamp state values shared by the touch buttons and the sprite objects, and the
// flash/pulse phase bytes that the engine's clocks toggle every frame.
#include <cstdint>

// 0 off, 1 on, 0x100 on dimmed, 8+n flashing on phase n (0x80 inverts),
// 0x200+n alpha pulse and 0x10000+n colour pulse on pulse clock n.
using LampState = int32_t;

// Bytes 0-4: the five flash clocks; bytes 8-12: the five pulse clocks.
extern uint8_t FlashPhase[16];

// Lamp state parts (the button table and the sprite objects each read them in
// their own order).
constexpr LampState kLampOff = 0;
constexpr LampState kLampOn = 1;
constexpr LampState kLampFlash = 0x8;           // phase in bits 0-2
constexpr LampState kLampInvert = 0x80;         // opposite phase
constexpr LampState kLampDim = 0x100;
constexpr LampState kLampPulse = 0x200;         // alpha pulse, clock in bits 0-2
constexpr LampState kLampColourPulse = 0x10000; // grey pulse, clock in bits 0-2
