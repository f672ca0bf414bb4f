#include "platform/classes/FormFiles.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/classes/TypInfo.h"
#include "platform/system/CodePage.h"
#include "platform/system/FloatCodec.h"

namespace vcl {

namespace {

// Both readers call themselves once per nested object, list or collection, so this limit turns
// absurdly nested input into a parse error instead of a stack overflow. The depth passes from
// objects into their property values, so both kinds of nesting count together; depth 200 is still
// accepted and 201 fails.
constexpr int kMaxDepth = 200;
constexpr size_t kLineLength = 64;  // characters of a string piece and bytes of hex per line / 2
constexpr size_t kHexBytesPerLine = 32;

// Code points of UTF-8 bytes for the text form; a byte that does not begin a well-formed sequence
// stands for itself, so the text form keeps every byte of a malformed string.
std::vector<Cardinal> decodeUtf8(const AnsiString& s) {
  std::vector<Cardinal> out;
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    char32_t cp;
    // DecodeUtf8 moves p forward itself; the loop has no other step and would not end without
    // that.
    DecodeUtf8(p, end, cp);
    out.push_back(cp);
  }
  return out;
}

// Reads from the current position to the end, which is usually further than one form reaches.
// Callers must remember where they started and set the position again after parsing.
AnsiString readAll(TStream& s) {
  AnsiString buf;
  Byte chunk[65536];
  for (;;) {
    Longint n = s.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    buf.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(n));
  }
  return buf;
}

void writeAll(TStream& s, const AnsiString& data) {
  size_t off = 0;
  while (off < data.size()) {
    // Stream counts are Longint, so longer data goes out in pieces of at most 1 GiB, a size that
    // fits the type.
    auto n = static_cast<Longint>(std::min<size_t>(data.size() - off, 1u << 30));
    s.WriteBuffer(data.data() + off, n);
    off += static_cast<size_t>(n);
  }
}

// ---------------------------------------------------------------- binary reader

class BinaryReader {
 public:
  // Keeps a pointer into Data, not a copy, so the string must outlive the reader and stay
  // unchanged while it works.
  BinaryReader(const AnsiString& Data) : d_(reinterpret_cast<const Byte*>(Data.data())), n_(Data.size()) {}
  size_t Pos() const { return pos_; }

  TFormObject Root() {
    if (n_ - pos_ < 4 || std::memcmp(d_ + pos_, "TPF0", 4) != 0) fail("Invalid stream format: signature TPF0 expected");
    pos_ += 4;
    return object(0);
  }

 private:
  [[noreturn]] void failAt(size_t at, const AnsiString& what) { throw EReadError(what + " at offset " + IntToStr(static_cast<Int64>(at))); }
  [[noreturn]] void fail(const AnsiString& what) { failAt(pos_, what); }
  // pos_ never passes n_, so n_ - pos_ cannot wrap around. Comparing the remainder with k, rather
  // than pos_ + k with n_, also keeps a huge k from overflowing the sum.
  void need(size_t k) {
    if (n_ - pos_ < k) fail("Unexpected end of form data");
  }
  Byte peek() {
    need(1);
    return d_[pos_];
  }
  Byte byte() {
    need(1);
    return d_[pos_++];
  }
  // Little-endian, whatever the byte order of the host: the loop starts at the last byte and
  // shifts it up. The bytes 34 12 with k = 2 give $12, then $1234.
  std::uint64_t le(int k) {
    need(static_cast<size_t>(k));
    std::uint64_t v = 0;
    for (int i = k - 1; i >= 0; --i) v = (v << 8) | d_[pos_ + static_cast<size_t>(i)];
    pos_ += static_cast<size_t>(k);
    return v;
  }
  // The length is checked before the string is built, so a false length cannot cause a large
  // allocation. The offset in at is where the value began, which makes a better error position
  // than the middle of it.
  AnsiString bytes(size_t len, size_t at) {
    if (n_ - pos_ < len) failAt(at, "String of " + IntToStr(static_cast<Int64>(len)) + " bytes longer than the data");
    AnsiString s(reinterpret_cast<const char*>(d_ + pos_), len);
    pos_ += len;
    return s;
  }
  AnsiString shortString() {
    size_t at = pos_;
    Byte len = byte();
    return bytes(len, at);
  }

