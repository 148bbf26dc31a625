#include "win/K4Tprep/k4t_parser.h"

#include <mutex>
#include <optional>
#include <string>

#include "win/com/bstr_text.h"
#include "win/com/com_module.h"
#include "win/com/registrar.h"
#include "win/framework/module_state.h"
#include "win/K4Tprep/path_error.h"
#include "win/K4Tprep/prep_app.h"
#include "win/K4Tprep/resource.h"
#include "legacy/preparser.h"

namespace k4t {
namespace {

// Sets *out to a new string; false when no memory could be had.
bool PutString(BSTR* out, const std::string& text) {
  *out = com::AnsiToBstr(text);
  return *out != nullptr;
}

}  // namespace

com::TypeInfoHolder& PreParserTypeInfo() {
  static com::TypeInfoHolder holder(&IID_IPreParser, &LIBID_K4TPREPLib, 1, 0);
  return holder;
}

const com::InterfaceTable<K4TParser>& K4TParser::Interfaces() {
  static const com::InterfaceEntry<K4TParser> entries[] = {
      {&IID_IPreParser, &com::FaceOf<K4TParser, IPreParser>},
      {&IID_IDispatch, &com::FaceOf<K4TParser, IPreParser>},
      {&IID_ISupportErrorInfo, &com::FaceOf<K4TParser, ISupportErrorInfo>},
  };
  static const com::InterfaceTable<K4TParser> table = {entries, 3};
  return table;
}

HRESULT K4TParser::Make(IUnknown* outer, REFIID riid, void** result) {
  return com::MakeObject<K4TParser>(outer, riid, result);
}

// Runs only inside DllRegisterServer/DllUnregisterServer, which keep any
// allocation failure inside the library.
HRESULT K4TParser::UpdateRegistry(bool install) {
  // The ids come from the IDL, so the script repeats none of them.
  const com::Replacements ids = {{L"CLSID", com::GuidText(CLSID_K4TParser)},
                                 {L"LIBID", com::GuidText(LIBID_K4TPREPLib)}};
  return com::RunRegistryScript(com::CurrentModule().instance(), IDR_K4TPARSER, install, ids);
}

STDMETHODIMP K4TParser::Parse(BSTR File, BSTR* TempFile, VARIANT_BOOL* pVal) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (TempFile == nullptr || pVal == nullptr) return E_POINTER;
  *pVal = VARIANT_FALSE;
  try {
    PathError& path_error = ProcessPathError();
    std::lock_guard<std::mutex> hold(path_error.lock());
    const std::optional<std::string> input = com::BstrToAnsiExact(File);
    const std::optional<std::string> output = com::BstrToAnsiExact(*TempFile);
    if (!input || !output) {
      // Nothing is opened or written; the output path goes back as given.
      path_error.Report(!input ? File : *TempFile);
      const BSTR given = *TempFile;
      *TempFile = ::SysAllocStringLen(given, ::SysStringLen(given));
      ::SysFreeString(given);
      return *TempFile != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    const PreParseRun run = ComponentPreParser().Parse(*input, *output);
    if (run.error_reported) path_error.Supersede();
    // The string passed in is released in every case; a new one (or none)
    // takes its place and belongs to the caller.
    ::SysFreeString(*TempFile);
    *TempFile = nullptr;
    if (run.no_temp_name) return S_FALSE;
    *pVal = run.accepted ? VARIANT_TRUE : VARIANT_FALSE;
    if (!PutString(TempFile, run.output_path)) return E_OUTOFMEMORY;
    return S_OK;
  } catch (...) {  // nothing unwinds into the caller
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP K4TParser::IsFileType(BSTR Filename, VARIANT_BOOL* pVal) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (pVal == nullptr) return E_POINTER;
  *pVal = VARIANT_FALSE;
  try {
    PathError& path_error = ProcessPathError();
    std::lock_guard<std::mutex> hold(path_error.lock());
    const std::optional<std::string> path = com::BstrToAnsiExact(Filename);
    if (!path) {
      path_error.Report(Filename);
      return S_OK;
    }
    *pVal = ComponentPreParser().IsFileType(*path) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  } catch (...) {  // nothing unwinds into the caller
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP K4TParser::GetErrorMessage(BSTR* message) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (message == nullptr) return E_POINTER;
  *message = nullptr;
  try {
    PathError& path_error = ProcessPathError();
    std::lock_guard<std::mutex> hold(path_error.lock());
    if (const auto& text = path_error.text()) {
      *message = ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
      return *message != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    if (!PutString(message, ComponentPreParser().GetErrorMessage())) return E_OUTOFMEMORY;
    return S_OK;
  } catch (...) {  // nothing unwinds into the caller
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP K4TParser::InterfaceSupportsErrorInfo(REFIID riid) {
  return ::IsEqualIID(riid, IID_IPreParser) ? S_OK : S_FALSE;
}

}  // namespace k4t
