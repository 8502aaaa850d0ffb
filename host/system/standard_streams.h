#pragma once
// Standard output and standard error as the program was started with them.

namespace galo {

// A standard stream the program was started without (`>&-`) would be
// handed to the next file the program opens, and the screen's text would
// end up in a report file or in lp's pipe. Such a stream is held by a
// descriptor that refuses every write, so that writing to it fails with
// EBADF, the error the closed stream gives, and is reported as such.
// Standard input is left as it is: the keyboard reads it as it finds it.
void holdClosedStandardStreams();

}  // namespace galo
