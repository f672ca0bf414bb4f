// Shared by the form-file fuzz targets: whatever a reader accepts must print in the binary form and
// read back to the same bytes, print in the text form, read back, and reach a fixed point after one
// round (tags may normalise once: a 64-bit integer that fits 32 bits, a double, a UTF-8 string); a
// component read of it must fail cleanly or succeed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Strings.h"

namespace formfuzz {

using namespace vcl;

class TFuzzComp : public TComponent {
  VCL_CLASS(TFuzzComp, TComponent)
 public:
  explicit TFuzzComp(TComponent* AOwner) : TComponent(AOwner), FItems(new TStringList) {}
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { FCaption = V; }
  Integer Value() const { return FValue; }
  void SetValue(Integer V) { FValue = V; }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* V) { FItems->Assign(V); }
  TFuzzComp* Ref() const { return FRef; }
  void SetRef(TFuzzComp* V) {
    FRef = V;
    if (V) V->FreeNotification(this);
  }
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    if (Op == opRemove && C == FRef) FRef = nullptr;
  }
  TNotifyEvent OnClick;
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Caption", &TFuzzComp::Caption, &TFuzzComp::SetCaption),
        Prop("Value", &TFuzzComp::Value, &TFuzzComp::SetValue, Default(0)),
        Prop("Items", &TFuzzComp::Items, &TFuzzComp::SetItems),
        Prop("Ref", &TFuzzComp::Ref, &TFuzzComp::SetRef),
        Event("OnClick", &TFuzzComp::OnClick),
    };
    return &t;
  }

 private:
  AnsiString FCaption;
  Integer FValue = 0;
  std::unique_ptr<TStringList> FItems;
  TFuzzComp* FRef = nullptr;
};

inline std::string textOf(const TFormObject& t) {
  TStringStream s;
  WriteFormText(t, s);
  return s.DataString();
}

inline std::string binaryOf(const TFormObject& t) {
  TStringStream s;
  WriteFormBinary(t, s);
  return s.DataString();
}

inline TFormObject parseText(const std::string& d) {
  TStringStream s(d);
  return ReadFormText(s);
}

inline TFormObject parseBinary(const std::string& d) {
  TStringStream s(d);
  return ReadFormBinary(s);
}

[[noreturn]] inline void fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

inline void checkTree(const TFormObject& tree) {
  // The binary form carries every tree a reader accepts, and reading it gives the same bytes again.
  std::string b1 = binaryOf(tree);
  try {
    if (binaryOf(parseBinary(b1)) != b1) fault("binary output is not stable", textOf(tree));
  } catch (const EReadError& e) {
    fault("binary output does not read back", e.Message());
  }
  std::string t1;
  try {
    t1 = textOf(tree);
  } catch (const EWriteError&) {
    return;  // names the text form cannot carry
  }
  TFormObject tree2;
  try {
    tree2 = parseText(t1);
  } catch (const Exception& e) {
    fault("text output does not read back", e.Message());
  }
  std::string t2 = textOf(tree2);
  if (textOf(parseText(t2)) != t2) fault("text is not stable", t2);
  if (textOf(parseBinary(binaryOf(tree2))) != t2) fault("binary round trip changes the text", t2);

  RegisterClass<TFuzzComp>();
  TReader reader;
  try {
    std::unique_ptr<TComponent> root(reader.ReadRootComponent(tree, nullptr));
    TStringStream out;
    WriteComponentBinary(root.get(), out);
  } catch (const Exception&) {
  }
}

}  // namespace formfuzz
