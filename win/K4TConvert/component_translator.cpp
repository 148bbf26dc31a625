/*
 * Converts one file by creating a K4Tprep.Parser object, asking it whether it takes the file,
 * having it parse into the output path and, if that fails, fetching its error text.
 */
#include "win/K4TConvert/component_translator.h"

#include <objbase.h>
#include <oleauto.h>

#include "K4Tprep.h"
#include "win/com/bstr_text.h"
#include "win/com/com_ptr.h"

namespace k4t {
namespace {

constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;  // 7

}  // namespace

batch::FileResult ComponentTranslator::Convert(const std::string& source, const std::string& output) {
  com::Bstr file = com::Bstr::Adopt(com::AnsiToBstr(source));
  com::Bstr temp_file = com::Bstr::Adopt(com::AnsiToBstr(output));
  VARIANT_BOOL result = VARIANT_TRUE;

  com::Ptr<IPreParser> parser;
  CLSID clsid;
  HRESULT hr = ::CLSIDFromProgID(L"K4Tprep.Parser", &clsid);
  if (SUCCEEDED(hr)) hr = ::CoCreateInstance(clsid, nullptr, kAnyContext, IID_IPreParser, parser.OutVoid());
  // A ProgID that is not registered skips the creation and keeps its failure code in hr, so it
  // ends here with the same outcome as a failed creation or a path that gave no string.
  if (FAILED(hr) || !parser || !file.get() || !temp_file.get()) return {batch::Outcome::kComponentMissing, {}};

  // The HRESULTs of the calls are not inspected: the VARIANT_BOOL results
  // and the error text decide.
  parser->IsFileType(file.get(), &result);
  if (result != VARIANT_TRUE) return {batch::Outcome::kNotK4TFile, {}};
  parser->Parse(file.get(), temp_file.InOut(), &result);  // replaces temp_file
  // The two tests differ: the type check passes on VARIANT_TRUE (-1) alone, while parsing has
  // failed on VARIANT_FALSE (0) alone, so a result of 1 is a refusal there and a success here.
  if (result != VARIANT_FALSE) return {};
  com::Bstr message;
  parser->GetErrorMessage(message.Out());
  return {batch::Outcome::kPreParseFailed, com::BstrToAnsi(message.get())};
}

}  // namespace k4t
