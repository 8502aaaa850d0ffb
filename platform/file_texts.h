#pragma once
// The words of the messages about the files the user names: results files
// read and written, pictures, the report, the history folder. They go to
// standard error (and a report's to the chart's strip), so they are UTF-8;
// "{}" marks where a value goes, in order. What the system says about a
// failure (strerror) follows them as the system gives it.
//
// Each edition gives its own words; the ones here are the English
// edition's, which a file writer uses until it is given an edition's.
#include <cstdint>
#include <string>

namespace galo {

// What a written file is, as the messages name it.
enum class FileKind : int16_t { Report, Results, Picture };

struct FileTexts {
  // The kinds, as the write messages below put them after their verb,
  // with the article where the language wants it there.
  std::string reportFile = "report file";
  std::string resultsFile = "results file";
  std::string picture = "picture";
  // Writing: {} the kind, {} the path, {} why.
  std::string cannotCreate = "cannot create the {} {}: {}";
  std::string cannotWrite = "cannot write the {} {}: {}";
  std::string cannotReplace = "cannot replace the {} {}: {}";
  std::string cannotOpen = "cannot open the {} {}: {}";  // a device, FIFO or socket
  std::string cannotMakePicture = "cannot make the picture";
  std::string noFreePictureName = "No free picture name left in {}";  // {} the folder
  std::string savedPicture = "saved {}";  // F12, in the window's title: {} the file
  // Reading a results file: {} the path (and {} why).
  std::string cannotRead = "cannot read {}: {}";
  std::string cannotReadOpened = "{}: cannot read: {}";
  std::string notRegularFile = "{}: not a regular file";
  std::string tooLarge = "{}: larger than 16 MiB, not a results file";
  // The history folder: {} the folder (and {} why).
  std::string noDataHome = "neither XDG_DATA_HOME nor HOME is set";
  std::string cannotCreateFolder = "cannot create {}: {}";
  std::string notAFolder = "{} is not a folder";
  std::string cannotWriteIn = "cannot write in {}: {}";

  const std::string& kindName(FileKind kind) const {
    return kind == FileKind::Report    ? reportFile
           : kind == FileKind::Results ? resultsFile
                                       : picture;
  }
};

}  // namespace galo
