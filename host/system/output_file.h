#pragma once
// Results files and pictures written where the user points them. What a
// path names decides how it is written: a file is replaced in one rename,
// so that a failed write leaves the previous one whole; a device, a FIFO
// or a socket is written in place, as a shell's ">" would, and is never
// renamed over nor removed. A symbolic link is followed first, so that the
// file it names is the one replaced and the link stays a link.
#include <string>
#include <string_view>

#include "platform/file_texts.h"
#include "platform/result_store.h"

namespace galo {

// Whether path can be written, asked before a run measures anything: a
// regular file or a name not yet taken needs a folder that can be written
// (Replaced); a device, FIFO or socket must itself be writable (InPlace).
// Throws PlatformFailure saying why not ("No such file or directory").
// "-" is the store's and is not asked about here.
OutputKind checkOutputFile(const std::string& path);

// Writes bytes to path by what it names. kind names the file in failure
// messages, which texts word ("cannot write the results file NAME: ..."); a
// failure throws PlatformFailure and never removes anything this call did
// not create.
void writeOutputFile(const std::string& path, std::string_view bytes, FileKind kind,
                     const FileTexts& texts);

}  // namespace galo
