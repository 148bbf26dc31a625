// Resource and control ids of K4TConvert.
#pragma once

#define IDD_CONVERT_DIALOG 102
#define IDR_K4TCONVERT 103
#define IDR_MAINFRAME 128

#define IDC_FILE_LIST 1000
#define IDC_ADD 1001
#define IDC_DELETE 1002
#define IDC_DESTINATION 1003
#define IDC_BROWSE 1004
#define IDC_CONVERT 1005
#define IDC_PROGRESS 1006
#define IDC_CLEAR_LIST 1007
#define IDC_FAILED_LIST 1008
#define IDC_NUMBERED_TAGS 1009

#ifndef IDC_STATIC
// Defined here only when no earlier header has done so; -1 is the customary id of static controls
// that need none.
#define IDC_STATIC (-1)
#endif
