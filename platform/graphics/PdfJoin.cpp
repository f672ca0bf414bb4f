// The joiner reads each part through its cross-reference table: an object's bytes run from its
// offset to the next object's. Only the text of dictionaries and arrays is rewritten (object
// numbers in references); stream data is copied byte for byte, so fonts, images and page content
// come out exactly as the renderer wrote them.
#include "platform/graphics/PdfJoin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

namespace {

// For input that breaks the expected format; unsupported() is for input that may be valid but lies
// beyond what the joiner handles. Neither returns, which is why switch cases can end in a call to
// them.
[[noreturn]] void damaged(const std::string& Why) {
  throw EPdfJoin("A part of the PDF document is damaged: " + Why);
}
[[noreturn]] void unsupported(const std::string& What) {
  throw EPdfJoin("The parts of the PDF document cannot be joined: " + What);
}

// Serves both as the fill level at which output is written and as the block size for copying from
// scratch files.
constexpr size_t kChunk = 64 * 1024;
// Dictionaries of the page tree and the catalog are small; a bigger one is no part we wrote.
constexpr std::uint64_t kMaxPlainObject = 16u << 20;
// The widest an offset can be in a cross-reference line.
constexpr std::uint64_t kMaxOffset = 9999999999ull;

bool isWs(unsigned char C) { return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }
// strchr also finds the terminating zero, so a zero byte has to be ruled out first or it would
// count as a delimiter.
bool isDelim(unsigned char C) { return C != 0 && std::strchr("()<>[]{}/%", C) != nullptr; }
bool isDigit(unsigned char C) { return C >= '0' && C <= '9'; }
bool isHexDigit(unsigned char C) { return isDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

// End means the object's bytes are used up, More that only the held part of them is. Int is digits
// alone; a number with a sign or a dot is Real, so object numbers and counts need no sign
// handling.
enum class Tok { End, More, Int, Real, Name, String, DictOpen, DictClose, ArrOpen, ArrClose, Keyword };

// Start and Stop are a half-open range in the lexer's bytes, so a token can be read only through a
// lexer over the same bytes.
struct Token {
  Tok Kind = Tok::End;
  size_t Start = 0, Stop = 0;
};

// PDF tokens over bytes that may hold only the head of an object: More where a token could run
// on past the bytes held, so the caller reads the whole object and starts again.
class Lexer {
 public:
  // Keeps a pointer into Bytes and no copy, so the string must outlive the lexer and stay
  // unchanged meanwhile.
  Lexer(const std::string& Bytes, bool Complete, size_t Pos = 0)
      : D(Bytes.data()), N(Bytes.size()), FComplete(Complete), P(Pos) {}
  size_t Pos() const { return P; }
  const char* Data() const { return D; }
  size_t Size() const { return N; }
  bool Complete() const { return FComplete; }
  std::string_view Text(const Token& T) const { return std::string_view(D + T.Start, T.Stop - T.Start); }

  Token Next() {
    for (;;) {
      while (P < N && isWs(at(P))) ++P;
      if (P < N && D[P] == '%') {
        while (P < N && D[P] != '\r' && D[P] != '\n') ++P;
        // The comment may go on in bytes not held yet. In a complete buffer the loop comes round
        // again and reports End.
        if (P == N && !FComplete) return {Tok::More, P, P};
        continue;
      }
      break;
    }
    if (P == N) return {FComplete ? Tok::End : Tok::More, P, P};
    const size_t s = P;
    switch (D[P]) {
      case '(': {
        ++P;
        int depth = 1;
        while (P < N) {
          const char c = D[P++];
          // A backslash takes the next byte with it, so an escaped parenthesis does not change the
          // depth: (a\)b) is one string.
          if (c == '\\') {
            if (P == N) break;
            ++P;
          } else if (c == '(') {
            ++depth;
          } else if (c == ')' && --depth == 0) {
            return {Tok::String, s, P};
          }
        }
        return cut(s, "a string is not closed");
      }
      case '<':
        // The second byte decides between a dictionary and a hexadecimal string, so a lone '<' at
        // the end of the held bytes cannot be classified.
        if (P + 1 == N) return cut(s, "a dictionary or string is not closed");
        if (D[P + 1] == '<') {
          P += 2;
          return {Tok::DictOpen, s, P};
        }
        for (++P; P < N && D[P] != '>'; ++P)
          if (!isHexDigit(at(P)) && !isWs(at(P))) damaged("a hexadecimal string holds other characters");
        if (P == N) return cut(s, "a hexadecimal string is not closed");
        ++P;
        return {Tok::String, s, P};
      case '>':
        if (P + 1 == N) return cut(s, "a stray '>'");
        if (D[P + 1] != '>') damaged("a stray '>'");
        P += 2;
        return {Tok::DictClose, s, P};
      case '[': ++P; return {Tok::ArrOpen, s, P};
      case ']': ++P; return {Tok::ArrClose, s, P};
      case '{':
      case '}': ++P; return {Tok::Keyword, s, P};
      case ')': damaged("a stray ')'");
      case '/':
        ++P;
        while (P < N && !isWs(at(P)) && !isDelim(at(P))) ++P;
        // A name touching the end of a partial buffer may be only the front of a longer one, as
        // /Len is of /Length.
        if (P == N && !FComplete) return {Tok::More, s, P};
        return {Tok::Name, s, P};
      default: break;
    }
    while (P < N && !isWs(at(P)) && !isDelim(at(P))) ++P;
    if (P == N && !FComplete) return {Tok::More, s, P};
    return {classify(s, P), s, P};
  }

 private:
  unsigned char at(size_t I) const { return static_cast<unsigned char>(D[I]); }
  // Running out of bytes inside a token is damage only when the whole object is held; otherwise it
  // asks the caller for more.
  Token cut(size_t S, const char* Why) {
    if (FComplete) damaged(Why);
    return {Tok::More, S, N};
  }
  Tok classify(size_t S, size_t E) const {
    bool digits = true;
    for (size_t i = S; i < E; ++i) digits = digits && isDigit(at(i));
    if (digits) return Tok::Int;
    size_t i = S;
    if (at(i) == '+' || at(i) == '-') ++i;
    size_t nDigits = 0, nDots = 0;
    for (; i < E; ++i) {
      if (isDigit(at(i))) ++nDigits;
      else if (at(i) == '.') ++nDots;
      else return Tok::Keyword;
    }
    // A sign or dots without a digit are a keyword, and so is anything with two dots.
    return nDigits > 0 && nDots <= 1 ? Tok::Real : Tok::Keyword;
  }

  const char* D;
  size_t N;
  bool FComplete;
  size_t P;
};

// Expects an Int token, whose text is digits only. Eighteen digits always fit in 64 bits, so the
// loop cannot overflow.
std::uint64_t intOf(const Lexer& L, const Token& T) {
  std::string_view t = L.Text(T);
  if (t.size() > 18) damaged("a number is too long");
  std::uint64_t v = 0;
  for (char c : t) v = v * 10 + std::uint64_t(c - '0');
  return v;
}

// A value of one of the few objects the joiner has to understand (trailer, catalog, page tree,
// pages).
struct Value {
  enum Kind { Null, Number, Name, String, Ref, Array, Dict, Other } K = Null;
  std::string Text;          // a name without its slash; a number or keyword as written
  std::uint64_t Num = 0;     // a reference's object number; an integer's value
  std::vector<Value> Items;  // an array's items; a dictionary's keys and values in turn

  // Walks the key and value pairs of a dictionary; the first match wins and a missing key gives
  // null. The pointer leads into Items, so it lasts only as long as this value does.
  const Value* Get(std::string_view Key) const {
    for (size_t i = 0; i + 1 < Items.size(); i += 2)
      if (Items[i].Text == Key) return &Items[i + 1];
    return nullptr;
  }
};

// Builds Values by recursive descent over a Lexer it refers to but does not own. Peeking moves
// that lexer ahead of what Take has handed out, so the lexer's position is meaningful only while
// nothing is held in FLook.
class Parser {
 public:
  explicit Parser(Lexer& L) : FL(L) {}

  Token Take() {
    if (FCount == 0) return FL.Next();
    Token t = FLook[0];
    FLook[0] = FLook[1];
    --FCount;
    return t;
  }
  const Token& Peek(int I) {
    while (FCount <= I) FLook[FCount++] = FL.Next();
    return FLook[I];
  }

  Value Parse(int Depth = 0) {
    // Bounds the recursion, so that nested brackets in a damaged part cannot exhaust the stack.
    if (Depth > 64) damaged("arrays or dictionaries are nested too deep");
    Token t = Take();
    Value v;
    switch (t.Kind) {
      case Tok::Int:
        v.Num = intOf(FL, t);
        v.Text = std::string(FL.Text(t));
        // Two tokens of lookahead tell a reference from plain integers. In [1 2 3 0 R] the 1 sees
        // "2 3" and the 2 sees "3 0", so both stay numbers, while the 3 sees "0 R" and becomes a
        // reference to object 3.
        if (Peek(0).Kind == Tok::Int && Peek(1).Kind == Tok::Keyword && FL.Text(Peek(1)) == "R") {
          Token gen = Take();
          Take();
          if (intOf(FL, gen) != 0) unsupported("a reference to an object of a later generation");
          v.K = Value::Ref;
          v.Text.clear();
        } else {
          v.K = Value::Number;
        }
        return v;
      case Tok::Real: v.K = Value::Number; v.Text = std::string(FL.Text(t)); return v;
      case Tok::Name: v.K = Value::Name; v.Text = std::string(FL.Text(t).substr(1)); return v;
      case Tok::String: v.K = Value::String; v.Text = std::string(FL.Text(t)); return v;
      case Tok::ArrOpen:
        v.K = Value::Array;
        while (Peek(0).Kind != Tok::ArrClose) v.Items.push_back(Parse(Depth + 1));
        Take();
        return v;
      case Tok::DictOpen:
        v.K = Value::Dict;
        while (Peek(0).Kind != Tok::DictClose) {
          Value key = Parse(Depth + 1);
          if (key.K != Value::Name) damaged("a dictionary key is not a name");
          v.Items.push_back(std::move(key));
          if (Peek(0).Kind == Tok::DictClose) damaged("a dictionary key has no value");
          v.Items.push_back(Parse(Depth + 1));
        }
        Take();
        return v;
      case Tok::Keyword:
        v.Text = std::string(FL.Text(t));
        if (v.Text == "null") return v;
        if (v.Text == "true" || v.Text == "false") {
          v.K = Value::Other;
          return v;
        }
        damaged("'" + v.Text + "' where a value belongs");
      case Tok::End: damaged("an object ends early");
      default: damaged("a closing bracket where a value belongs");
    }
  }

 private:
  Lexer& FL;
  Token FLook[2];
  int FCount = 0;
};

// "N G obj" at the start of an object's bytes; false when those bytes are cut short.
bool objectHeader(Lexer& L, std::uint64_t Number) {
  Token t[3];
  // With a complete lexer no token is More, so the function then either succeeds or throws. On
  // success L stands just past "obj", where rewriteBody or a Parser carries on.
  for (Token& x : t) {
    x = L.Next();
    if (x.Kind == Tok::More) return false;
  }
  if (t[0].Kind != Tok::Int || t[1].Kind != Tok::Int || t[2].Kind != Tok::Keyword || L.Text(t[2]) != "obj")
    damaged("object " + std::to_string(Number) + " is not where the cross-reference table says");
  // A wrong number here means the offset leads to another object, and copying it would attach the
  // wrong content to every reference.
  if (intOf(L, t[0]) != Number)
    damaged("object " + std::to_string(intOf(L, t[0])) + " stands where object " + std::to_string(Number) +
            " should be");
  if (intOf(L, t[1]) != 0) unsupported("an object of a later generation");
  return true;
}

// The default Kind is More, so returning {} asks for the whole object. After counts from the
// object's first byte and is set for the other two kinds only.
struct Rewritten {
  enum How { Endobj, Stream, More } Kind = More;
  size_t After = 0;  // past "endobj", or the first byte of the stream's data
};

// Copies an object's body from L's position into Out with every reference "N G R" replaced by
// Map(N, G): up to and with "endobj", or up to the first byte of its stream.
template <class MapFn>
Rewritten rewriteBody(Lexer& L, std::string& Out, MapFn&& Map) {
  const char* d = L.Data();
  // Marks the first source byte not yet in Out. Text between references is copied as it stands,
  // spacing and comments included, and Out is incomplete when the result is More.
  size_t copied = L.Pos();
  Token prev[2];
  // A stack of open brackets, one letter each, so that a ']' cannot close a "<<".
  std::string brackets;
  for (;;) {
    Token t = L.Next();
    switch (t.Kind) {
      case Tok::More: return {};
      case Tok::End: damaged("an object has no end");
      case Tok::DictOpen: brackets += 'd'; break;
      case Tok::ArrOpen: brackets += 'a'; break;
      case Tok::DictClose:
      case Tok::ArrClose:
        if (brackets.empty() || brackets.back() != (t.Kind == Tok::DictClose ? 'd' : 'a'))
          damaged("brackets do not pair up");
        brackets.pop_back();
        break;
      case Tok::Keyword: {
        std::string_view k = L.Text(t);
        // The two tokens before R are the object number and generation. For "/Parent 7 0 R" the
        // text up to the 7 is copied, Map's answer replaces "7 0 R", and copying resumes after the
        // R. Strings are single tokens, so an R inside one is left alone.
        if (k == "R") {
          if (prev[0].Kind != Tok::Int || prev[1].Kind != Tok::Int) damaged("a reference without its object number");
          Out.append(d + copied, prev[0].Start - copied);
          Out += Map(intOf(L, prev[0]), intOf(L, prev[1]));
          copied = t.Stop;
          // Forgetting both numbers keeps a second R from using them again.
          prev[0] = prev[1] = Token{};
          continue;
        }
        if (k == "endobj" || k == "stream") {
          if (!brackets.empty()) damaged("brackets do not pair up");
          Out.append(d + copied, t.Stop - copied);
          if (k == "endobj") return {Rewritten::Endobj, t.Stop};
          size_t p = t.Stop;
          // The data begins after a line feed, with or without a carriage return before it. That
          // end of line is copied too, so After is exactly the first data byte.
          if (p < L.Size() && d[p] == '\r') ++p;
          if (p >= L.Size()) {
            if (!L.Complete()) return {};
            damaged("a stream has no data");
          }
          if (d[p] != '\n') damaged("a stream's data does not start on a line of its own");
          ++p;
          Out.append(d + t.Stop, p - t.Stop);
          return {Rewritten::Stream, p};
        }
        if (k == "obj" || k == "endstream") damaged("an object is not closed");
        break;
      }
      default: break;
    }
    prev[0] = prev[1];
    prev[1] = t;
  }
}

// A cross-reference line: ten digits of offset, five of generation, the kind, two ending bytes.
void xrefLine(char* At, std::uint64_t Offset) {
  char line[24];
  // The format gives exactly 20 bytes as long as the offset has at most ten digits, which emit()
  // ensures through kMaxOffset. Offset 1234 becomes "0000001234 00000 n" and the two ending bytes.
  std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(Offset));
  std::memcpy(At, line, 20);
}

}  // namespace

