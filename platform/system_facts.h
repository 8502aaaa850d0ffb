#pragma once
// What a results file says about the machine that measured: the real
// processor, memory and system around the emulated PC, and the build.
#include <cstdint>
#include <string>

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
};

class SystemProbe {
 public:
  virtual ~SystemProbe() = default;
  virtual SystemFacts facts() = 0;
  // The date and time now, in ISO 8601, UTC: 2024-05-01T12:34:56Z.
  virtual std::string utcNow() = 0;
};

}  // namespace galo
