// The texts the batch run shows.  In the ANSI code page (Windows-1252):
// umlauts are written as escapes so the bytes do not depend on the editor.
#pragma once

namespace k4t::messages {

inline constexpr char kNoFiles[] = "Bitte Dateien zum konvertieren angeben";
inline constexpr char kNoDestination[] = "Bitte ein Ausgabeverzeichnis angeben";
inline constexpr char kParseError[] = "parse error in %s.";
inline constexpr char kNotK4TFile[] = "%s is not a K4T File.";
// %s: the source path.
inline constexpr char kComponentMissing[] =
    "K4Tprep ist nicht registriert oder kann nicht erzeugt werden: %s wurde nicht konvertiert.";
// %s: the source path; the output path would name the source itself.
inline constexpr char kOutputIsSource[] =
    "%s wurde nicht konvertiert: die Ausgabedatei w\xE4re die Quelldatei selbst.";
// %s: what went wrong, as the core tells it (cannot open/create/write ...).
inline constexpr char kFileFailed[] = "%s wurde nicht konvertiert: %s";

}  // namespace k4t::messages
