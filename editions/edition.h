#pragma once
// An edition: every user-visible text of the program, as code page 437
// bytes (so a text's length in characters is its length in bytes), plus the
// few behavioural switches in which the Spanish and English editions differ.
// Each subsystem has its own part; the catalogues in es/ and en/ fill them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_texts.h"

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
  std::string helpCommands;   // help line 6
  std::string helpLines[5];   // help lines 7-11, 40 characters each
  std::string goodbyeThanks;  // "Thanks for using GALO " (no line break)
  std::string goodbyeSeeYou;  // "See you next test...."

  // Main menu.
  std::string menuNotice;    // the maker's notice in the title bar, 31 characters
  std::string menuTitle;     // 28 characters; the menu adds a blank at each end
  std::string menuItems[5];  // slots 1-5: full test, CPU only, blank, about, exit

  // About window.
  std::string aboutTitle;          // on the window's top border
  std::string aboutProduct;        // "GALO - Galopmeter"
  std::string aboutNotice;         // the maker's notice, 30 characters
  std::string aboutRights;         // rights reserved: 29 (Spanish) / 20 (English) characters
  std::string aboutCreditCode;     // label, dots, name: 30 characters
  std::string aboutCreditTesting;  // label, dots, name: 30 characters
  std::string aboutPrompt;         // the press-a-key line
  int16_t aboutPromptColumn = 0;   // where it starts, so that it is centred in the window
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

// Graphic result screens. Every text goes through the stroke font, which
// shows letters in capitals and draws "/" as a plus sign, "," as a slash.
struct ChartTexts {
  // Both charts: the product's short and spelled-out names and the maker's
  // notice, 73 characters in capitals.
  std::string banner;
  // Test chart: the key panel.
  std::string keysTitle;    // "Keys:"
  std::string keyLines[4];  // the four lines under the title, the first one shifted by blanks
  // Test chart: the configuration panel.
  std::string configurationTitle;  // "Configuration"
  std::string modeLabel;           // "video mode:"
  std::string referenceLabel;      // "reference:"
  // CPU chart.
  std::string machinesTitle;     // "Machines:"
  std::string cpuKeyHelp;        // "Esc: exits , P: print", right-aligned to x = 622
  std::string thisMachineEntry;  // "you:", before this machine's value in the list
  std::string thisMachineBar;    // "you", under this machine's bar
  // How far right of its column this machine's value stands in the list.
  int16_t thisMachineValueOffset = 0;
  // The chart of --compare --chart.
  std::string compareTitle;
  std::string compareTooManyRuns;  // {} the most it draws, {} the runs given
};

// Results report. Labels keep their trailing blanks; the few that differ by
// report kind in the original come in pairs.
struct ReportTexts {
  std::string titleSuffix;          // kinds 0, 2 and 3
  std::string fullFileTitleSuffix;  // kind 1
  int16_t ruleLength = 0;           // characters 196 under the title
  std::string modeLabel;
  std::string referenceLabelPrinter;  // kind 0
  std::string referenceLabelFile;     // kind 1
  std::string detailHeading;
  std::string detailReferenceLabel;
  std::string detailModeLabel;
  std::string detailClosingPrinter;  // the line that ends the detail section
  std::string detailClosingFile;
  std::string verdictHeadPrinter;  // kind 2
  std::string verdictHeadFile;     // kind 3
  std::string comparisonWord;      // between the percentage and the machine
  std::string barPairHeading;      // "Test: "
};

// What is wrong with a file that should hold a run's results, as --compare
// and --history tell it after the file's name. {} a field, named by its
// path in the file: "repetitions[0].tests[3].rate".
struct ResultFileTexts {
  std::string empty;
  std::string notJson;
  std::string cutShort;        // {} the byte where the text stops making sense
  std::string numberTooLarge;  // a number beyond a double
  std::string notOurs;         // JSON, but not a GALO results file
  std::string versionNotSupported;
  std::string missingField;     // {} the field
  std::string notText;          // {} the field
  std::string notNumber;        // {} the field
  std::string notFiniteNumber;  // {} the field: negative, infinite or not a number
  std::string notWholeInRange;  // {} the field
  std::string notList;          // {} the field
  std::string notTextInList;    // {} the field
  std::string noRepetition;     // {} the field
  std::string noTest;           // {} the field
  std::string notASlot;         // {} the field
  std::string repeatedSlot;     // {} the field, {} the slot
  std::string notTrueOrFalse;   // {} the field
};

