// Font objects the classic way (CreateFontIndirect, SelectObject, DeleteObject) on top of TFont:
// turned text is made by selecting a copy of the font with an escapement and putting the old one
// back afterwards.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/winapi/Windows.h"

namespace vcl {

namespace {
// Fonts handed out by SelectObject, kept until they are selected back.
std::map<const TGraphicsObject*, std::unique_ptr<TFont>>& pending() {
  static std::map<const TGraphicsObject*, std::unique_ptr<TFont>> m;
  return m;
}
}  // namespace

HFONT CreateFontIndirect(const LOGFONT& lf) {
  auto* f = new TFont;
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  if (name[0]) f->SetName(name);
  if (lf.lfHeight != 0) f->SetHeight(lf.lfHeight);
  TFontStyles st;
  if (lf.lfWeight >= 600) st << fsBold;
  if (lf.lfItalic) st << fsItalic;
  if (lf.lfUnderline) st << fsUnderline;
  if (lf.lfStrikeOut) st << fsStrikeOut;
  f->SetStyle(st);
  f->SetEscapement(lf.lfEscapement);
  f->SetCharSet(lf.lfCharSet);
  f->SetQuality(lf.lfQuality == NONANTIALIASED_QUALITY ? fqNonAntialiased
                : lf.lfQuality == ANTIALIASED_QUALITY ? fqAntialiased
                                                      : fqDefault);
  f->SetPitch((lf.lfPitchAndFamily & 3) == 1 ? fpFixed : (lf.lfPitchAndFamily & 3) == 2 ? fpVariable : fpDefault);
  return f;
}

Integer GetObject(HGDIOBJ Object, Integer Size, void* Buffer) {
  auto* f = dynamic_cast<TFont*>(Object);
  if (!f || !Buffer || Size < Integer(sizeof(LOGFONT))) return 0;
  LOGFONT lf;
  lf.lfHeight = f->Height();
  lf.lfEscapement = lf.lfOrientation = f->Escapement();
  lf.lfWeight = f->Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f->Style().Contains(fsItalic);
  lf.lfUnderline = f->Style().Contains(fsUnderline);
  lf.lfStrikeOut = f->Style().Contains(fsStrikeOut);
  lf.lfCharSet = f->CharSet();
  lf.lfQuality = f->Quality() == fqNonAntialiased ? NONANTIALIASED_QUALITY
                 : f->Quality() == fqAntialiased  ? ANTIALIASED_QUALITY
                                                  : 0;
  lf.lfPitchAndFamily = f->Pitch() == fpFixed ? 1 : f->Pitch() == fpVariable ? 2 : 0;
  std::strncpy(lf.lfFaceName, f->Name().c_str(), LF_FACESIZE - 1);
  std::memcpy(Buffer, &lf, sizeof lf);
  return Integer(sizeof lf);
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  auto* f = dynamic_cast<TFont*>(Object);
  if (!DC || !f) return nullptr;
  auto old = std::make_unique<TFont>();
  old->Assign(DC->Font());
  // Keep the colour: a font object carries none of its own in the classic calls.
  TColor color = DC->Font()->Color();
  DC->Font()->Assign(f);
  DC->Font()->SetColor(color);
  pending().erase(f);  // an earlier hand-out selected back: done with it
  HGDIOBJ h = old.get();
  pending()[h] = std::move(old);
  return h;
}

BOOL DeleteObject(HGDIOBJ Object) {
  if (!Object) return false;
  if (pending().erase(Object)) return true;
  delete Object;
  return true;
}

}  // namespace vcl
