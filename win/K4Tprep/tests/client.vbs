' A script client of K4Tprep: creates the parser by its ProgID and calls
' all three methods with variables passed by reference, as VBScript does.
'   cscript //nologo client.vbs <data folder> <output folder>
' Prints "FAILED: ..." per failed check, "all checks passed" at the end;
' the exit code is the number of failed checks.
Option Explicit

Dim failures
failures = 0

Sub Check(condition, what)
  If Not condition Then
    WScript.Echo "FAILED: " & what
    failures = failures + 1
  End If
End Sub

Function FirstLine(path)
  Dim fso, stream
  Set fso = CreateObject("Scripting.FileSystemObject")
  Set stream = fso.OpenTextFile(path, 1)
  FirstLine = stream.ReadLine
  stream.Close
End Function

Dim dataDir, outDir, good, bad
dataDir = WScript.Arguments(0)
outDir = WScript.Arguments(1)
good = dataDir & "\good.k4t"
bad = dataDir & "\bad.k4t"

Dim parser, ok, tempFile, message
Set parser = CreateObject("K4Tprep.Parser")

parser.GetErrorMessage message
Check TypeName(message) = "String", "GetErrorMessage gives a string, got " & TypeName(message)
Check message = "", "no error text before any error, got [" & message & "]"

parser.IsFileType good, ok
Check TypeName(ok) = "Boolean", "IsFileType gives a Boolean, got " & TypeName(ok)
Check ok = True, "good.k4t is a K4T file"
parser.IsFileType bad, ok
Check ok = False, "bad.k4t is too short for a K4T file"

tempFile = ""
parser.Parse good, tempFile, ok
Check ok = True, "Parse into a temporary file"
Check InStr(tempFile, "\TZW") > 0, "temporary name begins with TZW: " & tempFile
Check FirstLine(tempFile) = "/* VarnoKIT V7.5 */", "temporary file holds the translation"

tempFile = outDir & "\named.txt"
parser.Parse good, tempFile, ok
Check ok = True, "Parse into a named file"
Check tempFile = outDir & "\named.txt", "named file handed back: " & tempFile
Check FirstLine(tempFile) = "/* VarnoKIT V7.5 */", "named file holds the translation"

parser.Parse bad, tempFile, ok
Check ok = False, "bad.k4t does not parse"
parser.GetErrorMessage message
Check message = "parse error in " & bad, "error text: " & message

' The function form: the last [out] parameter left out is the result.
ok = parser.IsFileType(good)
Check ok = True, "ok = IsFileType(good.k4t)"
tempFile = outDir & "\function.txt"
ok = parser.Parse(good, tempFile)
Check ok = True, "ok = Parse(good.k4t, tempFile)"
Check tempFile = outDir & "\function.txt", "Parse's function form hands the path back: " & tempFile
ok = parser.Parse(bad, tempFile)
Check ok = False, "ok = Parse(bad.k4t, tempFile)"
message = parser.GetErrorMessage()
Check message = "parse error in " & bad, "message = GetErrorMessage(): " & message

Set parser = Nothing
If failures = 0 Then WScript.Echo "all checks passed"
WScript.Quit failures
