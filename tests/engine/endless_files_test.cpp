// Data files that never end: a FIFO or an endless device in the place of each
// kind of file the game reads whole is refused at once, with one game-log
// line, and the reader goes on as for a missing file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/BffFont.h"
#include "engine/ConstOverrides.h"
#include "engine/Files.h"
#include "engine/Images.h"
#include "engine/Log.h"
#include "engine/Meters.h"
#include "engine/Sound.h"
#include "engine/StripFont.h"
#include "engine/VideoPlayer.h"
#include "engine/WaveFile.h"
#include "platform/HostPath.h"
#include "support/TempFolder.h"

namespace {

int g_constant = 7;
const ConstOverride kTable[] = {{"KH_CONSTANT", &g_constant, 4, 1, 1}, {nullptr, nullptr, 0, 0, 0}};

struct Kind {
  const char* name;
  const char* file;                  // host path inside the test folder
  std::function<bool()> read;        // true when the reader got data
  std::function<void()> fellBack;    // checks of the missing-file behaviour
};

std::string LogText() { return ReadFileBytes("System/TraceOutput.txt"); }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const Kind kKinds[] = {
    {"constants", "System/Endless.h",
     [] {
       g_constant = 7;
       LoadConstOverrides(kTable);
       return g_constant != 7;
     },
     [] { EXPECT_EQ(g_constant, 7); }},
    {"meter bank", "System/Game.mtr",
     [] {
       MeterBank meters(4);
       meters.Load();
       return meters.Get(0) != 0;
     },
     [] {
       // As for a missing bank: a new one of zeros.
       EXPECT_EQ(ReadFileBytes("System/Game.mtr"), std::string(32, '\0'));
     }},
    {"persistent block", "variable/NVR.dat",
     [] {
       unsigned char block[8] = {1, 1, 1, 1, 1, 1, 1, 1};
       PersistentBlock p("variable\\NVR.dat", block, 8, [](void* b, int n) { std::memset(b, 0, n); });
       EXPECT_EQ(p.LastLoadResult(), 3);
       return block[0] != 0;
     },
     [] { EXPECT_EQ(ReadFileBytes("variable/NVR.dat").size(), 20u); }},
    {"picture", "Graphics/Endless.png",
     [] {
       FileBuffer buffer;
       return buffer.Load("Graphics\\Endless.png");
     },
     [] {}},
    {"bitmap font", "Graphics/Endless.bff",
     [] {
       BffFont font(nullptr);
       return font.Load("Graphics\\Endless.bff");
     },
     [] {}},
    {"font description", "Graphics/Endless.fnt",
     [] {
       StripFont font(nullptr, false, false);
       return font.Load("Graphics\\Endless.fnt", false, false);
     },
     [] {}},
    // Sounds and clips are read as streams, but opening a FIFO would wait
    // just the same.
    {"wave sound", "Sounds/Endless.wav",
     [] {
       CWaves reader;
       CWaves::WAVEID id = -1;
       return reader.LoadWaveFile("Sounds\\Endless.wav", &id) == WaveError::kOk;
     },
     [] {}},
    {"ogg sound", "Sounds/Endless.ogg",
     [] {
       EXPECT_TRUE(FWInit(0.5f));
       const bool loaded = LoadSound("Sounds\\Endless.ogg") != 0;
       FWShutdown();
       return loaded;
     },
     [] {}},
    {"video clip", "Graphics/Endless.bik",
     [] {
       VideoDecoder* clip = VideoDecoder::Open("Graphics\\Endless.bik", 0);
       VideoDecoder::Free(clip);
       return clip != nullptr;
     },
     [] {}},
};

enum class Endless { kFifo, kZeroDevice };

class EndlessFiles : public ::testing::TestWithParam<Endless> {};

TEST_P(EndlessFiles, EachKindOfFileIsRefusedAtOnce) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TempFolder folder;
    ::mkdir("System", 0777);
    ::mkdir("variable", 0777);
    ::mkdir("Graphics", 0777);
    ::mkdir("Sounds", 0777);
    GameLog().ResetRun();
    if (GetParam() == Endless::kFifo) {
      ASSERT_EQ(::mkfifo(kind.file, 0666), 0);
    } else {
      ASSERT_EQ(::symlink("/dev/zero", kind.file), 0);
    }
    // A reader that waited for a writer, or read for ever, never comes back
    // from here.
    EXPECT_FALSE(kind.read());
    kind.fellBack();
    const std::string log = LogText();
    EXPECT_EQ(Count(log, "FILE REFUSED - NOT A REGULAR FILE - "), 1u) << log;
    EXPECT_NE(log.find(std::string(kind.file).substr(std::string(kind.file).find('/') + 1)), std::string::npos)
        << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndlessFiles, ::testing::Values(Endless::kFifo, Endless::kZeroDevice),
                         [](const auto& info) { return info.param == Endless::kFifo ? "Fifo" : "ZeroDevice"; });

TEST(BoundedReads, AFileLargerThanItsKindIsRefused) {
  TempFolder folder;
  ::mkdir("System", 0777);
  GameLog().ResetRun();
  WriteFileBytes("big.bin", std::string(2049, 'x'));
  std::string out;
  EXPECT_FALSE(ReadDataFile("big.bin", out, 2048));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(ReadDataFile("big.bin", out, 2049));
  EXPECT_EQ(out.size(), 2049u);
  EXPECT_EQ(Count(LogText(), "FILE REFUSED - LARGER THAN 2048 BYTES - big.bin\n"), 1u) << LogText();
  // A missing file is no refusal: nothing logged.
  EXPECT_FALSE(ReadDataFile("missing.bin", out, 2048));
  EXPECT_EQ(Count(LogText(), "FILE REFUSED"), 1u);
}

}  // namespace