// The state carried from part to part. Objects go out as soon as they are renumbered, while the
// cross-reference lines and the page list collect in scratch files until finish() can write them,
// so memory use does not grow with the number of pages.
struct TPdfJoiner::TImpl {
  TWriteFunc Write;
  std::string Buf;
  std::uint64_t OutPos = 0;  // bytes of the joined document so far, written or waiting in Buf
  TScratchFile Xref;         // 20 bytes per object, at 20 x its number
  TScratchFile Kids;         // "N 0 R" of every page, in order
  std::uint64_t KidsBytes = 0;
  // 1: the page tree, 2: the catalog, 3: the document information; the parts' objects follow.
  std::uint64_t Next = 4;
  std::uint64_t Pages = 0;
  // Zero until the first part has been accepted as a PDF; finish() uses this to tell that there
  // was none.
  char Version = 0;
  std::string Info;  // the first part's information dictionary, renumbered, up to "endobj"
  bool Failed = false, Finished = false;

  void flush() {
    if (Buf.empty()) return;
    if (!Write(reinterpret_cast<const unsigned char*>(Buf.data()), Buf.size()))
      throw EPdfJoin("The printed document could not be written");
    Buf.clear();
  }
  void emit(const char* D, size_t N) {
    // Checked before appending, so no object can start at an offset too wide for its
    // cross-reference line.
    if (OutPos + N > kMaxOffset) unsupported("the document would be larger than 10 GB");
    Buf.append(D, N);
    // Counts bytes still waiting in Buf as well, so OutPos is the true offset of the next byte
    // whether or not a flush has happened.
    OutPos += N;
    if (Buf.size() >= kChunk) flush();
  }
  void emit(const std::string& S) { emit(S.data(), S.size()); }

