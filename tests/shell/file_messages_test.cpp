// Every message about a file speaks the edition's language: what is wrong
// with a results file, a file that cannot be read, the history folder, and
// the writes of --json, --csv, --chart and the report. Each case is met as
// the user meets it, on a real disk, once in each edition; what the system
// says about a failure (strerror) stays as the system gives it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "host/system/disk_report_files.h"
#include "host/system/disk_result_store.h"
#include "platform/platform_failure.h"
#include "results/result_json.h"
#include "shell/results_output.h"
#include "support/folder_test.h"
#include "support/shell_world.h"

namespace galo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testkit::cpuRun;

// The program as far as the command-line features go, on the disk under
// folder, in one edition.
struct World : testkit::ShellWorld {
  // The base class is constructed before the member disk, so it is given the address of a store
  // that does not exist yet. ShellWorld may keep that pointer but must not call through it while
  // it is being constructed. The store also receives the edition's file texts, as messages about
  // the disk are worded there and not only in the shell.
  World(const Edition& edition, const char* dataHome)
      : ShellWorld({.edition = &edition, .files = &disk}),
        disk(dataHome, nullptr, nullptr, edition.results.files) {}
  // The note a --compare or --history ends with.
  std::string ending(const std::vector<std::string>& arguments) { return run(arguments).note; }
  // What keeping a run says on standard error.
  std::string keeping(const std::vector<std::string>& arguments, bool history) {
    // The run is a ready-made one, so nothing is measured. With history true it is also to be kept
    // in the history folder; with false only the outputs named in the arguments are written. The
    // whole error stream is returned, so a case also fails on an extra line.
    keepResults(m.session, parseLongOptions(arguments), cpuRun(), history);
    return console.error;
  }
  DiskResultStore disk;
};

