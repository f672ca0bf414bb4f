// Reading and writing components as form files: the writer walks a root, its published properties
// (sub-objects as "Font.Name", custom data through DefineProperties) and its children; the reader
// creates components through the class registry, sets properties through their setters in stream
// order, resolves references once the whole tree is in and then calls Loaded on each component.
#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/classes/FormFiles.h"
#include "platform/classes/TypInfo.h"

namespace vcl {

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

// How a reader meets what the program does not know. A program reading its own forms wants to hear
// of every mistake (rmStrict: the classic errors); a designer, a viewer or a converter opens forms
// made by other programs and must lose nothing of them (rmForgiving: an unknown root class opens as
// a form or a data module, unknown classes become stand-ins, values no property takes and handlers
// the program lacks are kept on their component and written back where they were).
enum TReadMode { rmStrict, rmForgiving };

// What a forgiving read kept without understanding it, one note per occurrence.
struct TFormReadNote {
  enum TKind {
    nkClass,      // an object of an unregistered class, read into a stand-in
    nkProperty,   // a property its object does not have
    nkValue,      // a value its property refused (an unknown enumeration identifier, ...)
    nkHandler,    // an event handler the program does not have
    nkReference,  // a component reference to nothing in the form
    nkAncestor,   // an inherited form whose ancestor is not at hand
  };
  TKind Kind;
  AnsiString Object;  // the object's path from the root, "Form1.Panel1.Button1"
  AnsiString Class;   // the class the file names for it
  AnsiString Name;    // the property or event
  AnsiString Value;   // the value as the text form writes it
  Integer Line = 0;   // in the text form; 0 from the binary form
};

struct TFormReadReport {
  std::vector<TFormReadNote> Notes;
  bool Empty() const { return Notes.empty(); }
  // One line per note, for a checker: "line 12: unknown class TMemo (Form1.Memo1)".
  std::vector<AnsiString> Lines() const;
  // What a person opening the form is told: the unknown classes with their counts, the unknown
  // properties and values by class, and a missing ancestor; handlers are no news to a designer.
  // Empty when there is nothing to tell.
  AnsiString Summary() const;
};

// What a forgiving read could not give meaning to, kept on the component so that writing it back
// loses nothing.
struct TKeptFormData {
  AnsiString ClassName;            // the file's class, where it is not the component's own
  Byte Flags = 0;                  // inherited, inline, child position
  TFormValue Position;             // with ffChildPos
  std::vector<TFormProperty> Props;  // as read: unknown properties, refused values, unbound handlers
  std::vector<AnsiString> Order;   // every property the file gave the object, in the file's order
  // Properties the writer would add that the file did not have, as they were right after the read:
  // while they stay so, writing back leaves them out, so an unchanged form comes out as it went in.
  std::vector<TFormProperty> Added;
  // Values the program changed on its own while loading (a label sizing itself to its caption in
  // another font): while a property still holds Loaded, the file's value is written back.
  struct TDrift {
    TFormProperty Loaded;
    TFormValue File;
  };
  std::vector<TDrift> Drift;
  bool InOrder(const AnsiString& Name) const;
};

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
  // Obj's properties as writing the form would give them, before what its kept data adds.
  std::vector<TFormProperty> WriteStoredProperties(TComponent* Obj, TComponent* Root);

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
  // The kept data of the component being written: properties the file had are written again even
  // where they hold the default, and in the file's order.
  const TKeptFormData* FKept = nullptr;
  TComponent* FChildRoot = nullptr;  // the owner whose components are written as children now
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
  TReadMode Mode = rmStrict;
  // What the last forgiving read kept.
  const TFormReadReport& Report() const { return FReport; }
  // Custom data its object keeps without understanding it (a picture of an unknown format): a
  // forgiving read notes the property being defined as a value kept, Why in place of the value.
  void NoteKept(const AnsiString& Why);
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
    TComponent* Comp;
    const TFormProperty* Source;
    AnsiString Name;
    AnsiString Where;
    Integer Line;
  };
  struct Frame {
    const std::vector<TFormValue>* Items;
    size_t Index;
  };
  void readChildren(const std::vector<TFormObject>& Children, TComponent* Parent, const AnsiString& Path);
  TComponent* readChild(const TFormObject& O, TComponent* Parent, const AnsiString& Path);
  void snapshot();
  std::vector<std::pair<TComponent*, const TFormObject*>> FSources;
  TComponent* FOwnerNow = nullptr;  // the owner of what is created now: the root, or a frame
  void readProperty(TComponent* Comp, const TFormProperty& P);
  bool forgiving() const { return Mode == rmForgiving; }
  void keep(TComponent* Comp, const TFormProperty& P, TFormReadNote::TKind Kind);
  void note(TFormReadNote::TKind Kind, TComponent* Comp, const AnsiString& Name, const TFormValue* Value, Integer Line);
  TComponent* createRoot(const TFormObject& Tree);
  TComponent* createStandIn(const TFormObject& O, TComponent* Parent);
  AnsiString pathOf(TComponent* C) const;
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
  bool FDefineUnwritten = false;  // the class reads the value but never writes it
  std::vector<TFormValue> FTop;
  std::vector<Frame> FFrames;
  TFormReadReport FReport;
  // What the read put in place of unknown classes: their properties are theirs to keep, no news.
  std::unordered_set<TComponent*> FStandIns;
  // The property being read, for references resolved later.
  TComponent* FReadComp = nullptr;
  const TFormProperty* FReadProp = nullptr;
  TComponent* FDefineComp = nullptr;
  const TFormProperty* FDefineProp = nullptr;
};

// Binary form (signature "TPF0"; with ResourceHeader the designer's resource header before it).
void WriteComponentBinary(TComponent* Root, TStream& Stream, bool ResourceHeader = false);
void WriteComponentText(TComponent* Root, TStream& Stream);
// Binary files get the resource header, as the designer writes them.
void WriteComponentFile(TComponent* Root, const AnsiString& FileName, TFormFileFormat Format);
// Reads either form (detected by content) into Root, or into a new root of the stream's class,
// created through the class registry, that the caller then owns.
// Report, when given, receives what a forgiving read kept.
TComponent* ReadComponent(TStream& Stream, TComponent* Root = nullptr, TReadMode Mode = rmStrict,
                          TFormReadReport* Report = nullptr);
TComponent* ReadComponentFile(const AnsiString& FileName, TComponent* Root = nullptr, TReadMode Mode = rmStrict,
                              TFormReadReport* Report = nullptr);
// The text form of one value, as the text writer prints it after "Name = ".
AnsiString FormValueText(const TFormValue& Value);

}  // namespace vcl