  // Copies Size bytes of a scratch file from Pos to the output.
  void copyOut(const TScratchFile& F, std::uint64_t Pos, std::uint64_t Size, std::string& Scratch) {
    Scratch.resize(kChunk);
    while (Size > 0) {
      size_t n = size_t(std::min<std::uint64_t>(Size, kChunk));
      if (F.ReadAt(Pos, Scratch.data(), n) != n) damaged("it ends early");
      emit(Scratch.data(), n);
      Pos += n;
      Size -= n;
    }
  }

  void addPart(const TScratchFile& File, std::uint64_t Start, std::uint64_t End);
  void finish();
};

// Reads the part's table, catalog and page tree, gives its objects new numbers, then copies them.
// The part is the range from Start up to but not including End, and the offsets inside it count
// from Start. Objects are emitted along the way, so a failure can leave half a part in the output;
// step() therefore refuses any further work.
void TPdfJoiner::TImpl::addPart(const TScratchFile& File, std::uint64_t Start, std::uint64_t End) {
  if (End < Start + 32) damaged("it is too short to be a PDF document");
  const std::uint64_t size = End - Start;
  auto read = [&](std::uint64_t At, std::uint64_t N) {
    std::string s(size_t(N), '\0');
    if (File.ReadAt(Start + At, s.data(), s.size()) != s.size()) damaged("it ends early");
    return s;
  };

  std::string head = read(0, std::min<std::uint64_t>(size, 64));
  if (head.compare(0, 7, "%PDF-1.") != 0 || !isDigit(static_cast<unsigned char>(head[7])))
    damaged("it does not start as a PDF document");
  const size_t headerEnd = head.find_first_of("\r\n");
  if (headerEnd == std::string::npos) damaged("it does not start as a PDF document");
  if (Version == 0) {
    Version = head[7];
    // The second line says the file holds bytes beyond ASCII, as every PDF writer does.
    emit(std::string("%PDF-1.") + Version + "\n%\xb5\xed\xae\xfb\n");
  } else if (head[7] > Version) {
    unsupported("a later part needs a newer PDF version than the first");
  }

  // The table's place, from the last lines.
  const std::uint64_t tailSize = std::min<std::uint64_t>(size, 1024);
  const std::string tail = read(size - tailSize, tailSize);
  // The last occurrence counts, and the nine bytes of the word itself are skipped to reach the
  // number.
  const size_t sx = tail.rfind("startxref");
  if (sx == std::string::npos || tail.find("%%EOF", sx) == std::string::npos)
    damaged("it has no cross-reference table at its end (is it cut short?)");
  std::uint64_t xrefAt;
  {
    Lexer l(tail, true, sx + 9);
    Token t = l.Next();
    if (t.Kind != Tok::Int) damaged("the place of the cross-reference table is not a number");
    xrefAt = intOf(l, t);
  }
  // Also keeps the subtraction below from wrapping and leaves more than 16 bytes for the table and
  // trailer.
  if (xrefAt < headerEnd || xrefAt >= size - 16) damaged("the cross-reference table is not where the file says");

  // The table and the trailer.
  const std::string xr = read(xrefAt, size - xrefAt);
  Lexer l(xr, true);
  Parser p(l);
  {
    Token t = p.Take();
    // A number here would be the start of "N G obj": the table is then held in a stream object,
    // not as text.
    if (t.Kind == Tok::Int) unsupported("a cross-reference stream");
    if (t.Kind != Tok::Keyword || l.Text(t) != "xref") damaged("the cross-reference table is not where the file says");
  }
  struct Entry {
    std::uint64_t Num, Offset;
  };
  std::vector<Entry> entries;
  std::uint64_t tableLines = 0;
  // Each round takes one section: a first number, a count, and that many lines of 20 bytes. The
  // lines are read by position, not as tokens.
  for (;;) {
    Token t = p.Take();
    if (t.Kind == Tok::Keyword && l.Text(t) == "trailer") break;
    Token c = p.Take();
    if (t.Kind != Tok::Int || c.Kind != Tok::Int) damaged("the cross-reference table is garbled");
    const std::uint64_t first = intOf(l, t), count = intOf(l, c);
    size_t at = c.Stop;
    while (at < xr.size() && isWs(static_cast<unsigned char>(xr[at]))) ++at;
    // Dividing the space left, rather than multiplying count, avoids overflow and guarantees that
    // every line read below lies inside xr.
    if (count > (xr.size() - at) / 20) damaged("the cross-reference table is cut short");
    tableLines += count;
    for (std::uint64_t i = 0; i < count; ++i, at += 20) {
      const char* e = xr.data() + at;
      // Bytes 0 to 9 are the offset, 11 to 15 the generation and 17 the kind: 'n' for an object in
      // use, 'f' for a free number.
      bool ok = e[10] == ' ' && e[16] == ' ' && (e[17] == 'n' || e[17] == 'f') &&
                isWs(static_cast<unsigned char>(e[18])) && isWs(static_cast<unsigned char>(e[19]));
      std::uint64_t offset = 0, gen = 0;
      for (int k = 0; k < 10; ++k) {
        ok = ok && isDigit(static_cast<unsigned char>(e[k]));
        offset = offset * 10 + std::uint64_t(e[k] - '0');
      }
      for (int k = 11; k < 16; ++k) {
        ok = ok && isDigit(static_cast<unsigned char>(e[k]));
        gen = gen * 10 + std::uint64_t(e[k] - '0');
      }
      if (!ok) damaged("the cross-reference table is garbled");
      if (e[17] == 'f') continue;
      if (gen != 0) unsupported("an object of a later generation");
      // An object that was never written is listed at offset 0: it stands for nothing.
      if (offset == 0) continue;
      if (offset < headerEnd || offset >= xrefAt) damaged("an object lies outside the file");
      entries.push_back(Entry{first + i, offset});
    }
    Lexer rest(xr, true, at);
    // The parser refers to l, so assigning to it moves the parser past the lines just read. This
    // works because the loop calls only Take, which leaves no peeked token behind.
    l = rest;
  }
  Value trailer = p.Parse();
  if (trailer.K != Value::Dict) damaged("the trailer is not a dictionary");
  for (size_t i = 0; i < trailer.Items.size(); i += 2) {
    const std::string& k = trailer.Items[i].Text;
    // Other keys could change what the table means, as /Prev does by pointing to an older table
    // and /Encrypt by encoding the contents, so they are refused and not ignored.
    if (k != "Size" && k != "Root" && k != "Info" && k != "ID") unsupported("a trailer with /" + k);
  }
  const Value* sizeV = trailer.Get("Size");
  const Value* rootV = trailer.Get("Root");
  const Value* infoV = trailer.Get("Info");
  if (!sizeV || sizeV->K != Value::Number || !rootV || rootV->K != Value::Ref || (infoV && infoV->K != Value::Ref))
    damaged("the trailer lacks /Size or /Root");
  const std::uint64_t count = sizeV->Num;
  // The table lists every number below /Size: a larger /Size is garbage.
  if (count > tableLines) damaged("/Size is larger than the cross-reference table");

  // Zero marks a number without an object; entries at offset 0 were skipped above, so it cannot be
  // a real place. The check against tableLines keeps these vectors in proportion to the file.
  std::vector<std::uint64_t> offsets(size_t(count), 0);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> order;  // offset, number
  for (const Entry& e : entries) {
    if (e.Num >= count) damaged("the cross-reference table lists objects past /Size");
    if (offsets[size_t(e.Num)] != 0) damaged("the cross-reference table lists an object twice");
    offsets[size_t(e.Num)] = e.Offset;
    order.emplace_back(e.Offset, e.Num);
  }
  std::sort(order.begin(), order.end());
  // Sorted by offset, each object ends where the next one starts and the last ends at the table.
  // With objects 1, 2 and 3 at 15, 200 and 90 and the table at 400, the ends are 90, 400 and 200.
  std::vector<std::uint64_t> ends(size_t(count), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    if (i + 1 < order.size() && order[i + 1].first == order[i].first) damaged("two objects at one place");
    ends[size_t(order[i].second)] = i + 1 < order.size() ? order[i + 1].first : xrefAt;
  }

  // Must hold before a number is used as an index, since references in the part can name anything.
  auto present = [&](std::uint64_t Num) { return Num < count && offsets[size_t(Num)] != 0; };
  auto readWhole = [&](std::uint64_t Num) {
    const std::uint64_t len = ends[size_t(Num)] - offsets[size_t(Num)];
    if (len > kMaxPlainObject) unsupported("object " + std::to_string(Num) + " is too large to be part of a page tree");
    return read(offsets[size_t(Num)], len);
  };
  // For small objects held whole. The result of objectHeader can be ignored because a complete
  // lexer never asks for more, and a stream is refused since "endobj" must follow the value
  // directly.
  auto parseObject = [&](std::uint64_t Num, const std::string& Bytes) {
    Lexer ol(Bytes, true);
    objectHeader(ol, Num);
    Parser op(ol);
    Value v = op.Parse();
    Token t = op.Take();
    if (t.Kind != Tok::Keyword || ol.Text(t) != "endobj") damaged("object " + std::to_string(Num) + " is not closed");
    return v;
  };
  auto nameOf = [](const Value& D, std::string_view Key) {
    const Value* v = D.Get(Key);
    return v && v->K == Value::Name ? v->Text : std::string();
  };

  // The catalog and the page tree, which the joined document has one of.
  const std::uint64_t root = rootV->Num;
  if (!present(root)) damaged("the catalog is missing");
  Value catalog = parseObject(root, readWhole(root));
  if (catalog.K != Value::Dict || nameOf(catalog, "Type") != "Catalog") damaged("the catalog is not a catalog");
  for (size_t i = 0; i < catalog.Items.size(); i += 2) {
    const std::string& k = catalog.Items[i].Text;
    // The part's catalog is not copied, so any further entry would be lost without notice.
    if (k != "Type" && k != "Pages") unsupported("a catalog with /" + k);
  }
  const Value* pagesV = catalog.Get("Pages");
  if (!pagesV || pagesV->K != Value::Ref || !present(pagesV->Num)) damaged("the catalog has no page tree");
  const std::uint64_t pagesRoot = pagesV->Num;
  if (pagesRoot == root) damaged("the catalog is its own page tree");
  Value tree = parseObject(pagesRoot, readWhole(pagesRoot));
  if (tree.K != Value::Dict || nameOf(tree, "Type") != "Pages") damaged("the page tree is not a page tree");
  for (size_t i = 0; i < tree.Items.size(); i += 2) {
    const std::string& k = tree.Items[i].Text;
    // Pages can inherit entries such as /Resources or /MediaBox from here. The part's tree is
    // replaced by the joined one, so such entries would vanish from the pages.
    if (k != "Type" && k != "Kids" && k != "Count") unsupported("a page tree with /" + k);
  }
  const Value* kidsV = tree.Get("Kids");
  const Value* countV = tree.Get("Count");
  if (!kidsV || kidsV->K != Value::Array || !countV || countV->K != Value::Number ||
      countV->Num != kidsV->Items.size())
    damaged("the page tree's /Kids and /Count do not agree");
  // Zero stands for no information, also when the trailer names an object that does not exist.
  const std::uint64_t info = infoV && present(infoV->Num) ? infoV->Num : 0;
  if (info == root || info == pagesRoot) damaged("the document information is the catalog or the page tree");

  // One numbering for all parts: the page tree, catalog and information of every part are the
  // joined document's own.
  std::vector<std::uint64_t> global(size_t(count), 0);
  std::vector<char> isKid(size_t(count), 0);
  // This entry also moves the pages: their /Parent reference is rewritten like any other and so
  // points to the joined tree.
  global[size_t(pagesRoot)] = 1;
  global[size_t(root)] = 2;
  if (info) global[size_t(info)] = 3;
  // Numbers from base on belong to this part's copied objects; anything lower is one of the three
  // shared objects and is skipped when copying.
  const std::uint64_t base = Next;
  for (std::uint64_t n = 1; n < count; ++n)
    if (present(n) && !global[size_t(n)]) global[size_t(n)] = Next++;
  std::string kids;
  for (const Value& k : kidsV->Items) {
    // The comparison with base keeps the catalog, the tree or the information from being listed as
    // a page.
    if (k.K != Value::Ref || !present(k.Num) || global[size_t(k.Num)] < base) damaged("the page tree lists a missing page");
    if (isKid[size_t(k.Num)]) damaged("the page tree lists a page twice");
    isKid[size_t(k.Num)] = 1;
    kids += std::to_string(global[size_t(k.Num)]) + " 0 R\n";
  }
  auto map = [&](std::uint64_t Num, std::uint64_t Gen) {
    // A reference to nothing is null, as a reader takes it.
    if (Gen != 0 || !present(Num)) return std::string("null");
    return std::to_string(global[size_t(Num)]) + " 0 R";
  };

  // Information is taken only while no page has been added; later it is dropped, though references
  // to it still lead to object 3. It is rewritten now because the number map exists only during
  // this call, and the text begins after "obj", which finish() supplies.
  if (Pages == 0) {
    Info = "\n<< >>\nendobj";
    if (info) {
      std::string bytes = readWhole(info);
      Lexer il(bytes, true);
      objectHeader(il, info);
      std::string out;
      Rewritten r = rewriteBody(il, out, map);
      if (r.Kind != Rewritten::Endobj) damaged("the document information is not a dictionary");
      Info = out;
    }
  }

  // Every other object in the order of the file.
  std::string lines(size_t(Next - base) * 20, ' ');
  std::string buf;
  for (const auto& [offset, num] : order) {
    const std::uint64_t g = global[size_t(num)];
    if (g < base) continue;
    const std::uint64_t len = ends[size_t(num)] - offset;
    // Pages are read whole because they are parsed. Of other objects only the head is read, which
    // usually covers the dictionary and keeps large streams out of memory.
    std::string bytes = isKid[size_t(num)] ? readWhole(num) : read(offset, std::min<std::uint64_t>(len, 64 * 1024));
    if (isKid[size_t(num)]) {
      Value page = parseObject(num, bytes);
      const Value* parent = page.Get("Parent");
      if (page.K != Value::Dict || nameOf(page, "Type") != "Page")
        unsupported("a page tree of more than one level");
      // Together with the /Type check this makes sure that the tree is flat, as the joined one
      // will be.
      if (!parent || parent->K != Value::Ref || parent->Num != pagesRoot) damaged("a page names another parent");
    }
    std::string out;
    Rewritten r;
    // At most two passes: if the head held too little, the whole object is read and the rewriting
    // starts over with a fresh out. A header that is cut short leaves r at its default, More, and
    // takes the same path.
    for (;;) {
      Lexer ol(bytes, bytes.size() == len);
      out = std::to_string(g) + " 0 obj";
      if (objectHeader(ol, num)) r = rewriteBody(ol, out, map);
      if (r.Kind != Rewritten::More) break;
      if (bytes.size() == len) damaged("object " + std::to_string(num) + " is cut short");
      if (len > kMaxPlainObject) unsupported("object " + std::to_string(num) + " is too large a dictionary");
      bytes = read(offset, len);
    }
    // Must come before the object is emitted, while OutPos is still the place of its first byte.
    xrefLine(lines.data() + (g - base) * 20, OutPos);
    if (r.Kind == Rewritten::Endobj) {
      // Only the line end may follow; the table would not cover anything more.
      if (len - r.After > 16) damaged("there are bytes between objects");
      std::string rest = bytes.size() == len ? bytes.substr(r.After) : read(offset + r.After, len - r.After);
      for (char c : rest)
        if (!isWs(static_cast<unsigned char>(c))) damaged("there are bytes between objects");
      out += '\n';
      emit(out);
      continue;
    }
    // A stream: its data and its end as they are, once its end is seen to be there.
    const std::uint64_t tailN = std::min<std::uint64_t>(len - r.After, 48);
    std::string end = read(offset + len - tailN, tailN);
    while (!end.empty() && isWs(static_cast<unsigned char>(end.back()))) end.pop_back();
    bool closed = end.size() >= 6 && end.compare(end.size() - 6, 6, "endobj") == 0;
    if (closed) {
      end.resize(end.size() - 6);
      while (!end.empty() && isWs(static_cast<unsigned char>(end.back()))) end.pop_back();
      closed = end.size() >= 9 && end.compare(end.size() - 9, 9, "endstream") == 0;
    }
    if (!closed) damaged("stream " + std::to_string(num) + " is not closed");
    emit(out);
    // Data bytes already in memory go out first, the rest straight from the file. With len 200000,
    // 65536 bytes read and After 120, 65416 bytes are emitted and 134464 copied.
    const std::uint64_t held = std::min<std::uint64_t>(bytes.size(), len) - r.After;
    emit(bytes.data() + r.After, size_t(held));
    copyOut(File, Start + offset + r.After + held, len - r.After - held, buf);
  }

  // Line n sits at byte 20 * n of the scratch file, so a part with base 7 starts at 140 and the
  // parts' lines join without gaps.
  Xref.WriteAt(base * 20, lines.data(), lines.size());
  Kids.WriteAt(KidsBytes, kids.data(), kids.size());
  KidsBytes += kids.size();
  // Raised last, so a part that failed along the way adds nothing to the page count.
  Pages += kidsV->Items.size();
}

