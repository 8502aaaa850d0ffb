#pragma once
// What the signal handlers (on the program's thread) need of the device
// threads. Everything here is async-signal-safe: lock-free atomics, write(2)
// and nanosleep(2).
namespace galo {

// The video device writes each frame to the terminal between these two.
// beginTerminalFrame returns false once a signal handler has taken the
// terminal back: the frame is then not written at all.
bool beginTerminalFrame();
void endTerminalFrame();

// Called by a signal handler before it gives the terminal back: no new
// frame starts, and the frame being written is waited for (half a second
// at most, for a terminal that has stopped reading), so that the handler's
// own bytes never land inside an escape sequence. Returns false when the
// frame could not be waited for and was cut short.
bool quiesceDevicesBeforeRestore();
// After a suspension: frames may be written again.
void resumeDevicesAfterRestore();

// The video device's wake-up, rung by the resize and resume handlers so
// that the screen is drawn again at once (-1: none).
void setVideoWakeFd(int fd);
void wakeVideoDeviceFromSignal();

}  // namespace galo
