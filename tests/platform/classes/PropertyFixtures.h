// Components with a property of every kind, shared by the property-table and form-file tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"

namespace fixtures {

using namespace vcl;

enum TShade { shNone, shLight, shDark };
// The names carry no values, so they have to stay in the order of the enumerators.
VCL_ENUM_NAMES(TShade, "shNone", "shLight", "shDark")

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VCL_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = Set<TFontStyle>;

// 0x8000000F does not fit a signed 32-bit integer; the cast turns it into -2147483633. TGadget
// uses the same cast for its field and its default, so the three stay comparable.
inline constexpr TIdentMapEntry kColorIdents[] = {{0x000000, "clBlack"}, {0x0000FF, "clRed"}, {Longint(0x8000000F), "clBtnFace"}};

// A sub-object with properties of its own, written as "Font.Name = ...".
class TTestFont : public TPersistent {
  VCL_CLASS(TTestFont, TPersistent)
 public:
  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& V) { FName = V; }
  Integer Size() const { return FSize; }
  void SetSize(Integer V) { FSize = V; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles V) { FStyle = V; }
  // A source of another class, or null, fails the cast and is left to the base class.
  void Assign(TPersistent* Source) override {
    if (auto* f = dynamic_cast<TTestFont*>(Source)) {
      FName = f->FName, FSize = f->FSize, FStyle = f->FStyle;
      return;
    }
    TPersistent::Assign(Source);
  }
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // pointer. It lists what this class adds itself.
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Name", &TTestFont::Name, &TTestFont::SetName),
        Prop("Size", &TTestFont::Size, &TTestFont::SetSize),
        Prop("Style", &TTestFont::Style, &TTestFont::SetStyle, Default(TFontStyles{})),
    };
    return &t;
  }

 private:
  // TGadget::StoreFont tests for this name, this size and an empty style, so change both places
  // together; otherwise a fresh font would count as modified.
  AnsiString FName = "Courier New";
  Integer FSize = 11;
  TFontStyles FStyle;
};

// Carries its own binary data, as a bitmap does.
class TTestBlob : public TPersistent {
  VCL_CLASS(TTestBlob, TPersistent)
 public:
  std::string Bytes;
  // The reader sizes Bytes from the whole stream before filling it, so the stream must hold this
  // blob's data alone and stand at its start. The last argument is false for an empty blob, which
  // then has no data to write.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineBinaryProperty(
        "Data", [this](TStream& S) { Bytes.resize(static_cast<size_t>(S.Size())), S.ReadBuffer(Bytes.data(), static_cast<Longint>(Bytes.size())); },
        [this](TStream& S) { S.WriteBuffer(Bytes.data(), static_cast<Longint>(Bytes.size())); }, !Bytes.empty());
  }
};

// Every property kind, with and without defaults and stored rules; logs setters in call order.
class TGadget : public TComponent {
  VCL_CLASS(TGadget, TComponent)
 public:
  // The gadget creates its font, list and blob here and never replaces them, so their getters do
  // not return null.
  explicit TGadget(TComponent* AOwner) : TComponent(AOwner), FFont(new TTestFont), FItems(new TStringList), FBlob(new TTestBlob) {
    ++Alive;
  }
  ~TGadget() override { --Alive; }
  // Goes up in the constructor and down in the destructor, so a test can tell whether every gadget
  // it caused to exist was freed.
  static inline int Alive = 0;

