/*
 * Keeps ordered lists of strings with an object beside each, and converts them to and from line
 * text, comma text, name=value pairs, streams and form files. TStrings builds all this on a few
 * storage calls, which TStringList answers from a vector. Bulk changes run between BeginUpdate and
 * EndUpdate, and EndUpdate is also reached when an exception passes, so the update count stays
 * balanced. TStringList reports changes through Changing and Changed, which are silent while that
 * count is above zero. Once it is sorted, strings enter through Add or AddObject, which find the
 * place by binary search.
 */
#include "platform/classes/Strings.h"

#include "platform/classes/Filer.h"

#include <algorithm>
#include <numeric>

#include "platform/classes/Streams.h"

namespace vcl {

// ---- TStrings ----

void TStrings::Error(const AnsiString& Msg) { throw EStringListError(Msg); }

void TStrings::IndexError(Integer Index) { Error("List index out of bounds (" + IntToStr(Index) + ")"); }

Integer TStrings::Add(const AnsiString& S) {
  Integer result = GetCount();
  Insert(result, S);
  return result;
}

Integer TStrings::AddObject(const AnsiString& S, TObject* AObject) {
  Integer result = Add(S);
  // Uses the index Add returned rather than the last one, because a descendant may place the
  // string elsewhere.
  PutObject(result, AObject);
  return result;
}

void TStrings::InsertObject(Integer Index, const AnsiString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  BeginUpdate();
  try {
    for (Integer i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Put(Integer Index, const AnsiString& S) {
  // The object is fetched first, since deleting the line would lose the link to it. Descendants
  // that can replace a string in place override this.
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  BeginUpdate();
  try {
    // Both lines and both objects are copied out before anything is written, as the first Put
    // overwrites what the second one needs.
    AnsiString s1 = Get(Index1), s2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    AnsiString s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    // Checked before the delete, so that a bad target raises while the item is still in the list.
    if (NewIndex < 0 || NewIndex >= GetCount()) IndexError(NewIndex);
    Delete(CurIndex);
    // NewIndex counts positions after the removal: moving 0 to 2 in A, B, C, D first leaves B, C,
    // D and then gives B, C, A, D.
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Linear search that returns the first match; TStringList replaces it with a binary search when
// sorted.
Integer TStrings::IndexOf(const AnsiString& S) const {
  for (Integer i = 0; i < GetCount(); ++i)
    if (AnsiCompareText(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const AnsiString& Name) const {
  for (Integer i = 0; i < GetCount(); ++i) {
    AnsiString s = Get(i);
    size_t eq = s.find('=');
    // A line without '=' is skipped even if its whole text equals Name.
    if (eq != AnsiString::npos && AnsiCompareText(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  for (Integer i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

AnsiString TStrings::Names(Integer Index) const {
  AnsiString s = Get(Index);
  size_t eq = s.find('=');
  return eq == AnsiString::npos ? AnsiString() : s.substr(0, eq);
}

AnsiString TStrings::Values(const AnsiString& Name) const {
  Integer i = IndexOfName(Name);
  if (i < 0) return AnsiString();
  AnsiString s = Get(i);
  // IndexOfName matched this line, so it does contain '='. Only the first one splits it: "a=b=c"
  // gives "b=c" for the name "a".
  return s.substr(s.find('=') + 1);
}

void TStrings::SetValues(const AnsiString& Name, const AnsiString& Value) {
  Integer i = IndexOfName(Name);
  // An existing line is rewritten whole, so it takes on the spelling of Name passed here. An empty
  // Value with no such line does nothing.
  if (!Value.empty()) {
    if (i < 0)
      Add(Name + "=" + Value);
    else
      Put(i, Name + "=" + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

AnsiString TStrings::Text() const {
  AnsiString r;
  for (Integer i = 0; i < GetCount(); ++i) {
    r += Get(i);
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(const AnsiString& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    // "a\r\n\nb" gives the three lines "a", an empty one and "b"; an empty Value gives an empty
    // list.
    while (i < n) {
      size_t start = i;
      while (i < n && Value[i] != '\r' && Value[i] != '\n') ++i;
      Add(Value.substr(start, i - start));
      // The two tests in this order consume CR LF as one line end, while a lone CR or LF satisfies
      // just one of them.
      if (i < n && Value[i] == '\r') ++i;
      if (i < n && Value[i] == '\n') ++i;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {
bool blankOrControl(Char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

AnsiString TStrings::CommaText() const {
  Integer n = GetCount();
  // A single empty item must still read back as one item.
  if (n == 1 && Get(0).empty()) return "\"\"";
  AnsiString r;
  for (Integer i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    // The items a b, say "x" and c become "a b","say ""x""",c.
    bool quote = std::any_of(s.begin(), s.end(), [](Char c) { return blankOrControl(c) || c == '"' || c == ','; });
    if (i > 0) r += ',';
    if (!quote) {
      r += s;
      continue;
    }
    r += '"';
    for (Char c : s) {
      if (c == '"') r += '"';
      r += c;
    }
    r += '"';
  }
  return r;
}

// Blanks separate items as commas do: a "b ""c""" d,e gives four items, a, b "c", d and e.
void TStrings::SetCommaText(const AnsiString& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    auto skipBlanks = [&] {
      while (i < n && Value[i] != '\0' && blankOrControl(Value[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
      AnsiString item;
      if (Value[i] == '"') {
        ++i;
        while (i < n) {
          if (Value[i] == '"') {
            // Two quotes in a row inside a quoted item stand for one; a single quote ends the
            // item. If no closing quote comes, the item runs to the end of Value.
            if (i + 1 < n && Value[i + 1] == '"') {
              item += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += Value[i++];
        }
      } else {
        size_t start = i;
        while (i < n && !blankOrControl(Value[i]) && Value[i] != ',') ++i;
        item = Value.substr(start, i - start);
      }
      Add(item);
      skipBlanks();
      // At most one comma is taken after each item, so "a,,b" gives an empty item between a and b.
      if (i < n && Value[i] == ',') {
        ++i;
        skipBlanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    // Assigning a list to itself must stop here, because the Clear below would empty the source as
    // well.
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      AddStrings(src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  // A source that is not a TStrings is left to the base class.
  TPersistent::Assign(Source);
}

bool TStrings::Equals(TStrings* Strings) const {
  if (!Strings || Strings->GetCount() != GetCount()) return false;
  for (Integer i = 0; i < GetCount(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::BeginUpdate() {
  // Calls nest, and only the step from 0 to 1 reaches SetUpdateState.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The count is back to 0 before SetUpdateState runs, which lets Changed fire from there. A
  // surplus EndUpdate is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromFile(const AnsiString& FileName) {
  // The share flag asks for a shared lock, so loading fails with EFOpenError while another open of
  // the file holds an exclusive one.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStrings::SaveToFile(const AnsiString& FileName) const {
  SaveFileReplacing(FileName, [&](TStream& f) { SaveToStream(f); });
}

void TStrings::LoadFromStream(TStream& Stream) {
  Int64 size = Stream.Size() - Stream.Position();
  AnsiString s(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
  // A short read raises before SetText, so the list keeps its previous lines.
  if (!s.empty()) Stream.ReadBuffer(s.data(), static_cast<Longint>(s.size()));
  SetText(s);
}

void TStrings::SaveToStream(TStream& Stream) const {
  AnsiString s = Text();
  Stream.WriteBuffer(s.data(), static_cast<Longint>(s.size()));
}

// ---- TStringList ----

void TStringList::check(Integer Index) const {
  // Valid for existing items only; Insert has its own test because it also accepts the index just
  // past the end.
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
  // Runs while the count is already 1 (or back to 0): fire the pair once for the whole update.
  if (Updating) {
    // Calls the event directly, because Changing would see the count at 1 and stay silent.
    if (OnChanging) OnChanging(this);
  } else {
    Changed();
  }
}

// Goes through AddObject so that the sorting and duplicate rules are applied in one place.
Integer TStringList::Add(const AnsiString& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const AnsiString& S, TObject* AObject) {
  Integer index;
  if (!FSorted) {
    index = GetCount();
  } else if (Find(S, index)) {
    switch (FDuplicates) {
      // The entry already there keeps its own object; AObject is not stored.
      case dupIgnore: return index;
      case dupError: Error("String list does not allow duplicates");
      // index is the first of the equal entries, so the accepted duplicate goes in ahead of them.
      case dupAccept: break;
    }
  }
  insertItem(index, S, AObject);
  return index;
}

// Does no checks of its own: callers pass an index from 0 to the count. Insert refuses sorted
// lists before coming here, while AddObject supplies the sorted position.
void TStringList::insertItem(Integer Index, const AnsiString& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Insert(Integer Index, const AnsiString& S) {
  if (FSorted) Error("Operation not allowed on sorted string list");
  // An index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  insertItem(Index, S, nullptr);
}

void TStringList::Delete(Integer Index) {
  check(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list changes nothing and fires no events.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  check(Index1);
  check(Index2);
  Changing();
  // Swaps string and object together under a single pair of notifications, where the inherited
  // version goes through four separate writes.
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  check(CurIndex);
  check(NewIndex);
  if (CurIndex == NewIndex) return;
  Changing();
  TStringItem item = std::move(FList[static_cast<size_t>(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  // As in the inherited Move, NewIndex refers to the list after the item has been taken out.
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

AnsiString TStringList::Get(Integer Index) const {
  check(Index);
  return FList[static_cast<size_t>(Index)].FString;
}

TObject* TStringList::GetObject(Integer Index) const {
  check(Index);
  return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::Put(Integer Index, const AnsiString& S) {
  // A replaced string could break the order, so a sorted list refuses it; PutObject is allowed
  // because objects play no part in the order.
  if (FSorted) Error("Operation not allowed on sorted string list");
  check(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
  check(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FObject = AObject;
  Changed();
}

Integer TStringList::IndexOf(const AnsiString& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  Integer index;
  return Find(S, index) ? index : -1;
}

// The binary search relies on the items being in AnsiCompareText order.
bool TStringList::Find(const AnsiString& S, Integer& Index) const {
  Integer lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    Integer c = AnsiCompareText(FList[static_cast<size_t>(mid)].FString, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // The search goes on to the left after a match in order to reach the first one. In a, b, b,
      // c a search for b hits index 1, then rules out index 0 and ends with Index 1; a search for
      // bb ends with false and Index 3.
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, Integer a, Integer b) {
    return AnsiCompareText(list->FList[static_cast<size_t>(a)].FString, list->FList[static_cast<size_t>(b)].FString);
  });
}

void TStringList::CustomSort(const std::function<Integer(TStringList*, Integer, Integer)>& Compare) {
  if (FList.size() < 2) return;
  Changing();
  // Sort a permutation so the comparer sees the items by their current indices, then apply it.
  std::vector<Integer> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  // Only the index array is rearranged here, so a comparer that throws leaves the items as they
  // were.
  std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  // order[k] holds the old index of the item that belongs at k: C, A, B gives 1, 2, 0 and comes
  // out as A, B, C.
  for (Integer i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // The items are sorted before the flag is set, so Find can rely on the order. Switching it off
  // leaves the items where they are.
  if (Value) Sort();
  FSorted = Value;
}

// Only the strings are carried; the objects beside them are not written. The last argument is
// false for an empty list.
void TStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      "Strings",
      [this](TReader& Reader) {
        // Replacing the lines counts as one update, so listeners hear once rather than for each
        // string read.
        BeginUpdate();
        try {
          Clear();
          Reader.ReadListBegin();
          while (!Reader.EndOfList()) Add(Reader.ReadString());
          Reader.ReadListEnd();
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
      },
      [this](TWriter& Writer) {
        Writer.WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) Writer.WriteString(Get(i));
        Writer.WriteListEnd();
      },
      Count() > 0);
}

}  // namespace vcl
