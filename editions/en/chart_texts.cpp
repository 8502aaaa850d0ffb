/*
 * Builds the English wording for the benchmark chart and for the comparison picture, and returns
 * it by value for the edition to hold.
 */
#include "editions/catalogues.h"
#include "platform/cp437.h"

namespace galo {

ChartTexts englishChartTexts() {
  ChartTexts t;
  t.banner = "GALO - GALOPMETER - GRAPHICS BENCHMARK - COPYRIGHT C 1996 GALO DEVELOPERS";
  t.keysTitle = "Keys:";
  // The 23 spaces put NM in the column of V, P and Esc: "/   Scale up" takes 12 characters and 11
  // spaces follow.
  t.keyLines[0] = std::string(23, ' ') + "NM  reference PC";
  t.keyLines[1] = "/   Scale up           V   video mode";
  t.keyLines[2] = "-   Scale down         P   print results";
  t.keyLines[3] = "TAB Scale to maximum   Esc exits";
  t.configurationTitle = "Configuration";
  t.modeLabel = "video mode:";
  t.referenceLabel = "reference:";
  t.machinesTitle = "Machines:";
  t.cpuKeyHelp = "Esc: exits , P: print";
  t.thisMachineEntry = "you:";
  t.thisMachineBar = "you";
  t.thisMachineValueOffset = 32;
  t.compareTitle = "GALO - COMPARISON OF RUNS";
  t.compareTooManyRuns = "--chart draws at most {} runs and {} were given: compare fewer at a time";
  return t;
}

}  // namespace galo
