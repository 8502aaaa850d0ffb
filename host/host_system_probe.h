#pragma once
#include "platform/system_facts.h"

namespace galo {

class HostPresenter;
class WindowPresenter;

// Reads the facts from the running system (/proc/cpuinfo, sysconf, uname,
// /etc/os-release) and the build; the presenter and the window say where
// the screen was shown.
class HostSystemProbe final : public SystemProbe {
 public:
  HostSystemProbe(const HostPresenter* presenter, const WindowPresenter* window)
      : presenter_(presenter), window_(window) {}
  SystemFacts facts() override;
  std::string utcNow() override;

 private:
  const HostPresenter* presenter_;
  const WindowPresenter* window_;
};

}  // namespace galo
