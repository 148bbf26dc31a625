// Message maps: static tables that route window messages and commands to
// named member functions, chained from a class to its base class.
//
//   class CMyDialog : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_WM_PAINT()
//     ON_BN_CLICKED(IDC_ADD, OnAdd)
//   END_MESSAGE_MAP()
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstring>

class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();

// The handler's signature, named by result and arguments.
enum AfxSig : int {
  AfxSig_end = 0,
  AfxSig_vv,  // void Handler()
  AfxSig_hv,  // HCURSOR Handler()   (the result is the message's result)
  AfxSig_vD,  // void Handler(HDROP) (WM_DROPFILES)
};

// Handlers of other signatures are stored as AFX_PMSG and called back
// through their own type (both have the same size and representation).
template <class Handler>
AFX_PMSG AfxStoreHandler(Handler handler) {
  static_assert(sizeof(Handler) == sizeof(AFX_PMSG), "member pointer sizes differ");
  AFX_PMSG stored;
  std::memcpy(&stored, &handler, sizeof stored);
  return stored;
}
template <class Handler>
Handler AfxLoadHandler(AFX_PMSG stored) {
  Handler handler;
  std::memcpy(&handler, &stored, sizeof handler);
  return handler;
}

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;  // WM_COMMAND: notification code
  UINT nID;    // WM_COMMAND: control or command id
  AfxSig nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;

  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry of the map chain for the message, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, WPARAM wParam) const;
  // Calls the entry's handler; *pResult receives the message result.
  void CallHandler(const AFX_MSGMAP_ENTRY& entry, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Routes a command id (WM_COMMAND, code 0) through the map; TRUE if handled.
  BOOL RouteCommand(UINT nID);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                    \
 protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap();  \
                                                 \
 public:                                         \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                  \
  { 0, 0, 0, AfxSig_end, nullptr }                                         \
  }                                                                        \
  ;                                                                        \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                             \
  }

#define AFX_VV_HANDLER(fn) static_cast<AFX_PMSG>(static_cast<void (ThisClass::*)()>(&ThisClass::fn))

#define ON_COMMAND(id, fn) {WM_COMMAND, 0, static_cast<UINT>(id), AfxSig_vv, AFX_VV_HANDLER(fn)},
#define ON_BN_CLICKED(id, fn) {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AfxSig_vv, AFX_VV_HANDLER(fn)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, AfxSig_vv, AFX_VV_HANDLER(OnPaint)},
#define ON_WM_QUERYDRAGICON()                                                                \
  {WM_QUERYDRAGICON, 0, 0, AfxSig_hv,                                                        \
   AfxStoreHandler(static_cast<HCURSOR (CCmdTarget::*)()>(                                   \
       static_cast<HCURSOR (ThisClass::*)()>(&ThisClass::OnQueryDragIcon)))},
#define ON_WM_DROPFILES()                                                                    \
  {WM_DROPFILES, 0, 0, AfxSig_vD,                                                            \
   AfxStoreHandler(static_cast<void (CCmdTarget::*)(HDROP)>(                                 \
       static_cast<void (ThisClass::*)(HDROP)>(&ThisClass::OnDropFiles)))},