  TFormValue value(int depth) {
    if (depth > kMaxDepth) fail("Values nested too deeply");
    size_t at = pos_;
    TFormValue v;
    Byte tag = byte();
    // Refusing tags past vaDouble before the cast means the switch below needs no default case.
    if (tag > vaDouble) failAt(at, "Unknown value type " + IntToStr(tag));
    v.Type = static_cast<TValueType>(tag);
    switch (v.Type) {
      case vaNull:
      case vaFalse:
      case vaTrue:
      case vaNil:
        break;
      case vaList:
        while (peek() != vaNull) v.Items.push_back(value(depth + 1));
        // vaNull doubles as the end mark of a list, so the loop stops at it and it has to be
        // stepped over here. It cannot be read as a list element.
        ++pos_;
        break;
      case vaInt8:
        // The cast to a signed type of the same width restores the sign: the byte $FE comes from
        // le as 254 and becomes -2.
        v.Int = static_cast<std::int8_t>(le(1));
        break;
      case vaInt16:
        v.Int = static_cast<std::int16_t>(le(2));
        break;
      case vaInt32:
        v.Int = static_cast<std::int32_t>(le(4));
        break;
      case vaInt64:
      case vaCurrency:
        v.Int = static_cast<Int64>(le(8));
        break;
      case vaExtended:
        need(10);
        // The ten bytes are kept as they are, without a conversion to a host number, so a binary
        // read and write returns the same bits even where the host has no such type.
        std::memcpy(v.Ext.data(), d_ + pos_, 10);
        pos_ += 10;
        break;
      case vaSingle: {
        auto bits = static_cast<std::uint32_t>(le(4));
        float f;
        std::memcpy(&f, &bits, 4);
        v.Float = f;
        break;
      }
      case vaDouble:
      case vaDate: {
        std::uint64_t bits = le(8);
        std::memcpy(&v.Float, &bits, 8);
        break;
      }
      case vaString:
      case vaIdent:
        // Same layout as shortString, but an error names the offset of the type tag instead of the
        // length byte.
        v.Str = bytes(byte(), at);
        break;
      case vaLString:
      case vaUTF8String:
      case vaBinary:
        v.Str = bytes(static_cast<size_t>(le(4)), at);
        break;
      case vaWString: {
        auto count = static_cast<size_t>(le(4));
        // Halving what is left avoids an overflow from doubling count, and doing it before resize
        // keeps a false count from allocating memory. With 7 bytes left, 3 characters pass and 4
        // fail.
        if ((n_ - pos_) / 2 < count) failAt(at, "String of " + IntToStr(static_cast<Int64>(count)) + " characters longer than the data");
        v.Wide.resize(count);
        for (size_t i = 0; i < count; ++i) v.Wide[i] = static_cast<Word>(le(2));
        break;
      }
      case vaSet:
        // The names follow each other with no count in front; an empty name, which is a single
        // zero byte, closes the set.
        for (;;) {
          AnsiString name = shortString();
          if (name.empty()) break;
          v.Names.push_back(std::move(name));
        }
        break;
      case vaCollection:
        while (peek() != vaNull) {
          TFormCollectionItem item;
          // An item may start with its index, and only an integer tag announces one. The vaList
          // tag that must come next opens the item's properties, so looking at one byte is enough
          // to tell the two apart.
          Byte t = peek();
          if (t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64) {
            item.HasIndex = true;
            item.Index = value(depth + 1);
          }
          // byte() has already moved past the wrong tag, hence pos_ - 1 in the message.
          if (byte() != vaList) failAt(pos_ - 1, "Collection item expected");
          item.Props = properties(depth + 1);
          v.Collection.push_back(std::move(item));
        }
        ++pos_;
        break;
    }
    return v;
  }

  // Reads name and value pairs up to a zero byte. That zero stands where the next name would have
  // its length, so a property with an empty name cannot exist in this form.
  std::vector<TFormProperty> properties(int depth) {
    std::vector<TFormProperty> props;
    while (peek() != 0) {
      TFormProperty p;
      p.Name = shortString();
      p.Value = value(depth);
      props.push_back(std::move(p));
    }
    ++pos_;
    return props;
  }

  TFormObject object(int depth) {
    if (depth > kMaxDepth) fail("Objects nested too deeply");
    TFormObject o;
    Byte b = peek();
    // A first byte from $F0 to $FF is a flags prefix and not the length of the class name: $F1
    // means Flags = 1. Without a prefix the byte stays unread and shortString takes it as the
    // length.
    if ((b & 0xF0) == 0xF0) {
      ++pos_;
      o.Flags = b & 0x0F;
      if (o.Flags & ffChildPos) {
        size_t at = pos_;
        o.Position = value(depth);
        if (!o.Position.IsInteger()) failAt(at, "Invalid child position");
      }
    }
    // A zero here would be an empty class name. Inside a parent the same zero closes the list of
    // children, so the loop below tests for it before each recursive call.
    if (peek() == 0) fail("Class name expected");
    o.ClassName = shortString();
    o.Name = shortString();
    o.Props = properties(depth);
    while (peek() != 0) o.Children.push_back(object(depth + 1));
    ++pos_;
    return o;
  }

  const Byte* d_;
  size_t n_;
  size_t pos_ = 0;
};

// ---------------------------------------------------------------- binary writer

class BinaryWriter {
 public:
  AnsiString Out;

  // Writes the layout that BinaryReader::object expects: optional prefix and position, class name,
  // name, properties with their closing zero, then the children with theirs. The order is the
  // format, since nothing in the stream labels these parts.
  void Object(const TFormObject& o) {
    // A class name of 240 characters or more starts with a length byte that reads as the flags
    // prefix; an explicit prefix (even with no flags) keeps it a name.
    if (o.Flags || o.ClassName.size() >= 0xF0) {
      Out += static_cast<char>(0xF0 | (o.Flags & 0x0F));
      // The flag promises the reader a position value, so one has to follow; 0 stands in when the
      // tree holds no integer.
      if (o.Flags & ffChildPos) Value(o.Position.IsInteger() ? o.Position : TFormValue::Integer64(0));
    }
    shortString(o.ClassName);
    shortString(o.Name);
    props(o.Props);
    for (const auto& c : o.Children) Object(c);
    Out += '\0';
  }

  void Value(const TFormValue& v) {
    Out += static_cast<char>(v.Type);
    switch (v.Type) {
      case vaNull:
      case vaFalse:
      case vaTrue:
      case vaNil:
        break;
      case vaList:
        for (const auto& i : v.Items) Value(i);
        Out += '\0';
        break;
      case vaInt8:
        // Only the low byte is kept, which is the two's complement form the reader extends again:
        // -2 is written as $FE.
        le(static_cast<std::uint64_t>(v.Int), 1);
        break;
      case vaInt16:
        le(static_cast<std::uint64_t>(v.Int), 2);
        break;
      case vaInt32:
        le(static_cast<std::uint64_t>(v.Int), 4);
        break;
      case vaInt64:
      case vaCurrency:
        le(static_cast<std::uint64_t>(v.Int), 8);
        break;
      case vaExtended:
        Out.append(reinterpret_cast<const char*>(v.Ext.data()), 10);
        break;
      case vaSingle: {
        auto f = static_cast<float>(v.Float);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        le(bits, 4);
        break;
      }
      case vaDouble:
      case vaDate: {
        std::uint64_t bits;
        std::memcpy(&bits, &v.Float, 8);
        le(bits, 8);
        break;
      }
      case vaString:
      case vaIdent:
        shortString(v.Str);
        break;
      case vaLString:
      case vaUTF8String:
      case vaBinary:
        le(v.Str.size(), 4);
        Out += v.Str;
        break;
      case vaWString:
        le(v.Wide.size(), 4);
        for (Word w : v.Wide) le(w, 2);
        break;
      case vaSet:
        for (const auto& n : v.Names) shortString(n);
        Out += '\0';
        break;
      case vaCollection:
        for (const auto& item : v.Collection) {
          if (item.HasIndex) Value(item.Index);
          Out += static_cast<char>(vaList);
          props(item.Props);
        }
        Out += '\0';
        break;
    }
  }

