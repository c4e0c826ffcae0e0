// The game's lamp shows and their pattern subroutines: constant programs of
// the lamp-show language over the lamp ids of the on-screen lamp table.
#include "game/LampShow.h"

#include <iterator>

namespace {

constexpr uint16_t kReturnOnly[] = {LS_RETURN};

// 1: every pattern lamp off in one block (an empty first list, then the
// 115 lamps of the board pattern).
constexpr uint16_t kPattern1[] = {
    LS_END, 92, 91, 90, 58, 71, 89, 93, 94, 88, 111, 110, 109, 100, 13, 70, 57, 87, 95, 74, 75,
    101, 56, 69, 55, 54, 68, 86, 96, 73, 72, 53, 67, 52, 66, 51, 97, 85, 84, 50, 65, 49, 98, 99,
    83, 79, 78, 80, 35, 48, 64, 47, 63, 46, 76, 82, 77, 81, 45, 62, 44, 61, 7, 4, 34, 43, 42,
    60, 41, 59, 124, 125, 33, 40, 39, 123, 1, 10, 5, 8, 32, 122, 2, 11, 9, 6, 113, 31, 14, 12,
    3, 24, 20, 23, 22, 21, 30, 15, 16, 36, 118, 117, 29, 28, 17, 18, 25, 119, 116, 26, 115, 27,
    120, 114, 121, 112, LS_END,
    LS_RETURN,
};

// 2: full alpha for the same 115 lamps.
constexpr uint16_t kPattern2[] = {
    LS_ALPHA, LS_END,
    92, 91, 90, 58, 71, 89, 93, 94, 88, 111, 110, 109, 100, 13, 70, 57, 87, 95, 74, 75, 101, 56,
    69, 55, 54, 68, 86, 96, 73, 72, 53, 67, 52, 66, 51, 97, 85, 84, 50, 65, 49, 98, 99, 83, 79,
    78, 80, 35, 48, 64, 47, 63, 46, 76, 82, 77, 81, 45, 62, 44, 61, 7, 4, 34, 43, 42, 60, 41,
    59, 124, 125, 33, 40, 39, 123, 1, 10, 5, 8, 32, 122, 2, 11, 9, 6, 113, 31, 14, 12, 3, 24,
    20, 23, 22, 21, 30, 15, 16, 36, 118, 117, 29, 28, 17, 18, 25, 119, 116, 26, 115, 27, 120,
    114, 121, 112, LS_END,
    LS_RETURN,
};

// 3 (61 blocks): four lamps chased once round the board ring, the cash
// ladder filled upwards, the feature ladder emptied downwards, the reel
// window rows wiped on and off.
constexpr uint16_t kPattern3[] = {
    76, LS_END, LS_END,
    77, LS_END, LS_END,
    78, LS_END, LS_END,
    79, LS_END, LS_END,
    80, LS_END, 76, LS_END,
    81, LS_END, 77, LS_END,
    82, LS_END, 78, LS_END,
    83, LS_END, 79, LS_END,
    84, LS_END, 80, LS_END,
    85, LS_END, 81, LS_END,
    86, LS_END, 82, LS_END,
    87, LS_END, 83, LS_END,
    88, LS_END, 84, LS_END,
    89, LS_END, 85, LS_END,
    90, LS_END, 86, LS_END,
    91, LS_END, 87, LS_END,
    92, LS_END, 88, LS_END,
    93, LS_END, 89, LS_END,
    94, LS_END, 90, LS_END,
    95, LS_END, 91, LS_END,
    96, LS_END, 92, LS_END,
    97, LS_END, 93, LS_END,
    98, LS_END, 94, LS_END,
    99, LS_END, 95, LS_END,
    LS_END, 96, 97, 98, 99, LS_END,
    39, LS_END, LS_END,
    40, LS_END, LS_END,
    41, LS_END, LS_END,
    42, LS_END, LS_END,
    43, LS_END, LS_END,
    44, LS_END, LS_END,
    45, LS_END, LS_END,
    46, LS_END, LS_END,
    47, LS_END, LS_END,
    48, LS_END, LS_END,
    49, LS_END, LS_END,
    50, LS_END, LS_END,
    51, LS_END, LS_END,
    52, LS_END, LS_END,
    53, LS_END, LS_END,
    54, LS_END, LS_END,
    55, LS_END, LS_END,
    56, LS_END, LS_END,
    57, LS_END, LS_END,
    LS_END, 71, LS_END,
    LS_END, 70, LS_END,
    LS_END, 69, LS_END,
    LS_END, 68, LS_END,
    LS_END, 67, LS_END,
    LS_END, 66, LS_END,
    LS_END, 65, LS_END,
    LS_END, 64, LS_END,
    LS_END, 63, LS_END,
    LS_END, 62, LS_END,
    LS_END, 61, LS_END,
    LS_END, 60, LS_END,
    LS_END, 59, LS_END,
    1, 4, 7, 10, LS_END, LS_END,
    2, 5, 8, 11, LS_END, LS_END,
    3, 6, 9, 12, LS_END, LS_END,
    LS_END, 1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, LS_END,
    LS_RETURN,
};

// 4 (15 blocks): a wipe in bands from the top of the top screen to the
// bottom of the bottom screen; run inverted it wipes the lamps off.
constexpr uint16_t kPattern4[] = {
    70, 58, 57, 71, 56, 55, 88, LS_END, LS_END,
    94, 89, 90, 91, 92, 93, 69, 54, LS_END, LS_END,
    68, 53, 109, 110, 111, 87, 95, 67, LS_END, LS_END,
    52, 100, 66, 51, 86, 96, 74, LS_END, LS_END,
    75, 50, 13, 65, 35, 49, 85, 72, LS_END, LS_END,
    73, 97, 48, 64, 101, 47, 84, 98, LS_END, LS_END,
    63, 46, 45, 62, 34, 99, 83, LS_END, LS_END,
    44, 61, 43, 82, 76, 42, 81, 80, LS_END, LS_END,
    79, 78, 77, 60, 33, 41, 59, 40, LS_END, LS_END,
    39, 125, 124, 32, 113, 122, 123, LS_END, LS_END,
    31, 1, 4, 7, 10, 30, 14, 15, LS_END, LS_END,
    29, 16, 2, 5, 8, 11, 28, 17, LS_END, LS_END,
    36, 18, 25, 26, 27, 3, 6, LS_END, LS_END,
    9, 12, 24, 20, 21, 22, 23, 121, LS_END, LS_END,
    116, 117, 118, 119, 112, 114, 115, 120, LS_END, LS_END,
    LS_RETURN,
};

// 5 (19 blocks): a sweep from left to right over both screens.
constexpr uint16_t kPattern5[] = {
    112, 113, 57, 56, 55, 54, LS_END, LS_END,
    53, 52, 51, 50, 49, 48, LS_END, LS_END,
    47, 46, 45, 44, 43, 42, LS_END, LS_END,
    41, 40, 14, 15, 39, 17, LS_END, LS_END,
    114, 16, 18, 122, 58, 116, LS_END, LS_END,
    125, 88, 87, 86, 85, 84, LS_END, LS_END,
    83, 82, 1, 2, 3, 89, LS_END, LS_END,
    81, 74, 72, 117, 90, 80, LS_END, LS_END,
    4, 5, 6, 20, 109, 24, LS_END, LS_END,
    91, 79, 21, 110, 100, 101, LS_END, LS_END,
    13, 22, 111, 118, 23, 92, LS_END, LS_END,
    78, 7, 8, 9, 75, 73, LS_END, LS_END,
    93, 77, 94, 76, 95, 96, LS_END, LS_END,
    97, 98, 99, 119, 124, 10, LS_END, LS_END,
    11, 12, 71, 115, 36, 123, LS_END, LS_END,
    25, 70, 66, 62, 120, 69, LS_END, LS_END,
    64, 61, 59, 65, 60, 63, LS_END, LS_END,
    68, 67, 26, 121, 35, 34, LS_END, LS_END,
    33, 32, 28, 31, 30, 27, 29, LS_END, LS_END,
    LS_RETURN,
};

// 6 (19 blocks): a sweep from right to left.
constexpr uint16_t kPattern6[] = {
    29, 27, 30, 31, 32, 28, LS_END, LS_END,
    34, 33, 35, 121, 26, 67, LS_END, LS_END,
    68, 63, 60, 65, 59, 61, LS_END, LS_END,
    64, 69, 120, 62, 66, 70, LS_END, LS_END,
    25, 123, 36, 115, 71, 10, LS_END, LS_END,
    11, 12, 124, 119, 95, 96, LS_END, LS_END,
    97, 98, 99, 94, 76, 93, LS_END, LS_END,
    77, 75, 73, 7, 8, 9, LS_END, LS_END,
    92, 78, 23, 118, 111, 22, LS_END, LS_END,
    13, 100, 101, 110, 21, 91, LS_END, LS_END,
    79, 24, 109, 20, 4, 5, LS_END, LS_END,
    6, 90, 80, 117, 74, 72, LS_END, LS_END,
    89, 81, 1, 2, 3, 88, LS_END, LS_END,
    87, 86, 85, 84, 83, 82, LS_END, LS_END,
    125, 116, 58, 122, 18, 16, LS_END, LS_END,
    114, 17, 39, 15, 14, 56, LS_END, LS_END,
    55, 54, 53, 52, 51, 50, LS_END, LS_END,
    49, 48, 47, 46, 45, 44, LS_END, LS_END,
    43, 42, 41, 40, 57, 113, 112, LS_END, LS_END,
    LS_RETURN,
};

// 7 (18 blocks): a sweep from top to bottom (the screens laid over each other).
constexpr uint16_t kPattern7[] = {
    125, 124, 32, 70, 58, 57, LS_END, LS_END,
    71, 113, 122, 123, 56, 55, LS_END, LS_END,
    88, 94, 89, 90, 91, 92, 93, LS_END, LS_END,
    69, 31, 54, 1, 4, 7, LS_END, LS_END,
    10, 68, 53, 109, 110, 111, LS_END, LS_END,
    87, 95, 67, 52, 30, 14, 100, LS_END, LS_END,
    66, 51, 86, 96, 15, 74, LS_END, LS_END,
    75, 50, 29, 13, 65, 35, 16, LS_END, LS_END,
    49, 2, 5, 8, 11, 85, LS_END, LS_END,
    72, 73, 97, 48, 64, 101, LS_END, LS_END,
    28, 47, 17, 36, 84, 98, 63, LS_END, LS_END,
    46, 18, 45, 62, 34, 25, LS_END, LS_END,
    26, 27, 99, 83, 3, 6, 9, LS_END, LS_END,
    12, 44, 24, 61, 20, 21, LS_END, LS_END,
    22, 23, 43, 82, 76, 42, LS_END, LS_END,
    81, 80, 79, 78, 77, 60, 121, LS_END, LS_END,
    116, 117, 118, 119, 33, 41, LS_END, LS_END,
    112, 114, 115, 120, 59, 40, 39, LS_END, LS_END,
    LS_RETURN,
};

// 8 (18 blocks): a sweep from bottom to top.
constexpr uint16_t kPattern8[] = {
    39, 40, 59, 112, 114, 115, LS_END, LS_END,
    120, 41, 116, 117, 118, 119, LS_END, LS_END,
    33, 121, 60, 81, 80, 79, 78, LS_END, LS_END,
    77, 42, 82, 76, 43, 20, LS_END, LS_END,
    21, 22, 23, 61, 24, 44, LS_END, LS_END,
    3, 6, 9, 12, 83, 99, 25, LS_END, LS_END,
    26, 27, 34, 62, 45, 18, LS_END, LS_END,
    46, 63, 84, 98, 36, 17, 47, LS_END, LS_END,
    28, 101, 64, 48, 85, 72, LS_END, LS_END,
    73, 97, 2, 5, 8, 11, LS_END, LS_END,
    16, 49, 35, 13, 65, 29, 50, LS_END, LS_END,
    74, 75, 15, 86, 96, 51, LS_END, LS_END,
    66, 100, 14, 30, 52, 67, 87, LS_END, LS_END,
    95, 109, 110, 111, 53, 68, LS_END, LS_END,
    1, 4, 7, 10, 54, 31, LS_END, LS_END,
    69, 89, 90, 91, 92, 93, 88, LS_END, LS_END,
    94, 55, 56, 113, 122, 123, LS_END, LS_END,
    71, 57, 58, 70, 32, 125, 124, LS_END, LS_END,
    LS_RETURN,
};

// 9 (21 blocks): three lamps chasing round the board ring, then the ring
// cleared behind them.
constexpr uint16_t kPattern9[] = {
    76, LS_END, LS_END,
    77, LS_END, LS_END,
    78, LS_END, LS_END,
    79, LS_END, 76, LS_END,
    80, LS_END, 77, LS_END,
    81, LS_END, 78, LS_END,
    82, LS_END, 79, LS_END,
    83, LS_END, 80, LS_END,
    84, LS_END, 81, LS_END,
    85, LS_END, 82, LS_END,
    86, LS_END, 83, LS_END,
    87, LS_END, 84, LS_END,
    88, LS_END, 85, LS_END,
    89, LS_END, 86, LS_END,
    90, LS_END, 87, LS_END,
    91, LS_END, 88, LS_END,
    92, LS_END, 89, LS_END,
    93, LS_END, 90, LS_END,
    94, LS_END, 91, LS_END,
    95, LS_END, 92, LS_END,
    LS_END, 93, 94, 95, LS_END,
    LS_RETURN,
};

// 10: two interleaved sets of 22 lamps flashing on clocks 1 and 2 at
// level 200, then 49 blocks over the cash and feature ladders and the board
// ring (a climb switching them on three at a time, a climb switching them
// off, ten blocks alternating the odd and even ladder rows) and four blocks
// switching the flashing sets and the ladders off.
constexpr uint16_t kPattern10[] = {
    LS_FLASH, 1, 200, 1, 3, 5, 7, 9, 11, 13, 15, 17, 20, 22, 24, 26, 28, 30, 32, 34, 36, 72, 74,
    100, 109, LS_END, LS_END,
    LS_FLASH, 2, 200, 2, 4, 6, 8, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 31, 33, 35, 58, 73,
    75, 101, 110, LS_END, LS_END,
    39, 59, 76, LS_END, LS_END,
    40, 60, 77, LS_END, LS_END,
    41, 61, 78, LS_END, LS_END,
    42, 62, 79, LS_END, LS_END,
    43, 63, 80, LS_END, LS_END,
    44, 64, 81, LS_END, LS_END,
    45, 65, 82, LS_END, LS_END,
    46, 66, 83, LS_END, LS_END,
    47, 67, 84, LS_END, LS_END,
    48, 68, 85, LS_END, LS_END,
    49, 69, 86, LS_END, LS_END,
    50, 70, 87, LS_END, LS_END,
    51, 71, 99, LS_END, LS_END,
    52, 98, LS_END, LS_END,
    53, 97, LS_END, LS_END,
    54, 96, LS_END, LS_END,
    55, 95, LS_END, LS_END,
    56, 94, LS_END, LS_END,
    57, 93, LS_END, LS_END,
    92, LS_END, LS_END,
    LS_END, 39, 59, 76, LS_END,
    LS_END, 40, 60, 77, LS_END,
    LS_END, 41, 61, 78, LS_END,
    LS_END, 42, 62, 79, LS_END,
    LS_END, 43, 63, 80, LS_END,
    LS_END, 44, 64, 81, LS_END,
    LS_END, 45, 65, 82, LS_END,
    LS_END, 46, 66, 83, LS_END,
    LS_END, 47, 67, 84, LS_END,
    LS_END, 48, 68, 85, LS_END,
    LS_END, 49, 69, 86, LS_END,
    LS_END, 50, 70, 87, LS_END,
    LS_END, 51, 71, 99, LS_END,
    LS_END, 52, 98, LS_END,
    LS_END, 53, 97, LS_END,
    LS_END, 54, 96, LS_END,
    LS_END, 55, 95, LS_END,
    LS_END, 56, 94, LS_END,
    LS_END, 57, 93, LS_END,
    39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END, 40, 42, 44, 46,
    48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END,
    40, 42, 44, 46, 48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END, 39, 41, 43, 45, 47, 49,
    51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END,
    39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END, 40, 42, 44, 46,
    48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END,
    40, 42, 44, 46, 48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END, 39, 41, 43, 45, 47, 49,
    51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END,
    39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END, 40, 42, 44, 46,
    48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END,
    40, 42, 44, 46, 48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END, 39, 41, 43, 45, 47, 49,
    51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END,
    39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END, 40, 42, 44, 46,
    48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END,
    40, 42, 44, 46, 48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END, 39, 41, 43, 45, 47, 49,
    51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END,
    39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END, 40, 42, 44, 46,
    48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END,
    40, 42, 44, 46, 48, 50, 52, 54, 56, 60, 62, 64, 66, 68, 70, LS_END, 39, 41, 43, 45, 47, 49,
    51, 53, 55, 57, 59, 61, 63, 65, 67, 69, 71, LS_END,
    LS_END, 1, 3, 5, 7, 9, 11, 13, 15, 17, 20, 22, 24, 26, 28, 30, 32, 34, 36, 72, 74, 100, 109,
    LS_END,
    LS_END, 2, 4, 6, 8, 10, 12, 14, 16, 18, 21, 23, 25, 27, 29, 31, 33, 35, 58, 73, 75, 101,
    110, LS_END,
    LS_END, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 60,
    61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, LS_END,
    LS_END, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96,
    97, 98, 99, LS_END,
    LS_RETURN,
};

// 11 (52 blocks): the trail chased up, the reel columns filled, the ring
// chased both ways, the ladders and the trail filled and cleared, the reel
// windows lit and cleared.
constexpr uint16_t kPattern11[] = {
    25, LS_END, LS_END,
    26, LS_END, LS_END,
    27, LS_END, 25, LS_END,
    28, LS_END, 26, LS_END,
    29, LS_END, 27, LS_END,
    30, LS_END, 28, LS_END,
    31, LS_END, 29, LS_END,
    32, LS_END, 30, LS_END,
    33, LS_END, 31, LS_END,
    34, LS_END, 32, LS_END,
    35, LS_END, 33, LS_END,
    LS_END, 34, 35, LS_END,
    1, 2, 3, LS_END, LS_END,
    4, 5, 6, LS_END, LS_END,
    7, 8, 9, LS_END, LS_END,
    10, 11, 12, LS_END, LS_END,
    LS_END, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, LS_END,
    76, LS_END, LS_END,
    77, LS_END, LS_END,
    78, LS_END, 76, LS_END,
    79, LS_END, 77, LS_END,
    80, LS_END, 78, LS_END,
    81, LS_END, 79, LS_END,
    82, LS_END, 80, LS_END,
    83, LS_END, 81, LS_END,
    84, LS_END, 82, LS_END,
    85, LS_END, 83, LS_END,
    86, LS_END, 84, LS_END,
    87, LS_END, 85, LS_END,
    LS_END, 86, 87, LS_END,
    99, LS_END, LS_END,
    98, LS_END, LS_END,
    97, LS_END, 99, LS_END,
    96, LS_END, 98, LS_END,
    95, LS_END, 97, LS_END,
    94, LS_END, 96, LS_END,
    93, LS_END, 95, LS_END,
    92, LS_END, 94, LS_END,
    91, LS_END, 93, LS_END,
    90, LS_END, 92, LS_END,
    89, LS_END, 91, LS_END,
    88, LS_END, 90, LS_END,
    LS_END, 89, 88, LS_END,
    39, 40, 41, 42, 43, 44, 45, 46, 47, 48, LS_END, LS_END,
    49, 50, 51, 52, 53, 54, 55, 56, 57, LS_END, LS_END,
    LS_END, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, LS_END,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, LS_END, LS_END,
    LS_END, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, LS_END,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, LS_END, LS_END,
    LS_END, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, LS_END,
    1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, LS_END, LS_END,
    LS_END, 1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, LS_END,
    LS_RETURN,
};

// 12 (38 blocks): the WINNER ladder: the cash ladder filled upwards and
// emptied from the top.
constexpr uint16_t kPattern12[] = {
    39, LS_END, LS_END,
    40, LS_END, LS_END,
    41, LS_END, LS_END,
    42, LS_END, LS_END,
    43, LS_END, LS_END,
    44, LS_END, LS_END,
    45, LS_END, LS_END,
    46, LS_END, LS_END,
    47, LS_END, LS_END,
    48, LS_END, LS_END,
    49, LS_END, LS_END,
    50, LS_END, LS_END,
    51, LS_END, LS_END,
    52, LS_END, LS_END,
    53, LS_END, LS_END,
    54, LS_END, LS_END,
    55, LS_END, LS_END,
    56, LS_END, LS_END,
    57, LS_END, LS_END,
    LS_END, 57, LS_END,
    LS_END, 56, LS_END,
    LS_END, 55, LS_END,
    LS_END, 54, LS_END,
    LS_END, 53, LS_END,
    LS_END, 52, LS_END,
    LS_END, 51, LS_END,
    LS_END, 50, LS_END,
    LS_END, 49, LS_END,
    LS_END, 48, LS_END,
    LS_END, 47, LS_END,
    LS_END, 46, LS_END,
    LS_END, 45, LS_END,
    LS_END, 44, LS_END,
    LS_END, 43, LS_END,
    LS_END, 42, LS_END,
    LS_END, 41, LS_END,
    LS_END, 40, LS_END,
    LS_END, 39, LS_END,
    LS_RETURN,
};

// 13 (21 blocks): the board show's pattern: light spreading from the top
// middle of the board ring down over both screens to the touch-button
// overlays. Blocks 1, 20 and 21 are empty and only pace the show.
constexpr uint16_t kPattern13[] = {
    LS_END, LS_END,
    92, 91, 90, LS_END, LS_END,
    58, 71, 89, 93, 94, 88, 111, 110, 109, 100, 13, LS_END, LS_END,
    70, 57, 87, 95, 74, 75, 101, LS_END, LS_END,
    56, 69, 55, 54, 68, 86, 96, 73, 72, LS_END, LS_END,
    53, 67, 52, 66, 51, 97, 85, 84, LS_END, LS_END,
    50, 65, 49, 98, 99, 83, 79, 78, 80, LS_END, LS_END,
    35, 48, 64, 47, 63, 46, 76, 82, 77, 81, LS_END, LS_END,
    45, 62, 44, 61, 7, 4, LS_END, LS_END,
    34, 43, 42, 60, 41, 59, 124, 125, LS_END, LS_END,
    33, 40, 39, 123, 1, 10, 5, 8, LS_END, LS_END,
    32, 122, 2, 11, 9, 6, LS_END, LS_END,
    113, LS_END, LS_END,
    31, 14, 12, 3, 24, 20, 23, 22, 21, LS_END, LS_END,
    30, 15, 16, 36, 118, 117, LS_END, LS_END,
    29, 28, 17, 18, 25, 119, 116, LS_END, LS_END,
    26, 115, LS_END, LS_END,
    27, 120, 114, LS_END, LS_END,
    121, 112, LS_END, LS_END,
    LS_END, LS_END,
    LS_END, LS_END,
    LS_RETURN,
};

// Big win: everything off then to full alpha, the wipe four times each way,
// the ring chase, the four sweeps on and off, the mixed chase and the
// flashing ladders, then round again.
constexpr uint16_t kBigWinShow[] = {
    LS_WAIT, 50, LS_GOSUB, 1, LS_GOSUB, 2, LS_WAIT, 10,
    LS_LOOP, 2, LS_GOSUB, 4, LS_INVERT, LS_GOSUB, 4, LS_NORMAL, LS_NEXT,
    LS_GOSUB, 4, LS_GOSUB, 9, LS_WAIT, 5,
    LS_GOSUB, 5, LS_INVERT, LS_GOSUB, 5, LS_NORMAL,
    LS_GOSUB, 7, LS_INVERT, LS_GOSUB, 7, LS_NORMAL,
    LS_GOSUB, 6, LS_INVERT, LS_GOSUB, 6, LS_NORMAL,
    LS_GOSUB, 8, LS_INVERT, LS_GOSUB, 8, LS_NORMAL,
    LS_WAIT, 10, LS_GOSUB, 3, LS_WAIT, 5, LS_GOSUB, 10, LS_RESTART,
};

// The board: its pattern switched on, then off again in the same order.
constexpr uint16_t kBoardShow[] = {
    LS_WAIT, 15, LS_GOSUB, 13, LS_INVERT, LS_GOSUB, 13, LS_NORMAL, LS_RESTART,
};

constexpr uint16_t kWinnerLadderShow[] = {LS_WAIT, 15, LS_GOSUB, 12, LS_RESTART};

template <size_t N>
constexpr LampProgram Program(const uint16_t (&words)[N]) {
  return LampProgram{words, N};
}

}  // namespace

const LampProgram LampSubroutines[kLampSubroutineCount] = {
    Program(kReturnOnly), Program(kPattern1),  Program(kPattern2),  Program(kPattern3),
    Program(kPattern4),   Program(kPattern5),  Program(kPattern6),  Program(kPattern7),
    Program(kPattern8),   Program(kPattern9),  Program(kPattern10), Program(kPattern11),
    Program(kPattern12),  Program(kPattern13), Program(kBigWinShow), Program(kBoardShow),
};
const LampProgram BigWinLampShow = Program(kBigWinShow);
const LampProgram BoardLampShow = Program(kBoardShow);
const LampProgram WinnerLadderLampShow = Program(kWinnerLadderShow);