  Shortint Tiny() const { return FTiny; }
  // The setters that log store the value first and then add the property's name to Log, which lets
  // a test check the order in which properties were applied. SetFont and SetItems copy into owned
  // objects and log nothing.
  void SetTiny(Shortint V) { FTiny = V, log("Tiny"); }
  Byte Percent() const { return FPercent; }
  void SetPercent(Byte V) { FPercent = V, log("Percent"); }
  Smallint Small() const { return FSmall; }
  void SetSmall(Smallint V) { FSmall = V, log("Small"); }
  Word Count16() const { return FCount16; }
  void SetCount16(Word V) { FCount16 = V, log("Count16"); }
  Longint Big() const { return FBig; }
  void SetBig(Longint V) { FBig = V, log("Big"); }
  Cardinal Unsigned() const { return FUnsigned; }
  void SetUnsigned(Cardinal V) { FUnsigned = V, log("Unsigned"); }
  Int64 Huge() const { return FHuge; }
  void SetHuge(Int64 V) { FHuge = V, log("Huge"); }
  Longint Color() const { return FColor; }
  void SetColor(Longint V) { FColor = V, log("Color"); }
  TShade Shade() const { return FShade; }
  void SetShade(TShade V) { FShade = V, log("Shade"); }
  bool Checked() const { return FChecked; }
  void SetChecked(bool V) { FChecked = V, log("Checked"); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V, log("Enabled"); }
  Char Marker() const { return FMarker; }
  void SetMarker(Char V) { FMarker = V, log("Marker"); }
  TFontStyles Styles() const { return FStyles; }
  void SetStyles(TFontStyles V) { FStyles = V, log("Styles"); }
  Single Ratio() const { return FRatio; }
  void SetRatio(Single V) { FRatio = V, log("Ratio"); }
  Double Scale() const { return FScale; }
  void SetScale(Double V) { FScale = V, log("Scale"); }
  Extended Value() const { return FValue; }
  void SetValue(Extended V) { FValue = V, log("Value"); }
  Currency Price() const { return FPrice; }
  void SetPrice(Currency V) { FPrice = V, log("Price"); }
  TDateTime When() const { return FWhen; }
  void SetWhen(TDateTime V) { FWhen = V, log("When"); }
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { FCaption = V, log("Caption"); }
  AnsiString Secret() const { return FSecret; }
  void SetSecret(const AnsiString& V) { FSecret = V, log("Secret"); }
  TTestFont* Font() const { return FFont.get(); }
  // Copies the contents, so the caller keeps its own object and the pointer returned by Font stays
  // the same.
  void SetFont(TTestFont* V) { FFont->Assign(V); }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* V) { FItems->Assign(V); }
  TTestBlob* Blob() const { return FBlob.get(); }
  TGadget* Buddy() const { return FBuddy; }
  // The buddy is not owned. Asking it for a free notification is what lets Notification clear the
  // pointer before it dangles. Null is accepted and simply drops the reference.
  void SetBuddy(TGadget* V) {
    FBuddy = V, log("Buddy");
    if (V) V->FreeNotification(this);
  }

  // The font is written only when it differs from Courier New 11 without style.
  bool StoreFont() const { return !(FFont->Name() == "Courier New" && FFont->Size() == 11 && FFont->Style().Empty()); }

  TNotifyEvent OnChange;
  // The second argument is a reference, so the handler hands its result back through it, as
  // TFormRoot's G1Measure does.
  std::function<void(TObject*, Integer&)> OnMeasure;

  // Keeps the buddy's name as it was at this moment, or "-" for none, so a test can still check it
  // later. The base class runs first, and the logged entry therefore shows the state flags as the
  // base left them.
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
    // The reference is resolved before any Loaded runs.
    BuddyAtLoaded = FBuddy ? FBuddy->Name() : "-";
    log("Loaded");
  }
  // Only the removal of the current buddy clears the pointer; news about other components changes
  // nothing here.
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    if (Op == opRemove && C == FBuddy) FBuddy = nullptr;
  }
  // Appends L while csLoading is set and R while csReading is set. Setting Big with both set logs
  // "Big:LR"; with neither it logs plain "Big".
  void log(const std::string& What) {
    std::string flags = ComponentState().Contains(csLoading) ? "L" : "";
    if (ComponentState().Contains(csReading)) flags += "R";
    Log.push_back(What + (flags.empty() ? "" : ":" + flags));
  }

  // Each Default repeats the initial value of its field, for instance 7 for Count16 and '^' for
  // Marker. Change them together, or a new gadget would no longer be at its defaults. Secret is
  // marked as not stored whatever it holds, while Font asks StoreFont each time. Blob has no
  // setter, since its contents travel through DefineProperties.
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Tiny", &TGadget::Tiny, &TGadget::SetTiny, Default(0)),
        Prop("Percent", &TGadget::Percent, &TGadget::SetPercent, Default(0)),
        Prop("Small", &TGadget::Small, &TGadget::SetSmall),
        Prop("Count16", &TGadget::Count16, &TGadget::SetCount16, Default(7)),
        Prop("Big", &TGadget::Big, &TGadget::SetBig),
        Prop("Unsigned", &TGadget::Unsigned, &TGadget::SetUnsigned, Default(0)),
        Prop("Huge", &TGadget::Huge, &TGadget::SetHuge, Default(0)),
        Prop("Color", &TGadget::Color, &TGadget::SetColor, Default(Longint(0x8000000F)), IntIdents(kColorIdents)),
        Prop("Shade", &TGadget::Shade, &TGadget::SetShade, Default(shLight)),
        Prop("Checked", &TGadget::Checked, &TGadget::SetChecked),
        Prop("Enabled", &TGadget::Enabled, &TGadget::SetEnabled, Default(true)),
        Prop("Marker", &TGadget::Marker, &TGadget::SetMarker, Default('^')),
        Prop("Styles", &TGadget::Styles, &TGadget::SetStyles, Default(TFontStyles{})),
        Prop("Ratio", &TGadget::Ratio, &TGadget::SetRatio, Default(0.0f)),
        Prop("Scale", &TGadget::Scale, &TGadget::SetScale, Default(1.0)),
        Prop("Value", &TGadget::Value, &TGadget::SetValue),
        Prop("Price", &TGadget::Price, &TGadget::SetPrice, AsCurrency(), Default(0.0)),
        Prop("When", &TGadget::When, &TGadget::SetWhen, AsDateTime(), Default(0.0)),
        Prop("Caption", &TGadget::Caption, &TGadget::SetCaption, Default(AnsiString())),
        Prop("Secret", &TGadget::Secret, &TGadget::SetSecret, Stored(false)),
        Prop("Font", &TGadget::Font, &TGadget::SetFont, Stored(&TGadget::StoreFont)),
        Prop("Items", &TGadget::Items, &TGadget::SetItems),
        Prop("Blob", &TGadget::Blob, nullptr),
        Prop("Buddy", &TGadget::Buddy, &TGadget::SetBuddy),
        Event("OnChange", &TGadget::OnChange),
        Event("OnMeasure", &TGadget::OnMeasure),
    };
    return &t;
  }

  // Public so that tests can inspect it and empty it between steps.
  std::vector<std::string> Log;
  int LoadedCalls = 0;
  std::string BuddyAtLoaded;

 private:
  Shortint FTiny = 0;
  Byte FPercent = 0;
  Smallint FSmall = 0;
  Word FCount16 = 7;
  Longint FBig = 0;
  Cardinal FUnsigned = 0;
  Int64 FHuge = 0;
  Longint FColor = Longint(0x8000000F);
  TShade FShade = shLight;
  bool FChecked = false;
  bool FEnabled = true;
  Char FMarker = '^';
  TFontStyles FStyles;
  Single FRatio = 0;
  Double FScale = 1.0;
  Extended FValue = 0;
  Currency FPrice = 0;
  TDateTime FWhen = 0;
  AnsiString FCaption;
  AnsiString FSecret;
  std::unique_ptr<TTestFont> FFont;
  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TTestBlob> FBlob;
  // Not owned; see SetBuddy and Notification for how it is kept valid.
  TGadget* FBuddy = nullptr;
};