 private:
  void le(std::uint64_t v, int k) {
    for (int i = 0; i < k; ++i) Out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void shortString(const AnsiString& s) {
    // The length has to fit in one byte. Raising here is better than truncating, because a wrong
    // length would shift everything after it.
    if (s.size() > 255) throw EWriteError("Name longer than 255 characters: " + s.substr(0, 32) + "...");
    Out += static_cast<char>(s.size());
    Out += s;
  }
  void props(const std::vector<TFormProperty>& ps) {
    for (const auto& p : ps) {
      // An empty name would be written as a zero byte, which the reader takes as the end of the
      // properties.
      if (p.Name.empty()) throw EWriteError("Property without a name");
      shortString(p.Name);
      Value(p.Value);
    }
    Out += '\0';
  }
};

// ---------------------------------------------------------------- text writer

AnsiString exactCurrencyText(Int64 scaled) {
  bool neg = scaled < 0;
  // Negating as unsigned gives the right magnitude even for the smallest Int64, whose positive
  // counterpart does not fit in the signed type.
  std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  AnsiString s = std::to_string(u / 10000);
  auto frac = static_cast<unsigned>(u % 10000);
  if (frac) {
    char buf[8];
    // The four-digit padding keeps leading zeros of the fraction: 10050 splits into 1 and 50,
    // gives "0050", loses its trailing zero and ends as "1.005". Plain "50" would have read back
    // as 1.5.
    std::snprintf(buf, sizeof buf, "%04u", frac);
    AnsiString f = buf;
    while (f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return (neg ? "-" : "") + s;
}

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Names the text form can carry: identifiers, with dots where Dotted, and for property names none
// of the words that open or close objects.
bool validName(const AnsiString& s, bool Dotted, bool Property) {
  if (s.empty() || !isIdentStart(s[0]) || s.back() == '.') return false;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    // A dot fails when dots are not allowed or when it follows another dot; other characters must
    // be letters, digits or underscores. "Font.Name" passes with Dotted set, "Font..Name" does
    // not.
    if (c == '.' ? !Dotted || s[i - 1] == '.' : !(isIdentStart(c) || isDigit(c))) return false;
  }
  // The text reader tests for these words before it looks for a property, so a property called
  // "End" would close its object. The comparison covers the whole name, so "End.X" is still valid.
  if (Property)
    for (const char* w : {"object", "inherited", "inline", "end"})
      if (SameText(s, w)) return false;
  return true;
}

void checkName(const AnsiString& s, bool Dotted, bool Property) {
  if (!validName(s, Dotted, Property)) throw EWriteError("Invalid identifier '" + s + "' for the text form");
}

// Character codes of the text form are 16-bit: a code point past U+FFFF becomes its surrogate pair.
std::vector<Cardinal> utf16Units(const std::vector<Cardinal>& cps) {
  std::vector<Cardinal> out;
  out.reserve(cps.size());
  for (Cardinal c : cps) {
    if (c > 0xFFFF) {
      // For example U+1F600 less $10000 is $F600; the upper bits give $D83D and the lower ten give
      // $DE00.
      out.push_back(0xD800 + ((c - 0x10000) >> 10));
      out.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

class TextWriter {
 public:
  AnsiString Out;

  void Object(const TFormObject& o, size_t indent) {
    checkName(o.ClassName, false, false);
    if (!o.Name.empty()) checkName(o.Name, false, false);
    Out += AnsiString(indent, ' ');
    // The text has room for a single opening word, so ffInline wins when ffInherited is set as
    // well.
    Out += (o.Flags & ffInline) ? "inline " : (o.Flags & ffInherited) ? "inherited " : "object ";
    if (!o.Name.empty()) Out += o.Name + ": ";
    Out += o.ClassName;
    if (o.Flags & ffChildPos) Out += " [" + IntToStr(o.Position.Int) + "]";
    Out += "\r\n";
    // Properties go out before the children because the text reader rejects a property that
    // follows a nested object.
    props(o.Props, indent + 2);
    for (const auto& c : o.Children) Object(c, indent + 2);
    Out += AnsiString(indent, ' ') + "end\r\n";
  }

 private:
  void props(const std::vector<TFormProperty>& ps, size_t indent) {
    for (const auto& p : ps) {
      checkName(p.Name, true, true);
      Out += AnsiString(indent, ' ') + p.Name + " = ";
      value(p.Value, indent);
      Out += "\r\n";
    }
  }

  void newline(size_t indent) { Out += "\r\n" + AnsiString(indent, ' '); }

  // Pieces of at most kLineLength characters joined by " +" on continuation lines; a string that
  // needs more than one piece starts on a line of its own, and an apostrophe is #39, as the
  // classic designer writes them, so that a form saved again differs from its file only where
  // something was changed.
  void codes(const std::vector<Cardinal>& cs, bool ansi, size_t indent) {
    if (cs.empty()) {
      Out += "''";
      return;
    }
    if (cs.size() > kLineLength) newline(indent + 2);
    for (size_t start = 0; start < cs.size(); start += kLineLength) {
      if (start) {
        Out += " +";
        newline(indent + 2);
      }
      bool quoted = false;
      for (size_t i = start; i < std::min(cs.size(), start + kLineLength); ++i) {
        Cardinal c = cs[i];
        bool plain = c >= 32 && c != '\'' && (ansi ? c != 127 : c < 127);
        if (plain) {
          if (!quoted) Out += '\'', quoted = true;
          Out += static_cast<char>(c);
        } else {
          if (quoted) Out += '\'', quoted = false;
          Out += "#" + IntToStr(c);
        }
      }
      if (quoted) Out += '\'';
    }
  }

  void value(const TFormValue& v, size_t indent) {
    switch (v.Type) {
      case vaNull:
        Out += "Null";
        break;
      case vaNil:
        Out += "nil";
        break;
      case vaFalse:
        Out += "False";
        break;
      case vaTrue:
        Out += "True";
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        Out += IntToStr(v.Int);
        break;
      case vaExtended:
        Out += FloatToExactText(BytesToExtended(v.Ext), ftExtended);
        break;
      case vaDouble:
        Out += FloatToExactText(v.Float, ftDouble);
        break;
      case vaSingle:
        // The letters s, d and c record the type, which the digits alone cannot show. A number
        // with a fraction or exponent but no letter reads back as vaExtended, so a vaDouble
        // changes its type on the way through text.
        Out += FloatToExactText(v.Float, ftSingle) + "s";
        break;
      case vaDate:
        Out += FloatToExactText(v.Float, ftDouble) + "d";
        break;
      case vaCurrency:
        Out += exactCurrencyText(v.Int) + "c";
        break;
      case vaIdent:
        checkName(v.Str, true, false);
        Out += v.Str;
        break;
      case vaString:
      case vaLString: {
        std::vector<Cardinal> cs(v.Str.begin(), v.Str.end());
        // Where char is signed, byte $E9 arrives as $FFFFFFE9; the mask brings it back to $E9 so
        // that codes sees a value from 0 to 255.
        for (auto& c : cs) c &= 0xFF;
        codes(cs, true, indent);
        break;
      }
      case vaWString:
        codes(std::vector<Cardinal>(v.Wide.begin(), v.Wide.end()), false, indent);
        break;
      case vaUTF8String:
        codes(utf16Units(decodeUtf8(v.Str)), false, indent);
        break;
      case vaBinary: {
        Out += '{';
        static const char* hex = "0123456789ABCDEF";
        for (size_t i = 0; i < v.Str.size(); ++i) {
          // The break comes before byte 0 as well, so the hex starts on its own line and an empty
          // value is just {}.
          if (i % kHexBytesPerLine == 0) newline(indent + 2);
          auto b = static_cast<unsigned char>(v.Str[i]);
          Out += hex[b >> 4];
          Out += hex[b & 15];
        }
        Out += '}';
        break;
      }
      case vaSet:
        Out += '[';
        for (size_t i = 0; i < v.Names.size(); ++i) {
          checkName(v.Names[i], false, false);
          Out += (i ? ", " : "") + v.Names[i];
        }
        Out += ']';
        break;
      case vaList:
        Out += '(';
        for (const auto& item : v.Items) {
          // List elements have no separator except white space; the line break is what keeps two
          // numbers from running together.
          newline(indent + 2);
          value(item, indent + 2);
        }
        Out += ')';
        break;
      case vaCollection:
        Out += '<';
        for (const auto& item : v.Collection) {
          newline(indent + 2);
          Out += "item";
          if (item.HasIndex) Out += " [" + IntToStr(item.Index.Int) + "]";
          Out += "\r\n";
          props(item.Props, indent + 4);
          Out += AnsiString(indent + 2, ' ') + "end";
        }
        Out += '>';
        break;
    }
  }
};

// ---------------------------------------------------------------- text reader

bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Only valid for characters that isHex accepts. Setting bit $20 turns capitals into small letters,
// so 'B' becomes 'b' and gives 11.
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// The kind of token decides which fields of TextReader are meaningful: sym_ for symbols, text_ for
// identifiers, codes_ for strings, int_ for integers, and text_ with suffix_ for floats.
enum TToken { tkEOF, tkSymbol, tkIdent, tkString, tkInteger, tkFloat };

class TextReader {
 public:
  // Holds a reference to Text, which must outlive the reader. A UTF-8 byte order mark is skipped,
  // and the first token is read at once because every parsing method expects the current token to
  // be loaded already.
  explicit TextReader(const AnsiString& Text) : s_(Text) {
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    next();
  }
  size_t Pos() const { return tokStart_; }

  TFormObject Root() {
    TFormObject o = object(0);
    return o;
  }

 private:
  [[noreturn]] void failLine(Integer line, const AnsiString& what) { throw EParserError(what + " on line " + IntToStr(line)); }
  [[noreturn]] void fail(const AnsiString& what) { failLine(tokLine_, what); }

  AnsiString describe() const {
    switch (tok_) {
      case tkEOF:
        return "end of file";
      case tkSymbol:
        return "'" + AnsiString(1, sym_) + "'";
      case tkString:
        return "string";
      default:
        return "'" + text_ + "'";
    }
  }
  [[noreturn]] void expected(const AnsiString& what) { fail(what + " expected but " + describe() + " found"); }

  void skipBlanks() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      // Only the line feed counts, so a CR LF pair advances the line number once. The unsigned
      // cast below keeps bytes above 127 from looking negative and being skipped as blanks.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (static_cast<unsigned char>(c) <= ' ') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // Loads the next token and overwrites the previous one, so a caller that still needs text_ or
  // codes_ must copy it first.
  void next() {
    skipBlanks();
    tokStart_ = pos_;
    tokLine_ = line_;
    text_.clear();
    if (pos_ >= s_.size()) {
      tok_ = tkEOF;
      return;
    }
    char c = s_[pos_];
    if (isIdentStart(c)) {
      size_t b = pos_;
      while (pos_ < s_.size() && (isIdentStart(s_[pos_]) || isDigit(s_[pos_]) || s_[pos_] == '.')) ++pos_;
      text_ = s_.substr(b, pos_ - b);
      if (text_.size() > 255) fail("Identifier longer than 255 characters");
      // Dots belong to the identifier token, so "Font.Name" arrives as one piece and a misplaced
      // dot has to be caught here.
      if (text_.back() == '.' || text_.find("..") != AnsiString::npos) fail("Invalid identifier '" + text_ + "'");
      tok_ = tkIdent;
    } else if (c == '\'' || c == '#') {
      string();
    } else if (isDigit(c) || ((c == '-' || c == '+') && pos_ + 1 < s_.size() && (isDigit(s_[pos_ + 1]) || s_[pos_ + 1] == '$'))) {
      // A sign starts a number only when a digit or $ follows directly. Otherwise + falls through
      // to a symbol, which is how the pieces of a long string are joined.
      number();
    } else if (c == '$') {
      number();
    } else {
      tok_ = tkSymbol;
      sym_ = c;
      ++pos_;
    }
  }

  // Quoted parts and # codes that touch form one token: 'A'#9'B' gives the codes 65, 9, 66. A
  // blank between them ends the token.
  void string() {
    codes_.clear();
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\'') {
        ++pos_;
        for (;;) {
          // A quoted part may not cross a line break; longer strings continue with + on the next
          // line. Reporting here keeps a forgotten quote from swallowing the rest of the form.
          if (pos_ >= s_.size() || s_[pos_] == '\n' || s_[pos_] == '\r') failLine(line_, "Unterminated string");
          if (s_[pos_] == '\'') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
              codes_.push_back('\'');
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          codes_.push_back(static_cast<unsigned char>(s_[pos_++]));
        }
      } else if (c == '#') {
        ++pos_;
        Cardinal v = 0;
        size_t b = pos_;
        if (pos_ < s_.size() && s_[pos_] == '$') {
          ++pos_;
          b = pos_;
          while (pos_ < s_.size() && isHex(s_[pos_])) {
            v = v * 16 + static_cast<Cardinal>(hexValue(s_[pos_++]));
            // Testing after each digit keeps v small enough that it cannot overflow, and holds the
            // code to the 16 bits that a wide character has.
            if (v > 0xFFFF) fail("Character code out of range");
          }
        } else {
          while (pos_ < s_.size() && isDigit(s_[pos_])) {
            v = v * 10 + static_cast<Cardinal>(s_[pos_++] - '0');
            if (v > 0xFFFF) fail("Character code out of range");
          }
        }
        // b was moved past the $, so "#$" without digits fails just like a lone "#".
        if (pos_ == b) fail("Character code expected after '#'");
        codes_.push_back(v);
      } else {
        break;
      }
    }
    tok_ = tkString;
  }

  void number() {
    size_t b = pos_;
    bool neg = false;
    if (s_[pos_] == '-' || s_[pos_] == '+') neg = s_[pos_++] == '-';
    if (pos_ < s_.size() && s_[pos_] == '$') {
      ++pos_;
      std::uint64_t v = 0;
      size_t d = pos_;
      while (pos_ < s_.size() && isHex(s_[pos_])) {
        // If any of the top four bits is in use, one more digit would push them out. Sixteen
        // significant digits therefore still fit, and $FFFFFFFFFFFFFFFF becomes -1.
        if (v >> 60) fail("Integer out of range");
        v = v * 16 + static_cast<std::uint64_t>(hexValue(s_[pos_++]));
      }
      if (pos_ == d) fail("Hexadecimal digits expected");
      int_ = static_cast<Int64>(v);
      if (neg) int_ = static_cast<Int64>(0 - v);
      tok_ = tkInteger;
      text_ = s_.substr(b, pos_ - b);
      return;
    }
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    bool isFloat = false;
    // The dot counts only with a digit after it. For "1." it stays unread and the check for
    // leftover characters below rejects the number.
    if (pos_ < s_.size() && s_[pos_] == '.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1])) {
      isFloat = true;
      ++pos_;
      while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      size_t e = pos_ + 1;
      if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
      // An e without digits is not consumed either, so "1e" also ends at that check instead of
      // passing as 1.
      if (e < s_.size() && isDigit(s_[e])) {
        isFloat = true;
        pos_ = e;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
      }
    }
    text_ = s_.substr(b, pos_ - b);
    suffix_ = 0;
    // The type letter counts only when no further letter or digit follows it. It is left out of
    // text_ and makes the token a float even without a fraction: "3c" gives text_ "3" with suffix
    // c, while "3cm" is an invalid number.
    if (pos_ < s_.size() && (s_[pos_] == 's' || s_[pos_] == 'S' || s_[pos_] == 'c' || s_[pos_] == 'C' || s_[pos_] == 'd' || s_[pos_] == 'D') &&
        !(pos_ + 1 < s_.size() && (isIdentStart(s_[pos_ + 1]) || isDigit(s_[pos_ + 1])))) {
      suffix_ = static_cast<char>(s_[pos_++] | 0x20);
      isFloat = true;
    }
    if (pos_ < s_.size() && (isIdentStart(s_[pos_]) || s_[pos_] == '.')) fail("Invalid number '" + s_.substr(b, pos_ - b + 1) + "'");
    if (isFloat) {
      tok_ = tkFloat;
      return;
    }
    if (!TryStrToInt64(text_, int_)) fail("Integer out of range: " + text_);
    tok_ = tkInteger;
  }

  bool isSym(char c) const { return tok_ == tkSymbol && sym_ == c; }
  bool isIdent(const char* w) const { return tok_ == tkIdent && SameText(text_, w); }
  void expectSym(char c) {
    if (!isSym(c)) expected("'" + AnsiString(1, c) + "'");
    next();
  }
  AnsiString ident() {
    if (tok_ != tkIdent) expected("Identifier");
    // The copy has to come before next(), which clears text_.
    AnsiString t = text_;
    next();
    return t;
  }
  // A plain identifier (no dots): class and component names, set elements.
  AnsiString plainIdent() {
    if (tok_ == tkIdent && text_.find('.') != AnsiString::npos) fail("Invalid name '" + text_ + "'");
    return ident();
  }

  TFormValue integerValue() {
    TFormValue v = TFormValue::Integer64(int_);
    next();
    return v;
  }

  // Turns decimal text into an integer count of 1/10000 units straight from the digits, so no
  // binary rounding creeps in. Returns false when the result does not fit in Int64.
  static bool exactCurrency(const AnsiString& t, Int64& out) {
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    if (t.find_first_of("eE") != AnsiString::npos) {
      Extended e;
      // With an exponent the value goes through Extended. The bound keeps e * 10000 under 9.2e18,
      // just inside Int64, and the negated comparison also turns away NaN.
      if (!ExactTextToFloat(t, e) || !(std::fabs(e) < 9.2e14L)) return false;
      out = static_cast<Int64>(std::llround(e * 10000));
      return true;
    }
    // 128 bits leave room for four more digits after a whole part of up to 2^63, so the exact
    // range check can wait until the end.
    unsigned __int128 v = 0;
    for (; i < t.size() && isDigit(t[i]); ++i) {
      v = v * 10 + static_cast<unsigned>(t[i] - '0');
      if (v > (static_cast<unsigned __int128>(1) << 63)) return false;
    }
    int frac = 0;
    if (i < t.size() && t[i] == '.') {
      for (++i; i < t.size() && isDigit(t[i]); ++i) {
        // Four decimals are taken, the fifth only rounds and later ones are ignored: "1.23456"
        // builds 12345, then the 6 makes it 12346. The sign is applied afterwards, so negative
        // values round by magnitude.
        if (frac < 4) {
          v = v * 10 + static_cast<unsigned>(t[i] - '0');
          ++frac;
        } else if (frac == 4) {
          if (t[i] >= '5') v += 1;  // round half up on the fifth decimal
          ++frac;
        }
      }
    }
    // Fills up missing decimals: "1.5" arrives as 15 with frac = 1 and is multiplied three times
    // to 15000.
    for (int k = std::min(frac, 4); k < 4; ++k) v *= 10;
    // The negative side reaches one unit further than the positive, as in Int64 itself.
    if (v > (static_cast<unsigned __int128>(1) << 63) - (neg ? 0 : 1)) return false;
    out = neg ? static_cast<Int64>(0 - static_cast<std::uint64_t>(v)) : static_cast<Int64>(v);
    return true;
  }

  TFormValue floatValue() {
    TFormValue v;
    if (suffix_ == 'c') {
      v.Type = vaCurrency;
      if (!exactCurrency(text_, v.Int)) fail("Invalid currency value " + text_);
    } else {
      Extended e;
      if (!ExactTextToFloat(text_, e)) fail("Invalid floating point value " + text_);
      if (suffix_ == 's') {
        v.Type = vaSingle;
        v.Float = static_cast<float>(e);
      } else if (suffix_ == 'd') {
        v.Type = vaDate;
        v.Float = static_cast<double>(e);
      } else {
        v = TFormValue::ExtendedValue(e);
      }
    }
    next();
    return v;
  }

  TFormValue stringValue() {
    std::vector<Cardinal> all;
    for (;;) {
      // The codes are collected before next(), because the next string piece reuses codes_.
      all.insert(all.end(), codes_.begin(), codes_.end());
      next();
      if (!isSym('+')) break;
      next();
      if (tok_ != tkString) expected("String");
    }
    TFormValue v;
    bool wide = false;
    // One code above 255 makes the whole string wide: 'A'#8364 becomes a vaWString of 65 and 8364,
    // while 'A'#233 stays a byte string. The lexer has already limited codes to 16 bits, so they
    // fit the wide characters.
    for (Cardinal c : all) wide |= c > 255;
    if (wide) {
      v.Type = vaWString;
      v.Wide.assign(all.begin(), all.end());
    } else {
      AnsiString s;
      s.reserve(all.size());
      for (Cardinal c : all) s += static_cast<char>(c);
      v = TFormValue::String(s);
    }
    return v;
  }

  TFormValue value(int depth) {
    if (depth > kMaxDepth) fail("Values nested too deeply");
    // Taken before any token is consumed, so a value that spans many lines is reported at the line
    // where it begins.
    Integer line = tokLine_;
    TFormValue v;
    switch (tok_) {
      case tkInteger:
        v = integerValue();
        break;
      case tkFloat:
        v = floatValue();
        break;
      case tkString:
        v = stringValue();
        break;
      case tkIdent:
        if (isIdent("False"))
          v = TFormValue::Of(vaFalse);
        else if (isIdent("True"))
          v = TFormValue::Of(vaTrue);
        else if (isIdent("nil"))
          v = TFormValue::Of(vaNil);
        else if (isIdent("Null"))
          v = TFormValue::Of(vaNull);
        else
          v = TFormValue::Ident(text_);
        next();
        break;
      case tkSymbol:
        switch (sym_) {
          case '[':
            v.Type = vaSet;
            next();
            // The empty set is handled apart because the loop demands a name first. For the same
            // reason a comma right before the closing bracket is an error.
            if (!isSym(']')) {
              for (;;) {
                v.Names.push_back(plainIdent());
                if (isSym(']')) break;
                expectSym(',');
              }
            }
            next();
            break;
          case '(':
            v.Type = vaList;
            next();
            while (!isSym(')')) {
              if (tok_ == tkEOF) expected("')'");
              v.Items.push_back(value(depth + 1));
            }
            next();
            break;
          case '{':
            v.Type = vaBinary;
            // Must run while pos_ is directly behind the brace. It reads raw characters, since the
            // lexer would take hex such as 1E5 for a float.
            v.Str = binary();
            next();
            break;
          case '<':
            v.Type = vaCollection;
            next();
            while (!isSym('>')) {
              if (!isIdent("item")) expected("'item'");
              next();
              TFormCollectionItem item;
              if (isSym('[')) {
                next();
                if (tok_ != tkInteger) expected("Integer");
                item.HasIndex = true;
                item.Index = integerValue();
                expectSym(']');
              }
              while (!isIdent("end")) item.Props.push_back(property(depth + 1));
              next();
              v.Collection.push_back(std::move(item));
            }
            next();
            break;
          default:
            fail("Invalid property value " + describe());
        }
        break;
      case tkEOF:
        expected("Property value");
    }
    v.Line = line;
    return v;
  }

  // Hex digits and blanks after '{' up to '}', leaving the '}' as the current token.
  AnsiString binary() {
    AnsiString out;
    // Holds the first digit of a pair, or -1 when none is waiting. It survives blanks and line
    // breaks, so a pair may be split across two lines.
    int half = -1;
    for (;;) {
      if (pos_ >= s_.size()) failLine(line_, "Unterminated binary value");
      char c = s_[pos_++];
      if (c == '}') break;
      if (c == '\n') {
        // skipBlanks is not involved here, so line breaks have to be counted by hand to keep later
        // error lines right.
        ++line_;
        continue;
      }
      if (static_cast<unsigned char>(c) <= ' ') continue;
      if (!isHex(c)) failLine(line_, "Invalid binary value: '" + AnsiString(1, c) + "' is no hex digit");
      if (half < 0) {
        half = hexValue(c);
      } else {
        out += static_cast<char>(half * 16 + hexValue(c));
        half = -1;
      }
    }
    if (half >= 0) failLine(line_, "Invalid binary value: odd number of hex digits");
    // Make '}' the current token so the caller's next() moves past it.
    tok_ = tkSymbol;
    sym_ = '}';
    return out;
  }

  TFormProperty property(int depth) {
    TFormProperty p;
    p.Line = tokLine_;
    // Callers loop until they see "end", so running out of text here means that word is missing,
    // and the message says so.
    if (tok_ == tkEOF) expected("'end'");
    p.Name = ident();
    expectSym('=');
    p.Value = value(depth);
    return p;
  }

  bool atObject() const { return isIdent("object") || isIdent("inherited") || isIdent("inline"); }

  TFormObject object(int depth) {
    if (depth > kMaxDepth) fail("Objects nested too deeply");
    TFormObject o;
    o.Line = tokLine_;
    if (isIdent("inherited"))
      o.Flags = ffInherited;
    else if (isIdent("inline"))
      o.Flags = ffInline;
    else if (!isIdent("object"))
      expected("'object'");
    next();
    // The first name is ambiguous until the next token: in "Button1: TButton" the colon makes it
    // the component name, and without a colon it is the class of an unnamed object.
    AnsiString first = plainIdent();
    if (isSym(':')) {
      next();
      o.Name = first;
      o.ClassName = plainIdent();
    } else {
      o.ClassName = first;
    }
    if (isSym('[')) {
      next();
      if (tok_ != tkInteger) expected("Integer");
      o.Flags |= ffChildPos;
      o.Position = integerValue();
      expectSym(']');
    }
    while (!isIdent("end")) {
      if (tok_ == tkEOF) expected("'end'");
      if (atObject())
        o.Children.push_back(object(depth + 1));
      else if (!o.Children.empty())
        fail("Properties must come before the objects inside " + (o.Name.empty() ? o.ClassName : o.Name));
      else
        o.Props.push_back(property(depth));
    }
    // Stop right after "end": the caller may have more in the stream.
    endPos_ = pos_;
    next();
    return o;
  }

 public:
  // Nested objects set endPos_ as well, but the root finishes last, so after Root() this is the
  // offset just behind its closing "end". The lexer itself is one token further by then.
  size_t EndPos() const { return endPos_; }

 private:
  const AnsiString& s_;
  size_t pos_ = 0;
  Integer line_ = 1;
  TToken tok_ = tkEOF;
  size_t tokStart_ = 0;
  Integer tokLine_ = 1;
  char sym_ = 0;
  AnsiString text_;
  Int64 int_ = 0;
  char suffix_ = 0;
  std::vector<Cardinal> codes_;
  size_t endPos_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- values

TFormValue TFormValue::Integer64(Int64 V) {
  TFormValue v;
  v.Int = V;
  // Picks the smallest type that holds the value, which keeps the binary form short: 127 is
  // vaInt8, 200 is vaInt16 and 40000 is vaInt32.
  v.Type = V >= -128 && V <= 127 ? vaInt8 : V >= -32768 && V <= 32767 ? vaInt16 : V >= INT32_MIN && V <= INT32_MAX ? vaInt32 : vaInt64;
  return v;
}

TFormValue TFormValue::Ident(const AnsiString& V) {
  TFormValue v;
  v.Type = vaIdent;
  v.Str = V;
  return v;
}

TFormValue TFormValue::String(const AnsiString& V) {
  TFormValue v;
  // The short form stores its length in one byte, so 255 is the last size that fits.
  v.Type = V.size() <= 255 ? vaString : vaLString;
  v.Str = V;
  return v;
}

TFormValue TFormValue::ExtendedValue(Extended V) {
  TFormValue v;
  v.Type = vaExtended;
  v.Ext = ExtendedToBytes(V);
  return v;
}

// Wide and UTF-8 strings are converted to code page 1252; other kinds hand back the bytes of Str
// unchanged.
AnsiString TFormValue::AsAnsi() const {
  switch (Type) {
    case vaWString:
      return Utf16ToCp1252(Wide.data(), Wide.size());
    case vaUTF8String:
      return Utf8ToCp1252(Str);
    default:
      return Str;
  }
}

Extended TFormValue::AsFloat() const {
  switch (Type) {
    case vaExtended:
      return BytesToExtended(Ext);
    case vaSingle:
    case vaDouble:
    case vaDate:
      return Float;
    case vaCurrency:
      // Currency is held as a count of 1/10000 units, so 12500 yields 1.25.
      return static_cast<Extended>(Int) / 10000;
    default:
      return static_cast<Extended>(Int);
  }
}

// ---------------------------------------------------------------- entry points

TFormObject ReadFormBinary(TStream& Stream) {
  Int64 start = Stream.Position();
  AnsiString data = readAll(Stream);
  BinaryReader r(data);
  TFormObject o = r.Root();
  // The whole rest of the stream was read, so the position is set back to the end of this form and
  // a caller can go on with what follows it. The stream must therefore allow seeking.
  Stream.SetPosition(start + static_cast<Int64>(r.Pos()));
  return o;
}

TFormObject ReadFormText(TStream& Stream) {
  Int64 start = Stream.Position();
  AnsiString data = readAll(Stream);
  TextReader r(data);
  TFormObject o = r.Root();
  Stream.SetPosition(start + static_cast<Int64>(r.EndPos()));
  return o;
}

void WriteFormBinary(const TFormObject& Obj, TStream& Stream) {
  BinaryWriter w;
  w.Out = "TPF0";
  w.Object(Obj);
  writeAll(Stream, w.Out);
}

void WriteFormText(const TFormObject& Obj, TStream& Stream) {
  TextWriter w;
  w.Object(Obj, 0);
  writeAll(Stream, w.Out);
}

// Size is the byte count of the form data that follows, so that data has to be complete before the
// header can be written.
void WriteResourceHeader(TStream& Stream, const AnsiString& Name, Cardinal Size) {
  AnsiString h;
  h += '\xFF';
  h += '\x0A';
  // Added as a single character; a zero inside a string literal would end the text there and be
  // lost.
  h += '\0';
  h += UpperCase(Name);
  h += '\0';
  h += '\x30';
  h += '\x10';
  for (int i = 0; i < 4; ++i) h += static_cast<char>((Size >> (8 * i)) & 0xFF);
  writeAll(Stream, h);
}

// A first byte other than $FF means there is no header: the position is restored and the result is
// false. Once $FF is seen a header is assumed, and anything cut short raises EReadError.
bool SkipResourceHeader(TStream& Stream) {
  Int64 start = Stream.Position();
  Byte b = 0;
  if (Stream.Read(&b, 1) != 1 || b != 0xFF) {
    Stream.SetPosition(start);
    return false;
  }
  auto fail = [&] { throw EReadError("Invalid resource header at offset " + IntToStr(start)); };
  Byte type[2];
  if (Stream.Read(type, 2) != 2) fail();
  // The name: $FF and a 16-bit number, or a zero-terminated string.
  if (Stream.Read(&b, 1) != 1) fail();
  if (b == 0xFF) {
    Byte id[2];
    if (Stream.Read(id, 2) != 2) fail();
  } else {
    int n = 0;
    while (b != 0) {
      // b already holds the first character, so an empty name ends at once. The counter bounds the
      // search for the closing zero, so data without one fails soon instead of being read to its
      // end.
      if (++n > 256 || Stream.Read(&b, 1) != 1) fail();
    }
  }
  // The two bytes and the four-byte size that WriteResourceHeader puts after the name; the size is
  // not checked against the data.
  Byte rest[6];
  if (Stream.Read(rest, 6) != 6) fail();
  return true;
}

// Looks at up to four bytes and puts the position back, so the caller can read from the same
// place. $FF means a resource header, which the caller still has to skip; whatever is neither that
// nor the signature counts as text, an empty stream included.
TFormFileFormat DetectFormFormat(TStream& Stream) {
  Int64 start = Stream.Position();
  Byte head[4] = {0, 0, 0, 0};
  Longint n = Stream.Read(head, 4);
  Stream.SetPosition(start);
  if (n >= 1 && head[0] == 0xFF) return sfBinary;
  if (n == 4 && std::memcmp(head, "TPF0", 4) == 0) return sfBinary;
  return sfText;
}

void ObjectBinaryToText(TStream& Input, TStream& Output) { WriteFormText(ReadFormBinary(Input), Output); }

void ObjectTextToBinary(TStream& Input, TStream& Output) { WriteFormBinary(ReadFormText(Input), Output); }

void ObjectResourceToText(TStream& Input, TStream& Output) {
  // The result is ignored on purpose: without a header the position is unchanged, so plain binary
  // input works too.
  SkipResourceHeader(Input);
  ObjectBinaryToText(Input, Output);
}

void ObjectTextToResource(TStream& Input, TStream& Output) {
  TFormObject o = ReadFormText(Input);
  // The header carries the size of the data and comes first, so the binary form is built in memory
  // before anything goes to Output. The class name of the root serves as the resource name.
  TMemoryStream data;
  WriteFormBinary(o, data);
  WriteResourceHeader(Output, o.ClassName, static_cast<Cardinal>(data.Size()));
  data.SaveToStream(Output);
}

}  // namespace vcl
