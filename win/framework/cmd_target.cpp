#include "win/framework/cmd_target.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, WPARAM wParam) const {
  const UINT code = HIWORD(wParam);
  const UINT id = LOWORD(wParam);
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (entry->nMessage != message) continue;
      if (message == WM_COMMAND && (entry->nCode != code || entry->nID != id)) continue;
      return entry;
    }
  }
  return nullptr;
}

void CCmdTarget::CallHandler(const AFX_MSGMAP_ENTRY& entry, WPARAM wParam, LPARAM /*lParam*/,
                             LRESULT* pResult) {
  LRESULT result = 0;
  switch (entry.nSig) {
    case AfxSig_vv:
      (this->*entry.pfn)();
      break;
    case AfxSig_hv: {
      auto handler = AfxLoadHandler<HCURSOR (CCmdTarget::*)()>(entry.pfn);
      result = reinterpret_cast<LRESULT>((this->*handler)());
      break;
    }
    case AfxSig_vD: {
      auto handler = AfxLoadHandler<void (CCmdTarget::*)(HDROP)>(entry.pfn);
      (this->*handler)(reinterpret_cast<HDROP>(wParam));
      break;
    }
    case AfxSig_end:
      break;
  }
  if (pResult) *pResult = result;
}

BOOL CCmdTarget::RouteCommand(UINT nID) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, MAKEWPARAM(nID, 0));
  if (entry == nullptr) return FALSE;
  CallHandler(*entry, MAKEWPARAM(nID, 0), 0, nullptr);
  return TRUE;
}
