#pragma once
// The board's ring of 24 squares in walking order: one table that the board
// game plays on and the stand-in data generator paints the squares from.
#include <cstdint>

// type: 'c' cash, 'f' feature, 'n' nudges, 'w' win spins, 'b' belt, 'e' heart,
// 's' skill stop, 'h' special, 'k' key, 'd' door. value: its count, steps or row.
struct BoardSquare {
  int32_t type;
  int32_t value;
};

constexpr int kBoardSquareCount = 24;

// Row 0 is a placeholder; rows 1-24 are the ring.
inline constexpr BoardSquare BoardSquares[kBoardSquareCount + 1] = {
    {'0', 0}, {'s', 0}, {'c', 1}, {'n', 2}, {'b', 1}, {'n', 3}, {'h', 1}, {'s', 1}, {'f', 1},
    {'h', 2}, {'c', 2}, {'n', 1}, {'w', 2}, {'s', 2}, {'e', 0}, {'h', 0}, {'w', 3}, {'b', 1},
    {'c', 3}, {'s', 3}, {'w', 1}, {'h', 2}, {'f', 2}, {'e', 0}, {'h', 0}};
