// A headless form to put the package's controls on, and helpers that paint a control and hand
// back what it drew: the recorded canvas calls and the form's pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"

namespace kvtest {

using namespace vcl;

inline void EnsureHeadless() {
  InitControls();
  Application->Initialize();
}

// A shown form of the given client size that owns whatever the test puts on it.
class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureHeadless();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
  }
  template <typename T>
  T* Place(Integer X = 0, Integer Y = 0) {
    T* c = new T(Form);
    c->SetParent(Form);
    c->SetLeft(X);
    c->SetTop(Y);
    return c;
  }
  // The calls a control's canvas receives while the control repaints now.
  static std::vector<std::string> PaintCalls(TControl* C, TCanvas* Canvas) {
    Canvas->ClearRecorded();
    Canvas->StartRecording();
    C->Repaint();
    Canvas->StopRecording();
    std::vector<std::string> out;
    for (const AnsiString& s : Canvas->RecordedCalls()) out.push_back(s);
    return out;
  }
  // The form's pixels after everything pending is painted.
  std::unique_ptr<TBitmap> Pixels() {
    Application->ProcessMessages();
    return Form->Snapshot();
  }
  TForm* Form = nullptr;
};

}  // namespace kvtest