// Writes the three shared objects after all others, because the page list and count are complete
// only now. Their numbers were reserved from the start, so references to them already stand in the
// output.
void TPdfJoiner::TImpl::finish() {
  if (Version == 0) throw EPdfJoin("A PDF document needs at least one part");
  std::string lines(80, ' ');
  // Number 0 is never an object: the format wants it as the head of the free list, with generation
  // 65535.
  std::memcpy(lines.data(), "0000000000 65535 f \n", 20);
  std::string buf;
  xrefLine(lines.data() + 20, OutPos);
  emit("1 0 obj\n<< /Type /Pages\n   /Kids [\n");
  copyOut(Kids, 0, KidsBytes, buf);
  emit("]\n   /Count " + std::to_string(Pages) + "\n>>\nendobj\n");
  xrefLine(lines.data() + 40, OutPos);
  emit("2 0 obj\n<< /Type /Catalog\n   /Pages 1 0 R\n>>\nendobj\n");
  xrefLine(lines.data() + 60, OutPos);
  emit("3 0 obj" + Info + "\n");
  Xref.WriteAt(0, lines.data(), lines.size());
  // Taken before the word "xref" is emitted, since startxref has to give the place of that word.
  const std::uint64_t xrefAt = OutPos;
  emit("xref\n0 " + std::to_string(Next) + "\n");
  copyOut(Xref, 0, Next * 20, buf);
  emit("trailer\n<< /Size " + std::to_string(Next) + "\n   /Root 2 0 R\n   /Info 3 0 R\n>>\nstartxref\n" +
       std::to_string(xrefAt) + "\n%%EOF\n");
  // emit() writes only when a full chunk has gathered, so the last bytes are still waiting here.
  flush();
}

