// What the form document fuzz targets share: silent dialogs, a private temporary file, and a
// render of the loaded document at two scales.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/kvKfm.h"
#include "platform/classes/DialogService.h"

namespace fuzzkfm {

class QuietDialogs : public vcl::TDialogService {
 public:
  QuietDialogs() { FPrevious = vcl::SetDialogService(this); }
  ~QuietDialogs() override { vcl::SetDialogService(FPrevious); }
  vcl::TModalResult ShowMessageDialog(const vcl::TDialogRequest&) override { return vcl::mrOk; }

 private:
  vcl::TDialogService* FPrevious;
};

struct TempFile {
  std::string Name;
  TempFile(const void* Data, size_t Size) {
    char tmpl[] = "/tmp/fuzz_kfm_XXXXXX";
    int fd = ::mkstemp(tmpl);
    if (fd < 0) std::abort();
    Name = tmpl;
    if (Size && ::write(fd, Data, Size) != static_cast<ssize_t>(Size)) std::abort();
    ::close(fd);
  }
  ~TempFile() { std::remove(Name.c_str()); }
};

// Small targets keep each run fast; the fields are shown so their names are drawn too.
inline void Render(kvKfm::TKFM& D) {
  D.ShowFields = true;
  vcl::TBitmap b(97, 131);
  D.DrawTo(vcl::Rect(0, 0, 97, 131), b.Canvas(), true);
  D.DrawTo(vcl::Rect(-5, 3, 40, 20), b.Canvas(), false);
  D.ShadeStyle = kvKfm::shGray;
  D.DrawTo(vcl::Rect(0, 0, 200, 90), b.Canvas(), true);
}

}  // namespace fuzzkfm
