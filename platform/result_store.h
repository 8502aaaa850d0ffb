#pragma once
// Where results files live: the files the user names (--json, --csv,
// --chart, --compare) and the history folder of completed runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace galo {

class Display;

// How an output path is written: a file replaced in one rename (it can be
// written again after every battery), or a stream written once in place:
// "-" for standard output, a device, a FIFO, a socket.
enum class OutputKind : int16_t { Replaced, InPlace };

class ResultStore {
 public:
  virtual ~ResultStore() = default;
  // Whether path can be written, before anything is measured. Throws
  // PlatformFailure saying why not, without the path ("Permission denied").
  virtual OutputKind checkOutput(std::string_view path) = 0;
  // Writes bytes as the file at path: a file next to it under a temporary
  // name, then renamed over it, so a failed write leaves any previous file
  // whole; "-" to standard output; a device, FIFO or socket in place.
  // Throws PlatformFailure naming the file.
  virtual void writeFile(std::string_view path, std::string_view bytes) = 0;
  // Writes bytes as a new file at path, the same way, unless a file stands
  // there already (another run's): then false, and nothing is written.
  virtual bool addFile(std::string_view path, std::string_view bytes) = 0;
  // The whole file. Throws PlatformFailure naming the file.
  virtual std::string readFile(std::string_view path) = 0;
  // Writes the display's screen as a PNG picture, the same way.
  virtual void writePicture(const Display& display, std::string_view path) = 0;
  // The history folder ($XDG_DATA_HOME/galo/runs, by default
  // ~/.local/share/galo/runs), created when asked for with create. Throws
  // PlatformFailure when it cannot be found or made.
  virtual std::string historyFolder(bool create) = 0;
  // The names (not paths) of the files in a folder, sorted; none when the
  // folder does not exist.
  virtual std::vector<std::string> listFolder(std::string_view folder) = 0;
};

}  // namespace galo
