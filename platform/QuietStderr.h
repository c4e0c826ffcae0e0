#pragma once
// Holds back what libraries print on standard error for a while (device
// probing that reports every driver it tried), restoring it afterwards.
namespace platform {

class QuietStderr {
 public:
  // quiet false: nothing is held back (a person asked for the libraries' output).
  explicit QuietStderr(bool quiet = true);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real standard error while it is held back
};

}  // namespace platform
