#pragma once
// An edition: every user-visible text of the program, as code page 437
// bytes (so a text's length in characters is its length in bytes), plus the
// few behavioural switches in which the Spanish and English editions differ.
// Each subsystem has its own part; the catalogues in es/ and en/ fill them.
#include <cstdint>
#include <string>

namespace galo {

enum class Language { Spanish, English };

// Texts that more than one subsystem shows.
struct CommonTexts {
  // The 36-character copyright line: character 212, a blank and a notice.
  // Line 4 of the help text and the opening of the text-mode verdict.
  std::string copyrightLine;
};

// Program shell: help, goodbye, main menu, about window.
struct ShellTexts {
  std::string helpCommands;    // help line 6
  std::string helpLines[5];    // help lines 7-11, 40 characters each
  std::string goodbyeThanks;   // "Thanks for using GALO " (no line break)
  std::string goodbyeSeeYou;   // "See you next test...."
};

// Text-mode window kit: no texts of its own.

// Benchmark engine: detail screen, text verdict and the edition's switches
// for them. The timed tests' own texts are the same in both editions and
// live with the tests.
struct EngineTexts {
  // Detail screen after each test (detailed scoring), rows 2-6. Each label
  // is printed after one blank.
  std::string detailTest;           // "Test: "
  std::string detailGraphicMode;    // "Graphic mode: "
  std::string detailNoGraphicMode;  // "Graphic mode: None"
  std::string detailTime;           // "Reiteration time:"
  std::string detailSecondsUnit;    // "Seg."
  std::string detailElements;       // "Number of elements: "
  std::string detailReference;      // "Reference elements:"
  // Whether the two counts of the detail screen are formatted as singles.
  bool detailCountsAsSingles = false;

  // Text-mode verdict (/T), after the two bars.
  std::string verdictThisMachine;  // "This machine:"
  std::string verdictSeeYou;       // "See you next test..."

  // The video mode the CPU-only menu item hands the engine: 2 or 3, which
  // the engine treats alike (no mode change, score in slot 20).
  int16_t cpuOnlyVideoMode = 3;
};

// Graphic result screens.
struct ChartTexts {};

// Results report.
struct ReportTexts {};

struct Edition {
  Language language = Language::English;
  CommonTexts common;
  ShellTexts shell;
  EngineTexts engine;
  ChartTexts charts;
  ReportTexts report;
};

const Edition& spanishEdition();
const Edition& englishEdition();
// The edition an executable was linked with.
const Edition& linkedEdition();

}  // namespace galo
