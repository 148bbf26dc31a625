// K4TConvert.exe: the one application object and the program entry.
#include "win/K4TConvert/convert_app.h"

CConvertApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  return AfxWinMain(instance, previous, command_line, show);
}
