// A JScript client of K4Tprep: JScript passes every argument by value, so it
// calls each method as a function with the last [out] parameter left out and
// takes that value as the result.
//   cscript //nologo client.js <data folder> <output folder>
// Prints "FAILED: ..." per failed check, "all checks passed" at the end.
var failures = 0;
function check(condition, what) {
  if (!condition) {
    WScript.Echo("FAILED: " + what);
    failures++;
  }
}
function firstLine(path) {
  var stream = new ActiveXObject("Scripting.FileSystemObject").OpenTextFile(path, 1);
  var line = stream.ReadLine();
  stream.Close();
  return line;
}

var dataDir = WScript.Arguments(0), outDir = WScript.Arguments(1);
var good = dataDir + "\\good.k4t", bad = dataDir + "\\bad.k4t";
var parser = new ActiveXObject("K4Tprep.Parser");

check(parser.IsFileType(good) === true, "IsFileType(good.k4t) gives true");
check(parser.IsFileType(bad) === false, "IsFileType(bad.k4t) gives false");

var named = outDir + "\\named-js.txt";
check(parser.Parse(good, named) === true, "Parse(good.k4t, named) gives true");
check(firstLine(named) == "/* VarnoKIT V7.5 */", "the named file holds the translation");
check(parser.Parse(good, "") === true, "Parse(good.k4t, \"\") into a temporary file");

check(parser.Parse(bad, named) === false, "Parse(bad.k4t) gives false");
var message = parser.GetErrorMessage();
check(message == "parse error in " + bad, "GetErrorMessage() gives the text: " + message);

if (failures == 0) WScript.Echo("all checks passed");
WScript.Quit(failures);
