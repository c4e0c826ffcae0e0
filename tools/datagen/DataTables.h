#pragma once
// The files of the stand-in data set that the game's own tables do not list:
// pictures read from their own files, fonts, sounds and clips. The sheet
// pictures come from the game's sprite source table and the placement table
// (game/GameBitmaps, game/ArtLayout). Header only: the data set's tests read
// the same lists.

#include "game/ArtLayout.h"

namespace datagen {

// Pictures read from their own files (PNG).
inline constexpr const char* kFilePictures[] = {
    "Graphics\\Loading\\BottomScreenLoading.png",
    "Graphics\\Loading\\TopScreenLoading.png",
    "Graphics\\MainScreens\\Simulate.png",
    "Graphics\\MainScreens\\PlayGame.png",
};

inline constexpr const char* kPackagePath = "Graphics\\bitmaps\\globalbitmaps.tpk";
inline constexpr const char* kSheetPath = "Graphics\\bitmaps\\globalbitmaps.xml";

// Faces of the DejaVu fonts (package fonts-dejavu-core).
enum FontFace { kFaceSans, kFaceSansBold, kFaceMono, kFaceMonoBold, kFaceSerif, kFaceSerifBold };

// ".bff" bitmap fonts: every character from the space to 0xFF (Windows-1252,
// so 0xA3 is the pound sign and 0x80 the euro sign).
struct BffFontEntry {
  const char* path;
  int face;
  int size;  // pixel size
};
inline constexpr BffFontEntry kBffFonts[] = {
    {"Graphics\\Fonts\\System.bff", kFaceSans, 22},
    // The statistics page's font: its columns stand 360 pixels apart and its
    // lines 25 apart, so the font is small enough for its longest lines.
    {"Graphics\\Fonts\\Arimo.bff", kFaceSans, 15},
    {"Graphics\\Fonts\\Arial.bff", kFaceSansBold, 30},
    {"Graphics\\Fonts\\Spins.bff", kFaceSansBold, 36},
    {"Graphics\\Fonts\\SubwayTicker42.bff", kFaceMonoBold, 42},
    // The pay table's amounts, right-aligned on places 42 pixels short of
    // their rows' right ends: the widest, "\xA3" "400.00", keeps clear of the
    // symbols at the rows' left.
    {"Graphics\\Fonts\\Transistor40.bff", kFaceMonoBold, 30},
    {"Graphics\\Fonts\\DS-Digital52.bff", kFaceMonoBold, 52},
    {"Graphics\\Fonts\\GambleDashboard.bff", kFaceSansBold, 32},
    {"Graphics\\Fonts\\SmallDashboard.bff", kFaceSansBold, 24},
    {"Graphics\\Fonts\\WinMeterFont.bff", kFaceSansBold, 48},
    {"Graphics\\Fonts\\GambleValues.bff", kFaceSansBold, 36},
    {"Graphics\\Fonts\\ButtonLegends.bff", kFaceSansBold, 28},
};

// ".fnt" strip fonts: the text file names its picture, in the same folder.
struct StripFontEntry {
  const char* path;
  const char* picture;  // file name of the strip picture
  int face;
  int height;           // picture height = line height in pixels
  int style;            // 0 gold, 1 white, 2 yellow
};
inline constexpr StripFontEntry kStripFonts[] = {
    {"Graphics\\Fonts\\BigWin.fnt", "BigWin.png", kFaceSansBold, 120, 0},
    {"Graphics\\Fonts\\Stencil.fnt", "Stencil.png", kFaceSansBold, 80, 1},
    {"Graphics\\Fonts\\PopUpsWinningsValues_114.fnt", "PopUpsWinningsValues_114.png", kFaceSansBold,
     114, 0},
    {"Graphics\\Fonts\\winplan_digits_on.fnt", "winplan_digits_on.png", kFaceMonoBold, 60, 2},
    {"Graphics\\Fonts\\digits165.fnt", "digits165.png", kFaceSansBold, 165, 0},
    {"Graphics\\Fonts\\digits160.fnt", "digits160.png", kFaceSansBold, 160, 2},
};
// The characters of every strip font: what the game prints with them
// (amounts with the pound sign or "p", captions in capitals).
inline constexpr const char kStripCharacters[] =
    "0123456789.,:!-%ABCDEFGHIJKLMNOPQRSTUVWXYZpc\xA3\x80";

// Clips: not Bink (no free encoder writes it) but QuickTime RLE with an alpha
// channel in a QuickTime file, which FFmpeg recognises by its content.
inline constexpr const char* kVideos[] = {
    "Graphics\\Video\\SpeedBall.bik",
    "Graphics\\Video\\Woman.bik",
};

// Sounds of the engine and the game core.
inline constexpr const char* kGameSounds[] = {
    "Sounds\\ReelStop.wav", "Sounds\\CountUp.wav", "Sounds\\StartGame.wav", "Sounds\\button.wav",
    "Sounds\\Cancel.wav",   "Sounds\\Cheat.wav",   "Sounds\\holda.wav",     "Sounds\\holdb.wav",
    "Sounds\\holdc.wav",    "Sounds\\Bell02.wav",  "Sounds\\Bosunby.wav",   "Sounds\\Punch06.wav",
    "Sounds\\ReelWin.wav",  "Sounds\\Jackpot.wav",
};

// Sounds of the feature games (subsystem 4), written from the names their
// descriptions give although their code is not part of the program yet.
// Names given relative to "Sounds\\" are written in full; the board's intro
// vocal is ours to name.
inline constexpr const char* kFeatureSounds[] = {
    // Board game and the referee's decision.
    "Sounds\\brdmove.wav", "Sounds\\NudgeAdd.wav", "Sounds\\AddLife.wav", "Sounds\\potadd.wav",
    "Sounds\\ExtraLife.wav", "Sounds\\chesticon.wav", "Sounds\\cutlass.wav",
    "Sounds\\DoublePunch.wav", "Sounds\\Vocals\\ItsAnEpicBattle.wav",
    "Sounds\\Vocals\\ItsAllOver01.wav", kBoardIntroVocal,
    "Sounds\\FeatureBoard.wav", "Sounds\\brdspin.wav", "Sounds\\brdstep.wav", "Sounds\\Bonus01.wav",
    "Sounds\\Fall01.wav", "Sounds\\Vocals\\GameOver.wav", "Sounds\\Vocals\\HandsOffMeBooty.wav",
    "Sounds\\Vocals\\StopBlowingHolesInMeShip.wav", "Sounds\\FineStart.wav", "Sounds\\Stop.wav",
    "Sounds\\Vocals\\LandHo.wav", "Sounds\\mystery.wav", "Sounds\\parrot.wav",
    // Continue features, trail, streak, MONEY BELT, reel bonus.
    "Sounds\\coinbag.wav", "Sounds\\contyn.wav", "Sounds\\hilolose.wav", "Sounds\\hilowin.wav",
    "Sounds\\skillcont.wav", "Sounds\\TR01.wav", "Sounds\\TR02.wav", "Sounds\\TR03.wav",
    "Sounds\\TR04.wav", "Sounds\\TR05.wav", "Sounds\\TR06.wav", "Sounds\\TR07.wav",
    "Sounds\\TR08.wav", "Sounds\\trailheld.wav", "Sounds\\Vocals\\FireInTheHole.wav",
    "Sounds\\Vocals\\Victory.wav", "Sounds\\CaribbeanLoop.wav", "Sounds\\bonann.wav",
    "Sounds\\bang6.wav", "Sounds\\streakint.wav", "Sounds\\supseries.wav", "Sounds\\AddWin.wav",
    "Sounds\\Collect.wav", "Sounds\\FlashTotal.wav", "Sounds\\MoneyBelt-Offer.wav",
    "Sounds\\WinFlash.wav", "Sounds\\Add.wav", "Sounds\\RespinReels.wav", "Sounds\\SkillStop.wav",
    "Sounds\\SkillStopStop.wav", "Sounds\\SkillStopper-Offer.wav", "Sounds\\StopReels.wav",
    "Sounds\\Stoppa.wav",
    // Vovur Odore.
    "Sounds\\Bell01.wav", "Sounds\\Burp1.wav", "Sounds\\CardThud.wav", "Sounds\\Cymbal.wav",
    "Sounds\\DiceDrumRoll.wav", "Sounds\\GreatShot.wav", "Sounds\\HesDown01.wav",
    "Sounds\\Kerching.wav", "Sounds\\PrizeFightBonusMusic.wav", "Sounds\\Punch02.wav",
    "Sounds\\SaffroRunArrow.wav", "Sounds\\Step1.wav", "Sounds\\Step2.wav", "Sounds\\Zoom.wav",
    "Sounds\\swish1.wav",
    // Punch pick, exchange ladder and the numbered features.
    "Sounds\\BoxingEntrance.wav", "Sounds\\Explosion.wav", "Sounds\\KestrelHopBonusMusic.wav",
    "Sounds\\Punch04.wav", "Sounds\\HLSPIN.wav", "Sounds\\SpinToWin.wav",
    "Sounds\\TheyBeTreasreThere.wav", "Sounds\\exchange.wav", "Sounds\\explode.wav",
    "Sounds\\guncock.wav", "Sounds\\hilo2.wav", "Sounds\\hiloact.wav", "Sounds\\reelwin.wav",
    "Sounds\\Correct.wav", "Sounds\\LadderStep.wav", "Sounds\\cheat.wav", "Sounds\\Gamble.wav",
    "Sounds\\Greed-Offer.wav", "Sounds\\GreedIntro.wav", "Sounds\\GreedOK.wav",
    "Sounds\\GreedStung.wav", "Sounds\\HiLoSpin.wav", "Sounds\\HiloCash-Offer.wav",
    "Sounds\\hiloskip.wav", "Sounds\\ReelRoulette-Offer.wav", "Sounds\\Step.wav",
    "Sounds\\Bonus03.wav", "Sounds\\HesOut01.wav", "Sounds\\ParrotTrans.wav",
    "Sounds\\PickABoxerFeature.wav", "Sounds\\GambleLost.wav", "Sounds\\GambleWon.wav",
    "Sounds\\IncreaseRisk.wav", "Sounds\\TurboWin-Offer.wav",
};

// The sample rate of every sound.
inline constexpr int kSampleRate = 22050;

}  // namespace datagen
