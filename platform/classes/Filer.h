// Reading and writing components as form files: the writer walks a root, its published properties
// (sub-objects as "Font.Name", custom data through DefineProperties) and its children; the reader
// creates components through the class registry, sets properties through their setters in stream
// order, resolves references once the whole tree is in and then calls Loaded on each component.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"

namespace vcl {

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

// What DefineProperties sees: the reader or the writer. A class names its own data once; the reader
// calls ReadData when the stream holds that name, the writer calls WriteData when HasData is true.
class TFiler : public TObject {
  VCL_CLASS(TFiler, TObject)
 public:
  TComponent* Root() const { return FRoot; }
  // Form inheritance is not supported; there is never an ancestor to compare with.
  TPersistent* Ancestor() const { return nullptr; }
  virtual void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
  // The data goes to the form file as one block of bytes (a binary value).
  virtual void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                    bool HasData) = 0;

 protected:
  TComponent* FRoot = nullptr;
};

class TWriter : public TFiler {
  VCL_CLASS(TWriter, TFiler)
 public:
  // The whole tree of Root: its properties, then its children as Root->GetChildren names them.
  TFormObject WriteRootComponent(TComponent* Root);
  // Every property that can be set back, defaults included: what it takes to restore the object.
  // References are named as seen from Root (Obj itself when null).
  std::vector<TFormProperty> WriteAllProperties(TComponent* Obj, TComponent* Root = nullptr);

  void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // Values of a defined property; raise EWriteError outside one.
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteChar(Char Value);
  void WriteString(const AnsiString& Value);
  void WriteIdent(const AnsiString& Value);
  void WriteFloat(Extended Value);
  void WriteSingle(Single Value);
  void WriteDouble(Double Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteValue(const TFormValue& Value);

 private:
  TFormObject writeComponent(TComponent* C);
  void writeProperties(TPersistent* Obj, const AnsiString& Prefix, std::vector<TFormProperty>& Out, int Depth);
  bool writeProperty(TPersistent* Obj, const TPropInfo& P, TFormValue& V);
  std::vector<TFormValue>& current();

  bool FAll = false;
  AnsiString FPrefix;
  std::vector<TFormProperty>* FOut = nullptr;
  std::vector<std::vector<TFormValue>*> FCollect;
};

class TReader : public TFiler {
  VCL_CLASS(TReader, TFiler)
 public:
  // Reads the tree into Root, or into a new root of the tree's class when Root is null. On any
  // failure every component the read created is destroyed again, an existing root gets its
  // properties back, and the error propagates (EReadError for bad content).
  TComponent* ReadRootComponent(const TFormObject& Tree, TComponent* Root);
  // Sets the properties of Obj (a component of Root) as the stream gives them.
  void ReadProperties(TComponent* Obj, const std::vector<TFormProperty>& Props);

  void DefineProperty(const AnsiString& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;

  // Values of a defined property, in order; a value of another type raises EReadError.
  TValueType NextValue() const;
  bool EndOfList() const;
  Int64 ReadInteger();
  bool ReadBoolean();
  Char ReadChar();
  AnsiString ReadString();
  AnsiString ReadIdent();
  Extended ReadFloat();
  Single ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  void ReadListBegin();
  void ReadListEnd();
  TFormValue ReadValue();

 private:
  struct Fixup {
    TPersistent* Obj;
    const TPropInfo* Prop;
    AnsiString Name;
    AnsiString Where;
    Integer Line;
  };
  struct Frame {
    const std::vector<TFormValue>* Items;
    size_t Index;
  };
  void readChildren(const std::vector<TFormObject>& Children, TComponent* Parent, const AnsiString& Path);
  void readProperty(TComponent* Comp, const TFormProperty& P);
  void setProperty(TPersistent* Obj, const TPropInfo& Info, const TFormValue& V, const AnsiString& Where, Integer Line);
  TComponent* findComponent(const AnsiString& Name) const;
  TComponent* create(const AnsiString& ClassName, TComponent* Owner, Integer Line);
  const TFormValue& take();

  // Components that were there before the read and that it changes, with what puts them back.
  struct Saved {
    TComponent* Comp;
    std::vector<TFormProperty> Props;
    TComponentState State;
  };
  void save(TComponent* C);
  void restoreSaved();

  std::vector<Saved> FSaved;
  std::vector<TComponent*> FCreated;
  std::vector<TComponent*> FLoaded;
  std::vector<Fixup> FFixups;
  const AnsiString* FDefineTarget = nullptr;
  const TFormValue* FDefineValue = nullptr;
  bool FDefineFound = false;
  std::vector<TFormValue> FTop;
  std::vector<Frame> FFrames;
};

// Binary form (signature "TPF0"; with ResourceHeader the designer's resource header before it).
void WriteComponentBinary(TComponent* Root, TStream& Stream, bool ResourceHeader = false);
void WriteComponentText(TComponent* Root, TStream& Stream);
// Binary files get the resource header, as the designer writes them.
void WriteComponentFile(TComponent* Root, const AnsiString& FileName, TFormFileFormat Format);
// Reads either form (detected by content) into Root, or into a new root of the stream's class,
// created through the class registry, that the caller then owns.
TComponent* ReadComponent(TStream& Stream, TComponent* Root = nullptr);
TComponent* ReadComponentFile(const AnsiString& FileName, TComponent* Root = nullptr);

}  // namespace vcl
