/*
 * Supplies the English wording for the command-line help, batch runs, result files, the history
 * and comparisons. The function fills one ResultsTexts from top to bottom, reaches its two nested
 * groups through references and returns the whole by value. It formats nothing itself: a text with
 * {} is a pattern, and the code that shows it puts the values in. The Spanish counterpart has the
 * same placeholders in the same order, so a pattern that gains, loses or reorders one must change
 * in both.
 */
#include "editions/catalogues.h"

namespace galo {

ResultsTexts englishResultsTexts() {
  ResultsTexts t;
  t.editionName = "English edition";
  // Lines are wrapped by hand so that descriptions start after 17 characters: "  --batch" takes 9
  // and 8 spaces follow. An option too long for that, such as --compare with its operands, gets a
  // line of its own. The defaults named here (6 seconds, machine 3, 2 percent) are plain text, so
  // they must be edited by hand when the defaults themselves change.
  t.usage = {
      "Usage: galo_en [OPTION]... [/OPTION]...",
      "A PC benchmark: graphics and CPU tests against eight reference machines.",
      "",
      "Classic options (either case):",
      "  /H, /?         this help text in the classic form",
      "  /S:n           seconds each test runs (at least 1, default 6)",
      "  /T             text mode: CPU test and verdict only",
      "  /1 ... /8      compare with reference machine n (default 3)",
      "  /D             detailed scoring: a detail screen after every test",
      "  /E             scaled scores",
      "  /F:name        write the report to the file NAME.TXT",
      "",
      "Results options:",
      "  --batch        run the full test without menu, chart or key waits and",
      "                 print a results table on standard output",
      "  --cpu-only     with --batch: the CPU test alone",
      "  --repeat=N     with --batch: N batteries one after another, with the",
      "                 median, minimum, maximum and spread of every test",
      "  --json=FILE    write the results as JSON after a batch, a full test or",
      "                 a CPU test (also from the menu)",
      "  --csv=FILE     the same as CSV, one row per test and repetition",
      "  --no-history   with --batch: do not keep this run in the history folder",
      "  --keep         keep the runs measured from the menu in the history too",
      "  --history      list the runs kept in the history folder",
      "  --compare A B [C ...]",
      "                 compare result files (or last, last~1, ... from the",
      "                 history): each run's rate and its ratio to the first",
      "  --threshold=P  with --compare: the smallest change in percent called",
      "                 faster or slower (default 2)",
      "  --chart=FILE   with --compare: draw the comparison as a PNG picture",
      "  --label=NAME   a name for this run, kept in its results and history",
      "  -h, --help     this text",
      "  -V, --version  the version and edition",
      "FILE may be - (standard output, instead of the table) or a device or FIFO.",
      "",
      "The history folder is $XDG_DATA_HOME/galo/runs (~/.local/share/galo/runs).",
      "Exit status: 0 when all went well, 1 when a file could not be written,",
      "2 for a wrong option or an unreadable result file.",
  };
  t.unknownOption = "unknown option {} (see --help)";
  t.missingValue = "option {} needs a value (see --help)";
  t.unwantedValue = "option {} takes no value (see --help)";
  // The only placeholder is for the rejected value. The bounds 1 and 1000 are fixed words and have
  // to agree with the check that refuses it.
  t.badRepeat = "{}: give a whole number of batteries from 1 to 1000";
  t.repeatWithoutBatch = "--repeat works only with --batch";
  t.cpuOnlyWithoutBatch = "--cpu-only works only with --batch";
  t.compareNeedsTwo = "--compare needs at least two result files";
  t.chartWithoutCompare = "--chart works only with --compare";
  t.noHistoryWithoutBatch =
      "--no-history works only with --batch (the menu keeps nothing unless --keep)";
  t.conflict = "{} cannot be used with {} (see --help)";
  t.sameFile = "--json and --csv both name {}: give each a file of its own";
  // Takes the target, then the option that named it, then the reason.
  t.outputUnwritable = "cannot write {} (given to {}): {}";
  t.verdictKeepsNothing =
      "/T prints a verdict and keeps no results: use --batch --cpu-only with {}";
  t.lostOutput = "cannot write to standard output";
  // For a stop after at least one finished battery, for example after 3 of 10. With none finished
  // there is nothing to keep, and the next text serves instead.
  t.interrupted = "interrupted by {} after {} of {} batteries: the finished ones are kept";
  t.interruptedEarly = "interrupted by {} before the first battery was finished: nothing kept";
  t.badThreshold = "{}: give the threshold as a percentage from 0 to 100";
  t.thresholdWithoutCompare = "--threshold works only with --compare";
  t.detailedRefused = "/D waits for a key after every test and cannot be used with --batch";
  t.verdictRefused = "/T is a run of its own and cannot be used with --batch";
  // Seven values from left to right: run and number of runs, test and number of tests, two for the
  // test itself, and last the time left.
  t.progress = "run {} of {}, test {} of {}: {} {}, about {} left";
  t.tableTest = "Test";
  t.tableMode = "Mode";
  t.tableRate = "Rate/s";
  t.tableMedian = "Median/s";
  t.tableMinimum = "Min/s";
  t.tableMaximum = "Max/s";
  t.tableVariation = "CV";
  t.tableScore = "Score";
  t.tablePercent = "% of {}";
  // The 3 % is written into the sentence, so it has to follow the limit used to pick the tests
  // listed in the placeholder.
  t.noisyTests =
      "warning: {} vary by over 3 %: the machine was busy or the tests too short: try /S:n";
  t.disturbedTests =
      "warning: disturbed (the program was stopped, or had too little processor time): {}; "
      "their rates do not measure the machine";
  t.tableDisturbed = "Disturbed";
  t.disturbedCount = "{} of {}";
  t.historyNotKept = "warning: this run was not kept in the history: {}";
  // Ten headings in column order. A history row must give its values in this same order, which the
  // Spanish edition shares.
  t.historyHeading = {"Date", "Edition",     "Label",     "Processor", "Build",
                      "/S:",  "Repetitions", "CPU score", "Disturbed", "File"};
  t.historySkipped = "warning: skipped {}";
  t.historyEmpty = "No runs kept yet in {}";
  t.noSuchRun = "{}: the history holds no such run";
  t.onlyOneRun = "{}: the history holds only one run, and a comparison needs two";
  t.compareRatio = "ratio";
  t.withinNoise = "within noise";
  t.faster = "faster";
  t.slower = "slower";
  t.compareInterval = "95 % interval";
  t.noVerdict = "no verdict possible";
  t.disturbedVerdict = "disturbed, no verdict";
  t.runsDiffer = "warning: the runs differ in {}: their rates may differ for that alone";
  t.conditionBuildType = "build type";
  t.conditionFlags = "compiler flags";
  t.conditionSeconds = "/S:";
  t.conditionBattery = "battery";
  t.conditionPresenter = "presenter";
  t.conditionProcessor = "processor";
  // Both conditions must hold. With a threshold of 2 %, a ratio of 1.05 and an interval from 1.01
  // to 1.09 means faster; an interval from 0.98 to 1.12 contains 1, so the same ratio gives no
  // such verdict. The line break is part of the text, which therefore fills two lines.
  t.compareMethod =
      "Faster or slower: the ratio's 95 % interval (bootstrap over the repetitions)\n"
      "leaves out 1 and the change is over {} %. A verdict needs 3 repetitions a run.";
  t.fileProblem = "{}: {}";
  t.textMode = "text";
  t.pictureHint =
      "the graphics screens were shown in symbols although the terminal's name promises pixels "
      "(it did not answer in time, or answered without them); choose with GALO_PICTURE=sixel, "
      "kitty, iterm or symbols";

  // A reference, so the assignments below land in t; a copy would be lost on return.
  ResultFileTexts& bad = t.resultFile;
  bad.empty = "empty file";
  bad.notJson = "not JSON";
  // The placeholder is a byte position, which helps to find where a truncated file ends; notJson
  // above has no position to give.
  bad.cutShort = "not JSON, or cut short (at byte {})";
  bad.numberTooLarge = "holds a number too large to read";
  bad.notOurs = "not a GALO results file";
  bad.versionNotSupported = "results format version not supported";
  bad.missingField = "missing field {}";
  bad.notText = "field {} is not a text";
  bad.notNumber = "field {} is not a number";
  bad.notFiniteNumber = "field {} is not a finite number of 0 or more";
  bad.notWholeInRange = "field {} is not a whole number in range";
  bad.notList = "field {} is not a list";
  bad.notTextInList = "field {} holds something that is not a text";
  bad.noRepetition = "field {} holds no repetition";
  bad.noTest = "field {} holds no test";
  // The two ranges leave out 10, so 19 slots are valid.
  bad.notASlot = "field {} is no test's slot (1-9, 11-20)";
  bad.repeatedSlot = "field {} repeats slot {}";
  bad.notTrueOrFalse = "field {} is not true or false";

  // The three kinds are bare nouns because the patterns below supply "the". With "report file", a
  // name and a reason, cannotCreate reads "cannot create the report file NAME: reason".
  FileTexts& files = t.files;
  files.reportFile = "report file";
  files.resultsFile = "results file";
  files.picture = "picture";
  files.cannotCreate = "cannot create the {} {}: {}";
  files.cannotWrite = "cannot write the {} {}: {}";
  files.cannotReplace = "cannot replace the {} {}: {}";
  files.cannotOpen = "cannot open the {} {}: {}";
  files.cannotMakePicture = "cannot make the picture";
  files.noFreePictureName = "No free picture name left in {}";
  files.savedPicture = "saved {}";
  files.cannotRead = "cannot read {}: {}";
  files.cannotReadOpened = "{}: cannot read: {}";
  files.notRegularFile = "{}: not a regular file";
  files.tooLarge = "{}: larger than 16 MiB, not a results file";
  files.noDataHome = "neither XDG_DATA_HOME nor HOME is set";
  files.cannotCreateFolder = "cannot create {}: {}";
  files.notAFolder = "{} is not a folder";
  files.cannotWriteIn = "cannot write in {}: {}";
  return t;
}

}  // namespace galo
