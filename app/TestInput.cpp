// The end-to-end tests' input channel (see TestInput.h).
#include "app/TestInput.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/Screens.h"
#include "platform/Window.h"

namespace {

std::thread reader;
std::atomic<bool> stopReader{false};

int KeyCode(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c >= '0' && c <= '9') return c;
  }
  if (name == "space") return SDLK_SPACE;
  if (name == "escape") return SDLK_ESCAPE;
  if (name == "left") return SDLK_LEFT;
  if (name == "right") return SDLK_RIGHT;
  if (name == "up") return SDLK_UP;
  if (name == "down") return SDLK_DOWN;
  return 0;
}

// Keys travel through SDL's own queue (thread-safe), so the window layer's
// key translation is part of the path; window 0 means the first window.
void PushKey(int code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = 0;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
  }
}

void ReadLines(std::string path) {
  // Non-blocking open of a FIFO succeeds before a writer exists.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  std::string pending;
  char buffer[256];
  while (!stopReader.load()) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
      // No writer at the moment (or it went): wait for the next one.
      usleep(20000);
      continue;
    }
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      HandleTestInputLine(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  close(fd);
}

// Only a test run (KH_TEST_INPUT) may change the speed of game time.
void ApplyTestTimeScale() {
  const char* text = std::getenv("KH_TEST_TIME_SCALE");
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(scale > 0.0 && scale <= 100.0)) {
    std::fprintf(stderr, "KH_TEST_TIME_SCALE=%s ignored: not a number above 0 and at most 100\n", text);
    return;
  }
  SetGameTimeScale(static_cast<float>(scale));
}

void ApplyTestPixelFill() {
  const char* text = std::getenv("KH_TEST_NO_PIXELS");
  platform::SetPixelFillOff(text != nullptr && std::string(text) == "1");
}

}  // namespace

void StartTestInput() {
  const char* path = std::getenv("KH_TEST_INPUT");
  if (path == nullptr || *path == '\0' || reader.joinable()) return;
  ApplyTestTimeScale();
  ApplyTestPixelFill();
  // Without a display a test run's frames come no faster than a 60 Hz
  // display's would in game time.
  platform::SetOffscreenBlankRate(60.0 * GetGameTimeScale());
  stopReader.store(false);
  reader = std::thread(ReadLines, std::string(path));
}

void StopTestInput() {
  platform::SetOffscreenBlankRate(0.0);
  platform::SetPixelFillOff(false);
  if (!reader.joinable()) return;
  stopReader.store(true);
  reader.join();
}

bool HandleTestInputLine(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "key") {
    std::string name;
    in >> name;
    const int code = KeyCode(name);
    if (code == 0) return false;
    PushKey(code);
  } else if (verb == "click") {
    int x = 0, y = 0, screen = 0;
    if (!(in >> x >> y)) return false;
    in >> screen;
    if (HWND window = GetScreenWindow(screen)) {
      platform::PostMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(x, y));
      platform::PostMessage(window, WM_LBUTTONUP, 0, MakePointParam(x, y));
    }
  } else if (verb == "close") {
    int screen = 0;
    in >> screen;
    if (HWND window = GetScreenWindow(screen)) platform::PostMessage(window, WM_CLOSE, 0, 0);
  } else {
    return false;
  }
  return true;
}
