#pragma once
// How a hosted run ends: its exit status, the first failure's words and the
// program's own note, told once the terminal is given back. The program and
// every step of its ending run through here, the one place where what they
// throw becomes a status.
#include <functional>
#include <string>

namespace galo {

class RunOutcome {
 public:
  // The program itself: an exit it asked for, a stop by a signal it did not
  // wind down itself, or a failure.
  void runProgram(const std::function<void()>& program) { attempt(program, Stage::Program); }
  // A step of the ending (the last print job, the last screen): a failure
  // counts, an exit asked for meanwhile does not, the program ends anyway.
  void runEnding(const std::function<void()>& step) { attempt(step, Stage::Ending); }
  // Something the program's results needed did not happen: the run fails.
  void markFailed() {
    if (status_ == 0) status_ = 1;
  }

  int status() const { return status_; }
  // The first failure's words (empty for none) and the program's exit note.
  const std::string& failure() const { return failure_; }
  const std::string& exitNote() const { return exitNote_; }

 private:
  enum class Stage { Program, Ending };
  void attempt(const std::function<void()>& step, Stage stage);
  void fail(const char* message);

  int status_ = 0;
  std::string failure_;
  std::string exitNote_;
};

}  // namespace galo
