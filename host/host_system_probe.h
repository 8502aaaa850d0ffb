#pragma once
#include <functional>
#include <string>

#include "platform/system_facts.h"

namespace galo {

class HostPresenter;

// Reads the facts from the running system (/proc/cpuinfo, sysconf, uname,
// /etc/os-release) and the build; the presenter and the window say where
// the screen was shown.
class HostSystemProbe final : public SystemProbe {
 public:
  // windowDriver: the window's video driver, as the thread that runs the
  // window last saw it (empty without a window).
  HostSystemProbe(const HostPresenter* presenter, std::function<std::string()> windowDriver)
      : presenter_(presenter), windowDriver_(std::move(windowDriver)) {}
  SystemFacts facts() override;
  std::string utcNow() override;

 private:
  const HostPresenter* presenter_;
  std::function<std::string()> windowDriver_;
};

}  // namespace galo