// Where a case's text stands for the folder it runs in.
std::string placed(std::string text, const std::string& folder) {
  // The search starts again from the front after each replacement, so the folder's own path must
  // not contain '@', or the loop would not end. With folder /tmp/x, "@/h.json" becomes
  // "/tmp/x/h.json".
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

// A socket file with nobody listening: connecting to it is refused.
void makeDeadSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, which leaves room for the terminating zero that the copy below includes. A
  // fatal assertion returns from this function only, so the case that called it still goes on.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // bind creates the file at path, and closing the descriptor does not remove it. As listen is
  // never called, a later connect finds the name but gets "Connection refused".
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

class FileMessages : public testkit::FolderTest {};

// A good results file changed by change, as the second of two compared.
std::function<std::string(World&, const std::string&)> comparedWith(
    const std::function<void(json&)>& change) {
  // The change is captured by value: the function object passed in is a temporary that is gone
  // once the table is built, while the returned one is called later, in the loop over the cases.
  return [change](World& w, const std::string& folder) {
    // Starts from a document that reads without complaint, so the change is the only thing wrong
    // with it and the message must be about that.
    json document = json::parse(resultsToJson(cpuRun()));
    change(document);
    // The first file is good, so the message has to name h.json, the second one. Both streams are
    // temporaries and are closed before the program reads the files.
    std::ofstream(folder + "/a.json") << resultsToJson(cpuRun());
    std::ofstream(folder + "/h.json") << document.dump();
    return w.ending({"--compare", folder + "/a.json", folder + "/h.json"});
  };
}

// For contents that cannot be reached by changing a parsed document: an empty file, text cut
// short, or a number such as 1e999 that does not fit a double.
std::function<std::string(World&, const std::string&)> comparedWithText(const std::string& text) {
  return [text](World& w, const std::string& folder) {
    std::ofstream(folder + "/a.json") << resultsToJson(cpuRun());
    std::ofstream(folder + "/h.json") << text;
    return w.ending({"--compare", folder + "/a.json", folder + "/h.json"});
  };
}

json& firstTest(json& document) {
  // Returns a reference into the document, so assigning to or erasing from the result changes the
  // document itself.
  return document["repetitions"][0]["tests"][0];
}

TEST_F(FileMessages, EachFaultIsToldInTheEditionsLanguage) {
  struct Case {
    const char* what;
    // The data home the store is given, under the folder; none when null.
    const char* dataHome;
    // Prepares what the case needs in the folder, runs the program there and returns what it said,
    // either the exit note or the error stream. It runs once for each edition, each time with a
    // new World and an empty folder.
    std::function<std::string(World&, const std::string&)> said;
    // Both expected texts write '@' for the folder, which placed() fills in before the comparison.
    const char* english;
    const char* spanish;
  };
  // Some values sit just past a limit: machine 9 follows the last one, 8, and slot 10 is the gap
  // between 1-9 and 11-20. In the text "{]" the brace is byte 1 and the bracket, which cannot
  // follow it, is byte 2, hence the position in the message. Field paths count from 0, so a
  // repeated slot is reported at tests[1].
  const Case cases[] = {
      // What is wrong inside a results file.
      {"an empty file", nullptr, comparedWithText(""), "@/h.json: empty file",
       "@/h.json: fichero vacío"},
      {"text cut short", nullptr, comparedWithText("{]"),
       "@/h.json: not JSON, or cut short (at byte 2)",
       "@/h.json: no es JSON, o está cortado (en el byte 2)"},
      {"a number beyond a double", nullptr,
       comparedWithText(R"({"format": "galo-results", "formatVersion": 1e999})"),
       "@/h.json: holds a number too large to read",
       "@/h.json: contiene un número demasiado grande para leerlo"},
      {"another program's JSON", nullptr, comparedWithText(R"({"name": "hyperfine"})"),
       "@/h.json: not a GALO results file", "@/h.json: no es un fichero de resultados de GALO"},
      {"a later format", nullptr, comparedWith([](json& d) { d["formatVersion"] = 3; }),
       "@/h.json: results format version not supported",
       "@/h.json: versión del formato de resultados no admitida"},
      {"a field missing", nullptr, comparedWith([](json& d) { firstTest(d).erase("rate"); }),
       "@/h.json: missing field repetitions[0].tests[0].rate",
       "@/h.json: falta el campo repetitions[0].tests[0].rate"},
      {"a name that is a number", nullptr, comparedWith([](json& d) { firstTest(d)["name"] = 7; }),
       "@/h.json: field repetitions[0].tests[0].name is not a text",
       "@/h.json: el campo repetitions[0].tests[0].name no es un texto"},
      {"a rate that is a text", nullptr,
       comparedWith([](json& d) { firstTest(d)["rate"] = "fast"; }),
       "@/h.json: field repetitions[0].tests[0].rate is not a number",
       "@/h.json: el campo repetitions[0].tests[0].rate no es un número"},
      {"a negative rate", nullptr, comparedWith([](json& d) { firstTest(d)["rate"] = -1; }),
       "@/h.json: field repetitions[0].tests[0].rate is not a finite number of 0 or more",
       "@/h.json: el campo repetitions[0].tests[0].rate no es un número finito de 0 o más"},
      {"reference machine 9", nullptr,
       comparedWith([](json& d) { d["settings"]["referenceMachine"] = 9; }),
       "@/h.json: field settings.referenceMachine is not a whole number in range",
       "@/h.json: el campo settings.referenceMachine no es un número entero dentro del rango"},
      {"a command line that is no list", nullptr,
       comparedWith([](json& d) { d["settings"]["commandLine"] = "--batch"; }),
       "@/h.json: field settings.commandLine is not a list",
       "@/h.json: el campo settings.commandLine no es una lista"},
      {"a number in the command line", nullptr,
       comparedWith([](json& d) { d["settings"]["commandLine"] = json::array({1}); }),
       "@/h.json: field settings.commandLine holds something that is not a text",
       "@/h.json: el campo settings.commandLine contiene algo que no es un texto"},
      {"no repetitions", nullptr, comparedWith([](json& d) { d["repetitions"] = json::array(); }),
       "@/h.json: field repetitions holds no repetition",
       "@/h.json: el campo repetitions no contiene ninguna repetición"},
      {"tests that are no list", nullptr,
       comparedWith([](json& d) { d["repetitions"][0]["tests"] = json::object(); }),
       "@/h.json: field repetitions[0].tests is not a list",
       "@/h.json: el campo repetitions[0].tests no es una lista"},
      {"no tests", nullptr,
       comparedWith([](json& d) { d["repetitions"][0]["tests"] = json::array(); }),
       "@/h.json: field repetitions[0].tests holds no test",
       "@/h.json: el campo repetitions[0].tests no contiene ningún test"},
      {"slot 10, the copy", nullptr, comparedWith([](json& d) { firstTest(d)["slot"] = 10; }),
       "@/h.json: field repetitions[0].tests[0].slot is no test's slot (1-9, 11-20)",
       "@/h.json: el campo repetitions[0].tests[0].slot no es la posición de ningún test "
       "(1-9, 11-20)"},
      {"one slot twice", nullptr,
       comparedWith([](json& d) { d["repetitions"][0]["tests"].push_back(firstTest(d)); }),
       "@/h.json: field repetitions[0].tests[1].slot repeats slot 20",
       "@/h.json: el campo repetitions[0].tests[1].slot repite la posición 20"},
      {"disturbed neither true nor false", nullptr,
       comparedWith([](json& d) { firstTest(d)["disturbed"] = "no"; }),
       "@/h.json: field repetitions[0].tests[0].disturbed is not true or false",
       "@/h.json: el campo repetitions[0].tests[0].disturbed no es true ni false"},
      // A results file that cannot be read at all.
      {"no such file", nullptr,
       [](World& w, const std::string& f) {
         // Only the first file is written, so the second is the one that cannot be read.
         std::ofstream(f + "/a.json") << resultsToJson(cpuRun());
         return w.ending({"--compare", f + "/a.json", f + "/none.json"});
       },
       "cannot read @/none.json: No such file or directory",
       "no se puede leer @/none.json: No such file or directory"},
      {"a folder", nullptr,
       [](World& w, const std::string& f) {
         // The folder has a name like that of a results file, so it is refused for its kind and
         // not for its name.
         fs::create_directory(f + "/dir.json");
         return w.ending({"--compare", f + "/dir.json", f + "/dir.json"});
       },
       "@/dir.json: not a regular file", "@/dir.json: no es un fichero regular"},
      {"a file over 16 MiB", nullptr,
       [](World& w, const std::string& f) {
         // resize_file needs an existing file, so an empty one is created first.
         std::ofstream(f + "/huge.json").close();
         // The size is 16777217 bytes, one more than the limit. The contents are zero bytes and no
         // JSON either, so the expected message also shows that the size is checked before the
         // text is parsed.
         fs::resize_file(f + "/huge.json", 16 * 1024 * 1024 + 1);  // sparse: it costs no disk
         return w.ending({"--compare", f + "/huge.json", f + "/huge.json"});
       },
       "@/huge.json: larger than 16 MiB, not a results file",
       "@/huge.json: ocupa más de 16 MiB, no es un fichero de resultados"},
      // The history folder.
      {"no home to keep it in", nullptr,
       [](World& w, const std::string&) { return w.ending({"--history"}); },
       "neither XDG_DATA_HOME nor HOME is set", "no están definidas ni XDG_DATA_HOME ni HOME"},
      {"a file where its parent should be", "/plain",
       [](World& w, const std::string& f) {
         // The data home itself is an ordinary file here, so creating the folder galo beneath it
         // fails with "Not a directory". That is only a warning, as the run itself has succeeded.
         std::ofstream(f + "/plain") << "";
         return w.keeping({"--batch"}, true);
       },
       "galo: warning: this run was not kept in the history: cannot create @/plain/galo: Not a "
       "directory\n",
       "galo: aviso: esta ejecución no se guardó en el historial: no se puede crear "
       "@/plain/galo: Not a directory\n"},
      {"a file in its place", "/data",
       [](World& w, const std::string& f) {
         // The parent folder is made properly, so only the last part of the path, runs, is of the
         // wrong kind. The message is then the program's own wording, without a system text at its
         // end.
         fs::create_directories(f + "/data/galo");
         std::ofstream(f + "/data/galo/runs") << "";
         return w.keeping({"--batch"}, true);
       },
       "galo: warning: this run was not kept in the history: @/data/galo/runs is not a folder\n",
       "galo: aviso: esta ejecución no se guardó en el historial: @/data/galo/runs no es una "
       "carpeta\n"},
      // Writing what the user asked for.
      {"--json in a missing folder", nullptr,
       [](World& w, const std::string& f) {
         // The folder named missing is never created. Unlike a history failure, this message has
         // no "warning:", because the user asked for the file by name.
         return w.keeping({"--batch", "--json=" + f + "/missing/r.json"}, false);
       },
       "galo: cannot create the results file @/missing/r.json: No such file or directory\n",
       "galo: no se puede crear el fichero de resultados @/missing/r.json: No such file or "
       "directory\n"},
      {"--csv naming a folder", nullptr,
       [](World& w, const std::string& f) {
         // The target exists but is a folder, so the complaint is about writing it and not about
         // creating it, as in the case before.
         fs::create_directory(f + "/out");
         return w.keeping({"--batch", "--csv=" + f + "/out"}, false);
       },
       "galo: cannot write the results file @/out: Is a directory\n",
       "galo: no se puede escribir el fichero de resultados @/out: Is a directory\n"},
      {"--json to a socket nobody listens on", nullptr,
       [](World& w, const std::string& f) {
         // The expected error shows that a socket path is connected to: on Linux a plain open of a
         // socket file would give "No such device or address".
         makeDeadSocket(f + "/sock");
         return w.keeping({"--batch", "--json=" + f + "/sock"}, false);
       },
       "galo: cannot open the results file @/sock: Connection refused\n",
       "galo: no se puede abrir el fichero de resultados @/sock: Connection refused\n"},
      {"--chart in a missing folder", nullptr,
       [](World& w, const std::string& f) {
         // The same good file serves as both runs, so the comparison itself has nothing to object
         // to and the picture is the first thing to fail.
         std::ofstream(f + "/a.json") << resultsToJson(cpuRun());
         return w.ending(
             {"--compare", f + "/a.json", f + "/a.json", "--chart=" + f + "/missing/c.png"});
       },
       "cannot create the picture @/missing/c.png: No such file or directory",
       "no se puede crear la imagen @/missing/c.png: No such file or directory"},
      {"a report over a folder", nullptr,
       [](World& w, const std::string& f) -> std::string {
         // The folder takes the very name the report will have, so the finished report cannot be
         // put in its place.
         fs::create_directory(f + "/R.TXT");
         DiskReportFiles report(f, FileKind::Report, w.m.session.edition.results.files);
         // Opening and printing stand outside the try block: the failure is expected only from
         // close(), when the report replaces what bears its name. A PlatformFailure thrown earlier
         // would escape and fail the test.
         report.open("R.TXT");
         report.print("GALO", true);
         try {
           report.close();
         } catch (const PlatformFailure& failure) {
           // The lambda declares std::string as its return type so that the text is copied here,
           // while the exception still exists. A bare pointer could be left dangling once the
           // handler ends.
           return failure.what();
         }
         // Reached only if close() reports nothing. The text matches neither edition's
         // expectation, so the case then fails with a readable reason.
         return "the report was written";
       },
       "cannot replace the report file R.TXT: Is a directory",
       "no se puede reemplazar el fichero del informe R.TXT: Is a directory"},
  };
  for (const Case& c : cases) {
    for (const Edition* edition : {&englishEdition(), &spanishEdition()}) {
      SCOPED_TRACE(std::string(c.what) +
                   (edition == &englishEdition() ? ", English" : ", Spanish"));
      // Each case has a folder for each edition, named by its place in the table: the first uses
      // 0en and 0es. Files made for one edition therefore cannot get in the way of the other. The
      // subtraction needs c to be a reference into the array, not a copy.
      const std::string here =
          folder + "/" + std::to_string(&c - cases) + (edition == &englishEdition() ? "en" : "es");
      fs::create_directory(here);
      // The string is a local declared before w, so the pointer handed to the store stays valid
      // for as long as the world exists.
      const std::string dataHome = c.dataHome == nullptr ? "" : here + c.dataHome;
      // A case without a data home passes null and not the empty string, which is what makes
      // --history answer that no home is set.
      World w(*edition, c.dataHome == nullptr ? nullptr : dataHome.c_str());
      EXPECT_EQ(c.said(w, here),
                placed(edition == &englishEdition() ? c.english : c.spanish, here));
    }
  }
}

}  // namespace
}  // namespace galo
