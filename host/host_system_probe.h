#pragma once
#include <functional>
#include <string>
#include <vector>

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
  // The load average is taken now, at the program's start, before the
  // program itself adds to it.
  HostSystemProbe(const HostPresenter* presenter, std::function<std::string()> windowDriver);
  SystemFacts facts() override;
  std::string utcNow() override;
  // The arguments the program was started with, and how a terminal shows
  // the graphics ("none" when the screen is not shown in one), asked when
  // the facts are taken: the terminal's picture is chosen at the first
  // graphics screen.
  void setRunConditions(std::vector<std::string> commandLine,
                        std::function<std::string()> pictureProtocol);

 private:
  const HostPresenter* presenter_;
  std::function<std::string()> windowDriver_;
  double loadAverage_ = -1;
  std::vector<std::string> commandLine_;
  std::function<std::string()> pictureProtocol_;
};

}  // namespace galo
