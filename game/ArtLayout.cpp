// The placement table of the game's pictures. Positions that the screens'
// layout fixes (the lamps, the touch buttons, the reels, the feature targets)
// are used as the home positions of the pictures drawn there, so a picture
// drawn at its own position lands where its lamp or button is.
#include "game/ArtLayout.h"

#include <cmath>

namespace {

constexpr int kBottom = 0;
constexpr int kTop = 1;

class Table {
 public:
  Table() {
    Set(0, 0, 0, 1920, 1080, kBottom);   // basescreen
    Set(1, 461, 156, 998, 650, kBottom);  // reel_background, behind the windows
    Set(2, 0, 0, 1920, 1080, kTop);       // featurescreen
    Set(3, 50, 80, 300, 80, kBottom);     // Nudges (its lamp is at 90, 321)
    Set(4, 50, 558, 110, 70, kBottom);    // Nudge1 (its lamp is at 256, 650)
    Set(5, 144, 593, 110, 70, kBottom);   // Nudge2..4 at their lamps
    Set(6, 242, 473, 110, 70, kBottom);
    Set(7, 104, 411, 110, 70, kBottom);
    Set(8, 1497, 159, 240, 400, kBottom);  // Woman_00, the first picture of the clip
    Set(9, 895, 764, 130, 36, kBottom);    // Held

    // Reel symbols: centred on reel 1's win-line cell (584, 480).
    for (int id = 10; id <= 18; ++id) Set(id, 584 - 88, 480 - 88, 176, 176, kBottom);
    // Dice: the hi-lo window on the top screen, at their normal size.
    for (int id = 19; id <= 24; ++id) Set(id, 878, 369, 170, 170, kTop);
    // Reel overlays: at a cell's corner + (50, 35), filling the rest of it.
    for (int id = 25; id <= 29; ++id) Set(id, 459 + 50, 355 + 35, 150, 180, kBottom);
    Set(30, 869, 792, 44, 44, kBottom);  // Glove, the first of its four lamps

    // Touch buttons at their places in the button table.
    Set(31, 194, 924, 130, 130, kBottom);   // Collect
    Set(32, 511, 899, 146, 130, kBottom);   // Hold (reels 1 and 4)
    Set(33, 760, 899, 146, 130, kBottom);   // Hold-Hi (reel 2)
    Set(34, 1010, 899, 146, 130, kBottom);  // Hold-Lo (reel 3)
    Set(35, 1435, 924, 130, 130, kBottom);  // Stake
    Set(36, 1720, 899, 180, 160, kBottom);  // Start
    Set(37, 300, 62, 150, 80, kBottom);     // TakeCash
    Set(38, 1494, 62, 150, 80, kBottom);    // TakeFeature
    Set(39, 1273, 15, 180, 70, kBottom);    // TakeNudges
    Set(40, 523, 15, 180, 70, kBottom);     // TakeWinSpins
    Set(41, 1577, 924, 130, 130, kBottom);  // Transfer
    Set(42, 65, 62, 120, 80, kBottom);      // Info (HELP)
    Set(43, 51, 924, 130, 130, kBottom);    // Exit
    Set(44, 600, 450, 200, 160, kBottom);   // Simulate (own file)
    Set(45, 950, 450, 200, 160, kBottom);   // PlayGame (own file)
    Set(46, 1145, 0, 775, 850, kBottom);    // DemoMenu, with its CLOSE area
    Set(47, 663, 256, 600, 140, kBottom);   // InsertCredit
    Set(48, 0, 0, 1920, 1080, kTop);        // HelpScreen
    Set(49, 610, 200, 700, 300, kBottom);   // transfer_to_credit_panel
    Set(50, 166, 365, 600, 140, kBottom);   // CollectorTransfer

    // The cash ladder on the top screen.
    Set(51, 137, 1019, 180, 50, kTop);  // Lose
    const int rungY[17] = {959, 910, 852, 801, 741, 692, 637, 584, 526,
                           473, 424, 366, 315, 255, 206, 151, 98};
    for (int i = 0; i < 17; ++i) Set(52 + i, 87, rungY[i], 280, 46, kTop);
    // 4-Jackpot: wide enough to carry the pay table's top amount, which ends
    // at x 335, under the CASH TRAIL picture's clear left strip.
    Set(69, 72, 39, 268, 56, kTop);
    Set(70, 328, 35, 200, 64, kTop);  // CashTrailLogo

    // The board's ring of 24 squares; the four corners are larger.
    const int square[24][2] = {{1240, 840}, {1128, 854}, {1016, 854}, {904, 854}, {792, 854},
                               {680, 854},  {554, 840},  {554, 729},  {554, 616}, {554, 504},
                               {554, 392},  {554, 280},  {554, 154},  {680, 155}, {792, 155},
                               {904, 155},  {1016, 155}, {1128, 155}, {1240, 154}, {1254, 280},
                               {1254, 392}, {1254, 504}, {1254, 616}, {1254, 728}};
    for (int i = 0; i < 24; ++i) {
      const int side = (i % 6 == 0) ? 122 : 108;
      Set(71 + i, square[i][0], square[i][1], side, side, kTop);
    }

    // The feature ladder (3 OF A KIND .. JACKPOT) and its logo.
    const int feature[13][2] = {{1593, 958}, {1595, 874}, {1591, 790}, {1575, 707}, {1597, 622},
                                {1586, 538}, {1594, 454}, {1567, 364}, {1602, 310}, {1598, 237},
                                {1578, 160}, {1548, 25},  {1395, 61}};
    for (int i = 0; i < 11; ++i) Set(95 + i, feature[i][0], feature[i][1], 132, 52, kTop);
    Set(106, feature[11][0], feature[11][1], 180, 60, kTop);
    Set(107, feature[12][0], feature[12][1], 145, 80, kTop);

    Set(108, 691, 268, 360, 60, kTop);  // LivesBackFull
    Set(109, 882, 274, 46, 46, kTop);   // Life01..03
    Set(110, 932, 274, 46, 46, kTop);
    Set(111, 982, 274, 46, 46, kTop);

    // The trail: eight steps on the bottom screen, three on the top one.
    const int trail[11][2] = {{1509, 725}, {1637, 725}, {1765, 725}, {1746, 568},
                              {1766, 448}, {1762, 320}, {1754, 177}, {1746, 19},
                              {1738, 899}, {1738, 716}, {1736, 467}};
    for (int i = 0; i < 11; ++i) Set(112 + i, trail[i][0], trail[i][1], 118, 108, i < 8 ? kBottom : kTop);
    Set(123, 1484, 608, 240, 100, kBottom);  // TrailHeld
    Set(124, 1594, 0, 140, 150, kBottom);    // Triangles
    Set(125, 1775, 660, 100, 50, kTop);      // Triangles-Top
    Set(126, 944, 352, 40, 16, kTop);        // Hi, above the hi-lo window
    Set(127, 944, 541, 40, 16, kTop);        // Lo, below it
    Set(128, 699, 504, 160, 80, kTop);       // Belt (four lamps; also the starburst ray)

    // PICK A BOXER.
    Set(129, 0, 0, 1920, 1080, kBottom);
    Set(130, 132, 907, 300, 120, kBottom);   // LeaveIt (button 15)
    Set(131, 1388, 907, 300, 120, kBottom);  // TakeIt (button 14)
    Set(132, 1295, 933, 560, 110, kBottom);  // PickABoxer title
    Set(133, 690, 895, 540, 140, kBottom);   // WinBox (shared with the punch pick)
    // Portraits: the ten slots (centres x 320..1600 step 320, y 400 and 724);
    // the five spare portraits take the first row's places.
    for (int i = 0; i < 15; ++i) {
      const int slot = i < 10 ? i : i - 10;
      const int cx = 320 + 320 * (slot % 5);
      const int cy = slot < 5 ? 400 : 724;
      Set(134 + i, cx - 130, cy - 145, 260, 290, kBottom);
    }

    // The punch pick (KESTREL HOP).
    Set(149, 0, 0, 1920, 1080, kBottom);
    for (int i = 0; i < 10; ++i) Set(150 + i, 134, 933, 400, 100, kBottom);  // NNPickLeft
    Set(160, 1360, 933, 500, 110, kBottom);  // PickASpeedball
    Set(161, 225, 171, 240, 280, kBottom);   // SpeedBall_00, at target 0

    // The Vovur Odore.
    // All drawn in the board's pass over the top screen.
    Set(162, 1405, 130, 360, 120, kTop);  // Continue
    Set(163, 144, 130, 360, 120, kTop);   // Start
    Set(164, 144, 130, 360, 120, kTop);   // Stop
    for (int id = 165; id <= 171; ++id) Set(id, 0, 0, 1920, 1080, kTop);
    for (int stake = 0; stake < 4; ++stake) {
      const int base = 172 + 67 * stake;
      for (int f = 0; f < 24; ++f) Ring(base + f, 0, f == 0 ? 23 : f - 1);
      for (int f = 0; f < 22; ++f) Ring(base + 24 + f, 1, f < 3 ? 19 + f : f - 3);
      for (int f = 0; f < 18; ++f) Ring(base + 46 + f, 2, f == 0 ? 17 : f - 1);
      const int centres = stake == 3 ? 2 : 3;
      for (int c = 0; c < centres; ++c) Ring(base + 64 + c, 3, 0);
    }
  }

