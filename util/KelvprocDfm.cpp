// Form files as text lines: the binary form resource converted to its text form and back.
#include "platform/classes/FormFiles.h"
#include "platform/classes/Strings.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

void LoadDFM(const AnsiString& FileName, vcl::TStrings* Lines) {
  // Reading needs no write access, so read-only form files load as well.
  vcl::TFileStream file(FileName, vcl::fmOpenRead | vcl::fmShareDenyWrite);
  vcl::TMemoryStream text;
  vcl::ObjectResourceToText(file, text);
  text.SetPosition(0);
  Lines->LoadFromStream(text);
}

void SaveDFM(const AnsiString& FileName, vcl::TStrings* Lines) {
  vcl::TMemoryStream text;
  Lines->SaveToStream(text);
  text.SetPosition(0);
  vcl::TMemoryStream binary;
  vcl::ObjectTextToResource(text, binary);
  binary.SaveToFile(FileName);
}

}  // namespace Kelvproc