// A gadget that republishes Shade with another default and adds one property of its own.
class TBigGadget : public TGadget {
  VCL_CLASS(TBigGadget, TGadget)
 public:
  // Brings the field in line with the default this class declares for Shade. SetShade logs, so the
  // log is cleared to leave only calls made after construction.
  explicit TBigGadget(TComponent* AOwner) : TGadget(AOwner) { SetShade(shDark), Log.clear(); }
  Integer Extra() const { return FExtra; }
  void SetExtra(Integer V) { FExtra = V; }
  // Shade uses TGadget's own getter and setter again; only the default differs. A big gadget set
  // to shLight is therefore away from its default, while a plain gadget with shLight is at it.
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Extra", &TBigGadget::Extra, &TBigGadget::SetExtra, Default(0)),
        Prop("Shade", &TGadget::Shade, &TGadget::SetShade, Default(shDark)),
    };
    return &t;
  }

 private:
  Integer FExtra = 0;
};

// A control-like component: it has a parent, and a box writes the boxes it parents nested in it.
class TBox : public TComponent {
  VCL_CLASS(TBox, TComponent)
 public:
  using TComponent::TComponent;
  // True even while no parent is set, so callers must still expect null from GetParentComponent.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  // Only stores the pointer. The parent keeps no list of its boxes, which is why GetChildren has
  // to search for them.
  void SetParentComponent(TComponent* Value) override { FParent = Value; }
  // Looks through the components Root owns for boxes whose parent is this one, so children come in
  // Root's component order, not in the order they were parented. Ownership stays with Root however
  // deep the nesting goes.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (Integer i = 0; i < Root->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<TBox*>(Root->Components(i)); b && b->FParent == this) Proc(b);
  }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer V) { FWidth = V; }
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{Prop("Width", &TBox::Width, &TBox::SetWidth, Default(0))};
    return &t;
  }

 private:
  TComponent* FParent = nullptr;
  Integer FWidth = 0;
};

// A form-like root: registers its event handlers by name and writes its owned components, the
// boxes through their parents.
class TFormRoot : public TComponent {
  VCL_CLASS(TFormRoot, TComponent)
 public:
  // The names are the link between a form's text and its handlers, so they must match it exactly.
  // G1Change captures this and must not be called after the root is gone.
  explicit TFormRoot(TComponent* AOwner) : TComponent(AOwner) {
    RegisterMethod("G1Change", [this](TObject*) { ++Changes; });
    RegisterMethod("G1Measure", [](TObject*, Integer& H) { H = 7; });
  }
  // The loop passes on only the boxes parented directly to the form. If the form owns B1 and B2,
  // and B2's parent is B1, it yields B1 here, and B1's own GetChildren yields B2.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    TComponent::GetChildren(Proc, Root);
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (auto* b = dynamic_cast<TBox*>(Components(i)); b && b->GetParentComponent() == this) Proc(b);
  }
  // Counts calls of G1Change, which shows that the event was really connected.
  int Changes = 0;
};

// TTestFont and TTestBlob are left out because the gadget's constructor creates them directly, so
// they need no lookup by class name.
inline void RegisterFixtures() {
  RegisterClass<TFormRoot>();
  RegisterClass<TGadget>();
  RegisterClass<TBigGadget>();
  RegisterClass<TBox>();
}

}  // namespace fixtures
