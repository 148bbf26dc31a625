// K4TConvert.exe: the one application object and the program entry.
#include "win/K4TConvert/convert_app.h"

// The program's one use of the system's services: the application hands
// them to its dialog.
CConvertApp theApp(k4t::SystemServices());

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  return AfxWinMain(instance, previous, command_line, show);
}
