// What the SQL drivers share: parameters and the ":Name" markers of SQL text, identifier quoting,
// and the ISO texts of dates and times databases store.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/db/DB.h"
#include "platform/system/DateUtils.h"

namespace vcl {

// Scans SQL text for parameter markers, builds write statements from record values, and converts
// dates and numbers to and from text. FindSqlParams does the scanning: ParseSQL builds the
// parameter list from its result, and the PostgreSQL driver's BindSQL replaces the same positions
// with numbered markers. The statement builders quote names themselves but ask the caller's Mark
// for each value, so values are bound and never become part of the SQL. IsoToDateTime reads back
// what the three ISO writers produce.
AnsiString TParam::AsString() const {
  switch (FValue.Kind()) {
    case TDbValue::vkNull: return "";
    case TDbValue::vkInteger: return IntToStr(FValue.Int());
    case TDbValue::vkFloat: return DoubleToText(FValue.Float());
    default: return FValue.Text();
  }
}

// A null field still hands on its data type, so the parameter stays typed without a value.
void TParam::AssignField(const TField* Field) {
  if (!Field || Field->IsNull()) {
    Clear();
    if (Field) FDataType = Field->DataType();
    return;
  }
  set(Field->DataType(), Field->Value());
}

TParam& TParams::Items(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return *FItems[static_cast<size_t>(Index)];
}

// The list keeps ownership of the result, and ParseSQL frees parameters whose names left the text,
// so don't hold the pointer across a change of SQL.
TParam* TParams::FindParam(const AnsiString& Name) {
  for (auto& p : FItems)
    if (AnsiSameText(p->Name(), Name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(const AnsiString& Name) {
  TParam* p = FindParam(Name);
  if (!p) throw EDatabaseError("Parameter '" + Name + "' not found");
  return *p;
}

// Parameters whose names are still in the new text move over as the same objects, so their values
// and types survive an edit. The list follows the order of first appearance.
void TParams::ParseSQL(const AnsiString& SQL, TSqlDialect Dialect) {
  std::vector<std::unique_ptr<TParam>> old = std::move(FItems);
  FItems.clear();
  for (const TSqlParamRef& ref : FindSqlParams(SQL, Dialect)) {
    // This looks in the new list only: a name used twice gets one parameter.
    if (FindParam(ref.Name)) continue;
    std::unique_ptr<TParam> kept;
    for (auto& o : old)
      if (o && AnsiSameText(o->Name(), ref.Name)) kept = std::move(o);
    FItems.push_back(kept ? std::move(kept) : std::make_unique<TParam>(ref.Name));
  }
}

// Reports every occurrence in text order, repeated names included; callers merge them.
std::vector<TSqlParamRef> FindSqlParams(const AnsiString& SQL, TSqlDialect Dialect) {
  std::vector<TSqlParamRef> out;
  const size_t n = SQL.size();
  const bool pg = Dialect == sdPostgreSQL;
  // Setting bit 0x20 folds capitals to small letters, and the unsigned subtraction makes anything
  // below 'a' huge: 'Z' gives 25 and passes, '@' wraps round and fails. Bytes from 0x80 up count
  // as letters.
  auto identChar = [](unsigned char c) { return c == '_' || (c >= '0' && c <= '9') || static_cast<unsigned>((c | 0x20) - 'a') < 26u || c >= 0x80; };
  // Tells whether the character at i continues a word. In PostgreSQL's arr[1:n] the colon follows
  // a digit, so n is not taken for a parameter.
  auto afterIdent = [&](size_t i) {
    return i > 0 && (identChar(static_cast<unsigned char>(SQL[i - 1])) || (pg && SQL[i - 1] == '$'));
  };
  // Skips a quoted run opened at I by Open, up to its closing Close; a doubled quote stays
  // inside, and so does a quote after a backslash where Backslash says so.
  auto skipQuoted = [&](size_t i, char Close, bool Doubled, bool Backslash) {
    ++i;
    while (i < n) {
      if (Backslash && SQL[i] == '\\') {
        i += 2;
        continue;
      }
      if (SQL[i] == Close) {
        if (Doubled && i + 1 < n && SQL[i + 1] == Close) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    // An unclosed quote runs to the end of the text. A backslash as the last character leaves i at
    // n + 1, so n is returned, not i.
    return n;
  };
  size_t i = 0;
  while (i < n) {
    char c = SQL[i];
    if (c == '\'') {
      i = skipQuoted(i, '\'', true, false);
    } else if (c == '"') {
      i = skipQuoted(i, '"', true, false);
    } else if (!pg && (c == '`' || c == '[')) {
      // Only the backtick form can be doubled; a bracketed name ends at its first ']'. PostgreSQL
      // is left out because its brackets are subscripts, which may hold parameters.
      i = skipQuoted(i, c == '[' ? ']' : c, c == '`', false);
    } else if (pg && (c == 'E' || c == 'e') && i + 1 < n && SQL[i + 1] == '\'' && !afterIdent(i)) {
      // In E'it\'s :x' the backslash keeps the string open, so :x stays text. Skipping starts at
      // the quote, one past the E.
      i = skipQuoted(i + 1, '\'', true, true);
    } else if (pg && c == '$' && !afterIdent(i)) {
      // $tag$ ... $tag$, the tag empty or a name that does not start with a digit ($1 is a
      // positional marker).
      size_t e = i + 1;
      while (e < n && (identChar(static_cast<unsigned char>(SQL[e])) && SQL[e] != '$')) ++e;
      bool tagged = e < n && SQL[e] == '$' && !(e > i + 1 && SQL[i + 1] >= '0' && SQL[i + 1] <= '9');
      if (!tagged) {
        ++i;
        continue;
      }
      // The tag includes both dollar signs, so $fn$ is closed only by another $fn$ and a $$ inside
      // the body is passed over.
      const AnsiString tag = SQL.substr(i, e + 1 - i);
      size_t close = SQL.find(tag, e + 1);
      i = close == AnsiString::npos ? n : close + tag.size();
    } else if (c == '-' && i + 1 < n && SQL[i + 1] == '-') {
      while (i < n && SQL[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && SQL[i + 1] == '*') {
      // PostgreSQL's block comments nest; the standard form's end at the first "*/".
      int depth = 1;
      i += 2;
      while (i < n && depth > 0) {
        if (SQL[i] == '*' && i + 1 < n && SQL[i + 1] == '/') {
          --depth;
          i += 2;
        } else if (pg && SQL[i] == '/' && i + 1 < n && SQL[i + 1] == '*') {
          ++depth;
          i += 2;
        } else {
          ++i;
        }
      }
    } else if (c == ':' && i + 1 < n && SQL[i + 1] == ':') {
      // Both colons go at once; otherwise the second one in x::text would start a parameter named
      // text.
      i += 2;  // a cast
    } else if (c == ':' && i + 1 < n && identChar(static_cast<unsigned char>(SQL[i + 1])) && !afterIdent(i)) {
      size_t s = i + 1;
      size_t e = s;
      while (e < n && identChar(static_cast<unsigned char>(SQL[e]))) ++e;
      // Start and Length cover the colon too: in "a = :id" they are 4 and 3, while the name is
      // "id".
      out.push_back(TSqlParamRef{SQL.substr(s, e - s), i, e - i});
      i = e;
    } else {
      ++i;
    }
  }
  return out;
}

// Inner quotes are doubled, so a"b becomes "a""b" and cannot end the identifier early.
AnsiString QuoteIdentifier(const AnsiString& Name) {
  AnsiString out = "\"";
  for (char c : Name) {
    if (c == '\0') throw EDatabaseError("A name cannot hold a zero byte");
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

AnsiString QuotedColumnList(const std::vector<AnsiString>& Names, const std::vector<Integer>& Key) {
  AnsiString out;
  for (size_t i = 0; i < Key.size(); ++i) {
    if (i) out += ", ";
    out += QuoteIdentifier(Names[static_cast<size_t>(Key[i])]);
  }
  return out;
}

// A null or missing key value matches nothing, not even another null, and an empty key never
// matches.
bool SameKeyValues(const std::vector<Integer>& Key, const TDbRow& A, const TDbRow& B) {
  for (Integer k : Key) {
    auto i = static_cast<size_t>(k);
    if (i >= A.size() || i >= B.size() || A[i].IsNull() || !(A[i] == B[i])) return false;
  }
  return !Key.empty();
}

// Null values are left out, so the column's default applies. Mark is called just for the columns
// written, in order, which keeps the caller's binds in step. The PostgreSQL driver inserts an
// alias right after the table name, so the text must keep starting with INSERT INTO and the quoted
// name.
AnsiString InsertStatement(const AnsiString& Table, std::span<const AnsiString> Names, const TDbRow& Values,
                           const std::function<AnsiString(size_t)>& Mark) {
  AnsiString cols, marks;
  for (size_t i = 0; i < Names.size(); ++i) {
    if (Values[i].IsNull()) continue;
    if (!cols.empty()) {
      cols += ", ";
      marks += ", ";
    }
    cols += QuoteIdentifier(Names[i]);
    marks += Mark(i);
  }
  return "INSERT INTO " + QuoteIdentifier(Table) +
         (cols.empty() ? AnsiString(" DEFAULT VALUES") : " (" + cols + ") VALUES (" + marks + ")");
}

// An empty result means nothing changed, and the caller must then skip the UPDATE.
AnsiString UpdateAssignments(std::span<const AnsiString> Names, const TDbRow& Values, const TDbRow& Original,
                             const std::function<AnsiString(size_t)>& Mark) {
  AnsiString sets;
  for (size_t i = 0; i < Names.size(); ++i) {
    if (Values[i] == Original[i]) continue;
    if (!sets.empty()) sets += ", ";
    sets += QuoteIdentifier(Names[i]) + " = " + Mark(i);
  }
  return sets;
}

namespace {
AnsiString two(Word V) {
  char b[8];
  std::snprintf(b, sizeof b, "%02u", static_cast<unsigned>(V % 100));
  return b;
}

AnsiString timePart(TDateTime Value) {
  Word h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  AnsiString out = two(h) + ":" + two(m) + ":" + two(s);
  if (ms) {
    char b[8];
    std::snprintf(b, sizeof b, ".%03u", static_cast<unsigned>(ms));
    out += b;
  }
  return out;
}

bool readNumber(const AnsiString& T, size_t& I, size_t Digits, Integer& Out) {
  if (I + Digits > T.size()) return false;
  Out = 0;
  for (size_t k = 0; k < Digits; ++k) {
    char c = T[I + k];
    if (c < '0' || c > '9') return false;
    Out = Out * 10 + (c - '0');
  }
  I += Digits;
  return true;
}
}  // namespace

AnsiString DateToIso(TDateTime Value) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  char b[32];
  std::snprintf(b, sizeof b, "%04u-%02u-%02u", static_cast<unsigned>(y), static_cast<unsigned>(m), static_cast<unsigned>(d));
  return b;
}

AnsiString TimeToIso(TDateTime Value) { return timePart(Value); }
AnsiString DateTimeToIso(TDateTime Value) { return DateToIso(Value) + " " + timePart(Value); }

// Accepts a date, a time, or both separated by a space or T. Value is written only on success.
bool IsoToDateTime(const AnsiString& Text, TDateTime& Value) {
  AnsiString t = Trim(Text);
  size_t i = 0;
  TDateTime date = 0, time = 0;
  bool haveDate = false, haveTime = false;
  Integer y, mo, d;
  if (t.size() >= 10 && t[4] == '-' && readNumber(t, i, 4, y) && t[i++] == '-' && readNumber(t, i, 2, mo) &&
      t[i++] == '-' && readNumber(t, i, 2, d)) {
    if (!TryEncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d), date)) return false;
    haveDate = true;
    if (i < t.size() && (t[i] == ' ' || t[i] == 'T')) ++i;
  } else {
    // A failed date attempt may have moved i past the year, so the time is tried from the start.
    i = 0;
  }
  Integer h, mi, s = 0, ms = 0;
  size_t save = i;
  if (readNumber(t, i, 2, h) && i < t.size() && t[i] == ':' && (++i, readNumber(t, i, 2, mi))) {
    if (i < t.size() && t[i] == ':') {
      ++i;
      if (!readNumber(t, i, 2, s)) return false;
      if (i < t.size() && t[i] == '.') {
        ++i;
        size_t start = i;
        double frac = 0, scale = 0.1;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
          frac += (t[i] - '0') * scale;
          scale /= 10;
          ++i;
        }
        if (i == start) return false;
        ms = static_cast<Integer>(std::lround(frac * 1000));
        // .9996 rounds to 1000 milliseconds, which is no valid field value, so it is held at 999
        // rather than carried into the seconds.
        if (ms > 999) ms = 999;
      }
    }
    if (!TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s), static_cast<Word>(ms), time))
      return false;
    haveTime = true;
    // A time zone (+02, -05:30, Z) says where the clock was; the value is kept as written.
    if (i < t.size() && (t[i] == '+' || t[i] == '-' || t[i] == 'Z')) i = t.size();
  } else {
    i = save;
  }
  // Leftover characters reject the whole text, as does finding neither part.
  if ((!haveDate && !haveTime) || i != t.size()) return false;
  // Before the zero date the fraction still counts the time of day forward, away from zero: day -1
  // at 06:00 is -1.25, not -0.75.
  Value = date < 0 ? date - time : date + time;
  return true;
}

// to_chars gives the shortest text that reads back as the same double, with a point whatever the
// locale. It adds no terminator, hence the length from r.ptr.
AnsiString DoubleToText(double Value) {
  char b[40];
  auto r = std::to_chars(b, b + sizeof b, Value);
  return AnsiString(b, r.ptr);
}

}  // namespace vcl