TPdfJoiner::TPdfJoiner(TWriteFunc Write) : FImpl(std::make_unique<TImpl>()) { FImpl->Write = std::move(Write); }

TPdfJoiner::~TPdfJoiner() = default;

namespace {
// Runs one step of a join: after a failure the joined document is given up for good.
template <class Fn>
void step(TPdfJoiner::TImpl& I, Fn&& F) {
  if (I.Failed) throw EPdfJoin("The PDF document was given up after an error");
  if (I.Finished) throw EPdfJoin("The PDF document is finished");
  try {
    F();
  } catch (const EPdfJoin&) {
    I.Failed = true;
    throw;
  } catch (const Exception& e) {
    // The scratch files: a full disk, a lost file.
    I.Failed = true;
    // Callers thus see failures of the scratch files as EPdfJoin too, with the original message
    // kept.
    throw EPdfJoin(e.Message());
  }
}
}  // namespace

void TPdfJoiner::AddPart(const TScratchFile& File, std::uint64_t Start, std::uint64_t End) {
  step(*FImpl, [&] { FImpl->addPart(File, Start, End); });
}

void TPdfJoiner::Finish() {
  step(*FImpl, [&] {
    FImpl->finish();
    // Reached only if finish() did not throw; from then on both AddPart and Finish are refused.
    FImpl->Finished = true;
  });
}

std::uint64_t TPdfJoiner::PageCount() const { return FImpl->Pages; }

}  // namespace vcl
