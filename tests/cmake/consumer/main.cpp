// A program of someone else's: it uses the installed headers and libraries of three layers (the
// component model with form files, the font engine through a canvas, the package registration).
#include <cstdio>
#include <string>

#include "package/KelvReg.h"
#include "package/kelvane.h"
#include "platform/classes/FormFiles.h"
#include "platform/graphics/Graphics.h"

int main() {
  vcl::TStringStream text("object F: TForm\r\n  Caption = 'Hi'\r\nend\r\n"), binary, back;
  vcl::ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  vcl::ObjectBinaryToText(binary, back);

  vcl::TBitmap bmp;
  bmp.SetWidth(40);
  bmp.SetHeight(20);
  int width = bmp.Canvas()->TextWidth("Kelvane");

  KelvReg::Register();
  std::string lines = back.DataString();
  for (size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.replace(at, 2, "/");
  std::printf("%s|%d|%s\n", kelvane::Package().Description.c_str(), width > 0 ? 1 : 0, lines.c_str());
  return 0;
}
