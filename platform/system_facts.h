#pragma once
// What a results file says about the machine that measured: the real
// processor, memory and system around the emulated PC, and the build.
#include <cstdint>
#include <string>
#include <vector>

namespace galo {

struct SystemFacts {
  std::string processor;     // the model name, empty when unknown
  int64_t logicalCores = 0;  // 0 when unknown
  int64_t memoryBytes = 0;   // 0 when unknown
  std::string kernel;        // system name and release
  std::string distribution;  // the distribution's pretty name
  std::string compiler;
  std::string compilerFlags;
  std::string buildType;
  std::string presenter;     // where the screen was shown: terminal, window, none
  std::string windowDriver;  // the window's video driver, empty without a window
  // The conditions of the run, which decide whether two runs compare.
  int64_t allowedProcessors = 0;         // the processors the program may run on; 0 when unknown
  double loadAverage = -1;               // the 1-minute load average at the start; -1 when unknown
  std::string pictureProtocol;           // how a terminal showed the graphics: sixel, ..., none
  std::vector<std::string> commandLine;  // the arguments, without the program's name
};

class SystemProbe {
 public:
  virtual ~SystemProbe() = default;
  virtual SystemFacts facts() = 0;
  // The date and time now, in ISO 8601, UTC: 2024-05-01T12:34:56Z.
  virtual std::string utcNow() = 0;
};

}  // namespace galo