  ArtPlacement rows[kArtSpriteCount];

 private:
  void Set(int id, int x, int y, int w, int h, int screen) {
    rows[id].x = x;
    rows[id].y = y;
    rows[id].width = w;
    rows[id].height = h;
    rows[id].screen = screen;
  }
  // The four rings of the Vovur Odore board: 24, 22 and 18 squares on
  // circles round one centre, square 0 at the bottom, counting clockwise.
  void Ring(int id, int ring, int square) {
    constexpr double kCentreX = 880.0, kCentreY = 540.0;
    constexpr int kCount[4] = {24, 22, 18, 1};
    constexpr double kRadius[4] = {445.0, 322.0, 205.0, 0.0};
    constexpr int kSide[4] = {100, 84, 64, 130};
    const double angle = 3.14159265358979323846 * (0.5 + 2.0 * square / kCount[ring]);
    const double cx = kCentreX + kRadius[ring] * std::cos(angle);
    const double cy = kCentreY + kRadius[ring] * std::sin(angle);
    const int side = kSide[ring];
    Set(id, static_cast<int>(std::lround(cx - side / 2.0)), static_cast<int>(std::lround(cy - side / 2.0)),
        side, side, kTop);
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

const ArtPlacement& GetArtPlacement(int id) {
  static const ArtPlacement none;
  return (id >= 0 && id < kArtSpriteCount) ? TheTable().rows[id] : none;
}

ArtRect MainReelWindow(int reel) {
  const int left = 459 + 250 * reel;
  return ArtRect{left + 6, 156, left + 244, 806};
}

ArtRect HiloReelWindow() { return ArtRect{878, 369, 1048, 539}; }

ArtRect DiceReelWindow() { return ArtRect{1661, 821, 1878, 1038}; }
