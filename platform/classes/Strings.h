// Lists of strings with an object beside each: the abstract TStrings that controls and form files
// talk to (text, comma text, name=value pairs, files), and TStringList, the list that stores them,
// optionally sorted without regard to case.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Classes.h"

namespace vcl {

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The storage is left to descendants: they supply Get/GetCount/Put/Insert/Delete/Clear and, when
// they keep objects, GetObject/PutObject. Everything else is built on those.
class TStrings : public TPersistent {
  VCL_CLASS(TStrings, TPersistent)
 public:
  ~TStrings() override = default;

  virtual Integer Add(const AnsiString& S);
  virtual Integer AddObject(const AnsiString& S, TObject* AObject);
  void Append(const AnsiString& S) { Add(S); }
  virtual void AddStrings(TStrings* Strings);
  virtual void Insert(Integer Index, const AnsiString& S) = 0;
  void InsertObject(Integer Index, const AnsiString& S, TObject* AObject);
  virtual void Delete(Integer Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(Integer Index1, Integer Index2);
  virtual void Move(Integer CurIndex, Integer NewIndex);

  // Case-insensitive in the ANSI code page; -1 when absent.
  virtual Integer IndexOf(const AnsiString& S) const;
  // Index of the first "Name=..." line whose name matches Name without regard to case.
  Integer IndexOfName(const AnsiString& Name) const;
  Integer IndexOfObject(TObject* AObject) const;

  Integer Count() const { return GetCount(); }
  AnsiString Strings(Integer Index) const { return Get(Index); }
  void SetStrings(Integer Index, const AnsiString& S) { Put(Index, S); }
  TObject* Objects(Integer Index) const { return GetObject(Index); }
  void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }
  AnsiString operator[](Integer Index) const { return Get(Index); }

  // The part before the first '=' ("" for a line without one).
  AnsiString Names(Integer Index) const;
  // The part after "Name=" of the line IndexOfName finds, "" when there is none.
  AnsiString Values(const AnsiString& Name) const;
  // Replaces or appends "Name=Value"; an empty Value removes the line.
  void SetValues(const AnsiString& Name, const AnsiString& Value);

  // Every line followed by CR LF.
  virtual AnsiString Text() const;
  // Splits at CR LF, LF or CR; a line end at the very end does not start another line.
  virtual void SetText(const AnsiString& Value);
  // Items joined by commas; an item holding a blank, a control character, a comma or a double quote
  // is quoted with its quotes doubled.
  AnsiString CommaText() const;
  // Items are separated by commas or blanks; a double-quoted item keeps its blanks and commas.
  void SetCommaText(const AnsiString& Value);

  void Assign(TPersistent* Source) override;
  // Form files carry the lines as the list property "Strings".
  void DefineProperties(TFiler* Filer) override;
  bool Equals(TStrings* Strings) const;

  // OnChanging fires at the first BeginUpdate, OnChange at the last EndUpdate; changes in between
  // are silent.
  void BeginUpdate();
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName) const;
  // Reads from the stream's position to its end.
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream) const;

 protected:
  virtual AnsiString Get(Integer Index) const = 0;
  virtual Integer GetCount() const = 0;
  virtual TObject* GetObject(Integer Index) const {
    (void)Index;
    return nullptr;
  }
  virtual void Put(Integer Index, const AnsiString& S);
  virtual void PutObject(Integer Index, TObject* AObject) {
    (void)Index;
    (void)AObject;
  }
  // Called with true at the first BeginUpdate and with false at the last EndUpdate.
  virtual void SetUpdateState(bool Updating) { (void)Updating; }
  [[noreturn]] static void Error(const AnsiString& Msg);
  [[noreturn]] static void IndexError(Integer Index);

 private:
  Integer FUpdateCount = 0;
};

class TStringList : public TStrings {
  VCL_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  // In a sorted list the string goes to its place; a duplicate is then dropped (dupIgnore, giving
  // the index of the one already there), added (dupAccept) or refused (dupError).
  Integer Add(const AnsiString& S) override;
  Integer AddObject(const AnsiString& S, TObject* AObject) override;
  // Raises EStringListError on a sorted list: the position would break the order.
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  Integer IndexOf(const AnsiString& S) const override;

  // Binary search of a sorted list by AnsiCompareText: true when found; Index is then the first
  // match (the insertion point otherwise).
  bool Find(const AnsiString& S, Integer& Index) const;
  // Case-insensitive, stable, so equal strings keep their order.
  virtual void Sort();
  // Compare returns < 0, 0, > 0 for the items at the two indices.
  virtual void CustomSort(const std::function<Integer(TStringList*, Integer, Integer)>& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override { return static_cast<Integer>(FList.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const AnsiString& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TStringItem {
    AnsiString FString;
    TObject* FObject = nullptr;
  };
  void check(Integer Index) const;
  void insertItem(Integer Index, const AnsiString& S, TObject* AObject);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

}  // namespace vcl