// The command-line features (--batch, --json, --compare, ...). These texts
// go to standard output and standard error, not to the emulated screen, so
// they are UTF-8. "{}" marks where a value goes, in order.
struct ResultsTexts {
  std::string editionName;         // "English edition"
  std::vector<std::string> usage;  // --help, every line
  std::string unknownOption;       // {} the option
  std::string missingValue;        // {} the option
  std::string unwantedValue;       // {} the option
  std::string badRepeat;           // {} the option
  std::string repeatWithoutBatch;
  std::string cpuOnlyWithoutBatch;
  std::string compareNeedsTwo;
  std::string chartWithoutCompare;
  std::string noHistoryWithoutBatch;
  std::string conflict;             // {} one option, {} the other
  std::string sameFile;             // {} the file --json and --csv both name
  std::string outputUnwritable;     // {} the path, {} the option, {} why
  std::string verdictKeepsNothing;  // {} the long option given with /T
  std::string interrupted;          // {} the signal, {} batteries finished, {} asked for
  std::string interruptedEarly;     // {} the signal: no battery was finished
  std::string lostOutput;           // a write of standard output failed; the reason follows
  std::string badThreshold;         // {} the option
  std::string thresholdWithoutCompare;
  std::string detailedRefused;  // /D in batch
  std::string verdictRefused;   // /T in batch
  std::string progress;         // run {} of {}, test {} of {}, {} name, {} mode, {} time left
  std::string tableTest;
  std::string tableMode;
  std::string tableRate;    // one repetition
  std::string tableMedian;  // several
  std::string tableMinimum;
  std::string tableMaximum;
  std::string tableVariation;
  std::string tableScore;
  std::string tablePercent;    // {} the reference machine
  std::string noisyTests;      // {} the tests, each with its variation
  std::string disturbedTests;  // {} the tests
  std::string tableDisturbed;  // column heading
  std::string disturbedCount;  // {} disturbed repetitions, {} all of them
  std::string historyNotKept;  // {} the reason
  // date, edition, label, processor, build type, /S:, repetitions, CPU
  // score, disturbed tests, file
  std::vector<std::string> historyHeading;
  std::string historyEmpty;    // {} the folder
  std::string historySkipped;  // {} the file and what is wrong with it
  std::string noSuchRun;       // {} last~n
  std::string onlyOneRun;      // {} last~n, with one run in the history
  std::string compareRatio;    // column heading of a ratio
  std::string withinNoise;
  std::string faster;
  std::string slower;
  std::string compareInterval;   // column heading of the ratio's 95 % interval
  std::string noVerdict;         // a run has fewer than 3 repetitions
  std::string disturbedVerdict;  // a run's test was disturbed
  std::string runsDiffer;        // {} the conditions that differ, with their values
  std::string conditionBuildType;
  std::string conditionFlags;
  std::string conditionSeconds;
  std::string conditionBattery;
  std::string conditionPresenter;
  std::string conditionProcessor;
  std::string compareMethod;  // {} the threshold in percent
  std::string fileProblem;    // {} file, {} what is wrong
  std::string textMode;       // the CPU test's mode without graphics
  // At the end, when the terminal's name promised pixels and the graphics
  // screens were shown in symbols: how to choose the picture by hand.
  std::string pictureHint;
  ResultFileTexts resultFile;
  // Reading and writing the files themselves, and the history folder; the
  // host is given these.
  FileTexts files;
};

struct Edition {
  Language language = Language::English;
  CommonTexts common;
  ShellTexts shell;
  EngineTexts engine;
  ChartTexts charts;
  ReportTexts report;
  ResultsTexts results;
};

const Edition& spanishEdition();
const Edition& englishEdition();
// The edition an executable was linked with.
const Edition& linkedEdition();

}  // namespace galo
