/*
 * Exercises how component trees are written to and read from form files, in the binary form and
 * the text form. A fixture tree is streamed into a string, read back into fresh components or an
 * existing root, and compared by property snapshots, exact bytes or text. Other tests stop at the
 * intermediate TFormObject tree, which needs no registered classes and so can hold class names
 * this program does not know. Tests that build components from a stream first register the fixture
 * classes, because the reader looks classes up by name. Failed reads are checked as closely as
 * good ones: the right error, no leaked components and an untouched root.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "PropertyFixtures.h"

using namespace vcl;
using namespace fixtures;
using namespace std::string_literals;

namespace {

// Without Header the data starts at the TPF0 signature; with it, a resource header comes first.
// ReadComponent is given both kinds in these tests.
std::string binaryOf(TComponent* Root, bool Header = false) {
  TStringStream s;
  WriteComponentBinary(Root, s, Header);
  return s.DataString();
}

std::string textOf(TComponent* Root) {
  TStringStream s;
  WriteComponentText(Root, s);
  return s.DataString();
}

// ReadComponent works out the form of the data itself, so binary and text go through the same
// call. With no root passed it creates one, which the caller then owns.
std::unique_ptr<TComponent> load(const std::string& Data) {
  TStringStream s(Data);
  return std::unique_ptr<TComponent>(ReadComponent(s));
}

// Fn is one of the stream-to-stream converters. Each call gets a fresh input stream, so nothing
// has to be rewound between two conversions.
std::string convert(const std::string& In, void (*Fn)(TStream&, TStream&)) {
  TStringStream in(In), out;
  Fn(in, out);
  return out.DataString();
}

// The writers end lines with CR LF while the literals here hold a bare LF, so expected text has to
// be converted before a byte-for-byte comparison.
std::string crlf(const std::string& Lf) {
  std::string out;
  for (char c : Lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Every published property of every gadget as text, for comparing two trees.
std::vector<std::string> snapshot(TComponent* Root) {
  // Only the components listed by Root are covered, not Root's own properties, so callers check
  // its Name and Tag separately. Lines are later compared by index, which makes component order
  // part of the comparison.
  std::vector<std::string> out;
  for (Integer i = 0; i < Root->ComponentCount(); ++i) {
    TComponent* c = Root->Components(i);
    out.push_back(c->ClassName() + " " + c->Name());
    for (const TPropInfo* p : GetPropList(c)) out.push_back("  " + p->Name + "=" + GetPropText(c, *p));
    // The font, list and blob are objects with contents of their own, so those contents are added
    // here by hand.
    if (auto* g = dynamic_cast<TGadget*>(c)) {
      out.push_back("  Font=" + g->Font()->Name() + "/" + IntToStr(g->Font()->Size()) + GetPropText(g->Font(), "Style"));
      out.push_back("  Items=" + g->Items()->Text());
      out.push_back("  Blob=" + g->Blob()->Bytes);
    }
  }
  return out;
}

// A root with two gadgets; the first sets every kind away from its default and refers to the
// second, which keeps all defaults.
std::unique_ptr<TFormRoot> sampleTree() {
  // G1 is created before G2, so its Buddy is a forward reference when the tree is streamed. The
  // root owns both gadgets and frees them.
  auto root = std::make_unique<TFormRoot>(nullptr);
  root->SetName("Form1");
  root->SetTag(-3);
  auto* g1 = new TGadget(root.get());
  g1->SetName("G1");
  auto* g2 = new TBigGadget(root.get());
  g2->SetName("G2");
  // The integers sit at or near the ends of their ranges, so a value tag that is too narrow or has
  // the wrong sign would change them.
  g1->SetTiny(-100);
  g1->SetPercent(255);
  g1->SetSmall(-32768);
  g1->SetCount16(65535);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
  // literal would not give an int expression.
  g1->SetBig(-2147483647 - 1);
  g1->SetUnsigned(4000000000u);
  g1->SetHuge(Int64(1) << 40);
  g1->SetColor(0x0000FF);
  g1->SetShade(shDark);
  g1->SetChecked(true);
  g1->SetEnabled(false);
  g1->SetMarker('\t');
  g1->SetStyles({fsBold, fsStrikeOut});
  // 0.1, 1/3 and 2/3 have no exact binary form, so a detour through a narrower type or too few
  // printed digits would show up in the snapshot.
  g1->SetRatio(0.1f);
  g1->SetScale(1.0 / 3);
  g1->SetValue(2.0L / 3);
  g1->SetPrice(12.3456);
  g1->SetWhen(36526.75);
  // More than 255 characters, so the length cannot fit in one byte, and with line breaks and both
  // quote characters that the text form has to carry.
  g1->SetCaption("It's a\r\nline with \"quotes\" and " + std::string(300, 'x'));
  g1->SetSecret("not for the file");
  g1->Font()->SetName("Arial");
  g1->Font()->SetStyle({fsItalic});
  g1->Items()->Add("alpha");
  // An empty entry between two others shows that list items are neither dropped nor merged.
  g1->Items()->Add("");
  g1->Items()->Add(std::string(100, 'y'));
  // The explicit length of 4 keeps the leading zero byte, which would otherwise end the literal at
  // once. The blob is 74 bytes long in all.
  g1->Blob()->Bytes = std::string("\x00\x01\xFF\x7F", 4) + std::string(70, 'z');
  g1->SetBuddy(g2);
  // Events are set by handler name, and the reader later has to find a handler of that name on the
  // new root.
  SetPropText(g1, "OnChange", "G1Change");
  SetPropText(g1, "OnMeasure", "G1Measure");
  g2->SetExtra(9);
  return root;
}

}  // namespace

// Writes the sample tree in each form, loads it into new components and compares the snapshots. It
// also checks the order in which the reader calls setters, resolves references and calls Loaded.
TEST(FormFiles, EveryPropertyKindRoundTripsInBothForms) {
  RegisterFixtures();
  auto root = sampleTree();
  auto expected = snapshot(root.get());
  // The secret is never written, so it comes back empty.
  for (auto& line : expected)
    if (line == "  Secret=not for the file") line = "  Secret=";
  for (bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    std::string data = text ? textOf(root.get()) : binaryOf(root.get(), true);
    auto back = load(data);
    ASSERT_EQ(back->ClassName(), "TFormRoot");
    EXPECT_EQ(back->Name(), "Form1");
    EXPECT_EQ(back->Tag(), -3);
    auto got = snapshot(back.get());
    // Stops the test on a size mismatch, since the loop below indexes both vectors with the same
    // counter.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
    auto* g1 = dynamic_cast<TGadget*>(back->FindComponent("G1"));
    auto* g2 = dynamic_cast<TGadget*>(back->FindComponent("G2"));
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->Buddy(), g2);
    // The reference to G2, which comes later in the stream, is in place before Loaded.
    EXPECT_EQ(g1->BuddyAtLoaded, "G2");
    EXPECT_EQ(g1->LoadedCalls, 1);
    EXPECT_EQ(g2->LoadedCalls, 1);
    EXPECT_FALSE(g1->ComponentState().Contains(csLoading));
    EXPECT_FALSE(g1->ComponentState().Contains(csReading));
    // Events are bound to the handlers the new root registered.
    g1->OnChange(g1);
    EXPECT_EQ(dynamic_cast<TFormRoot*>(back.get())->Changes, 1);
    Integer h = 0;
    g1->OnMeasure(g1, h);
    // The handler answers through its by-reference argument, so 7 in place of 0 proves that the
    // call reached it.
    EXPECT_EQ(h, 7);
    // Setters ran in stream order while loading and reading; the reference was set once the
    // whole tree was read (still loading), then Loaded ran once.
    EXPECT_EQ(g1->Log, (std::vector<std::string>{"Tiny:LR", "Percent:LR", "Small:LR", "Count16:LR", "Big:LR", "Unsigned:LR",
                                                 "Huge:LR", "Color:LR", "Shade:LR", "Checked:LR", "Enabled:LR", "Marker:LR",
                                                 "Styles:LR", "Ratio:LR", "Scale:LR", "Value:LR", "Price:LR", "When:LR",
                                                 "Caption:LR", "Buddy:L", "Loaded"}));
  }
}

// Looks at the tree the writer builds before any bytes are made, so a failure here points to the
// choice of properties or tags and not to the encoding.
TEST(FormFiles, DefaultsAndStoredRulesDecideWhatIsWritten) {
  auto root = sampleTree();
  TWriter w;
  TFormObject tree = w.WriteRootComponent(root.get());
  ASSERT_EQ(tree.Children.size(), 2u);
  auto names = [](const TFormObject& o) {
    std::vector<std::string> n;
    for (auto& p : o.Props) n.push_back(p.Name);
    return n;
  };
  EXPECT_EQ(names(tree), (std::vector<std::string>{"Tag"}));
  // The order is part of the expectation: simple properties, then the contents of sub-objects
  // under dotted names, then the reference and the events. Secret is absent although the sample
  // sets it.
  EXPECT_EQ(names(tree.Children[0]),
            (std::vector<std::string>{"Tiny", "Percent", "Small", "Count16", "Big", "Unsigned", "Huge", "Color", "Shade",
                                      "Checked", "Enabled", "Marker", "Styles", "Ratio", "Scale", "Value", "Price", "When",
                                      "Caption", "Font.Name", "Font.Size", "Font.Style", "Items.Strings", "Blob.Data",
                                      "Buddy", "OnChange", "OnMeasure"}));
  // G2 keeps its defaults (its own Shade default is shDark): only the always-stored ones and Extra.
  EXPECT_EQ(names(tree.Children[1]), (std::vector<std::string>{"Small", "Big", "Checked", "Value", "Extra"}));
  // The value tags follow the property kinds; integers take the smallest tag that holds them.
  auto tag = [&](const char* n) {
    for (auto& p : tree.Children[0].Props)
      if (p.Name == n) return p.Value.Type;
    // A property that was not written yields vaNull, which none of the checks below expects, so a
    // missing property fails just as a wrong tag does.
    return vaNull;
  };
  EXPECT_EQ(tag("Tiny"), vaInt8);
  // 255 is above 127, the top of a signed 8-bit value, so it moves up to 16 bits, whereas -100
  // above still fits 8.
  EXPECT_EQ(tag("Percent"), vaInt16);
  EXPECT_EQ(tag("Big"), vaInt32);
  // 4000000000 is above 2147483647, so even an unsigned 32-bit property needs the 64-bit tag.
  EXPECT_EQ(tag("Unsigned"), vaInt64);
  EXPECT_EQ(tag("Color"), vaIdent);
  EXPECT_EQ(tag("Marker"), vaString);
  // Booleans carry no payload; the tag itself is the value.
  EXPECT_EQ(tag("Checked"), vaTrue);
  EXPECT_EQ(tag("Enabled"), vaFalse);
  EXPECT_EQ(tag("Styles"), vaSet);
  EXPECT_EQ(tag("Ratio"), vaSingle);
  EXPECT_EQ(tag("Scale"), vaExtended);
  EXPECT_EQ(tag("Price"), vaCurrency);
  EXPECT_EQ(tag("When"), vaDate);
  // Strings up to 255 bytes can use vaString with its one-byte length, as Marker does; this
  // caption is over 300.
  EXPECT_EQ(tag("Caption"), vaLString);
  EXPECT_EQ(tag("Items.Strings"), vaList);
  EXPECT_EQ(tag("Blob.Data"), vaBinary);
  EXPECT_EQ(tag("Buddy"), vaIdent);
}

// Fixes the exact byte layout, so a change made to reader and writer alike, which a round trip
// would miss, still fails.
TEST(FormFiles, BinaryBytesOfASmallTree) {
  TFormRoot root(nullptr);
  root.SetName("Form1");
  auto* g = new TGadget(&root);
  g->SetName("G");
  g->SetPercent(200);
  g->SetSmall(-5);
  g->SetBig(70000);
  g->SetValue(1.5L);
  // Names are a length byte followed by the characters, and numbers are little-endian: 70000 is
  // 0x00011170, stored as 70 11 01 00. In the 10-byte 1.5, the mantissa ends in C0 and the
  // exponent word 0x3FFF follows as FF 3F.
  const unsigned char expected[] = {
      'T', 'P', 'F', '0',                                                          //
      9, 'T', 'F', 'o', 'r', 'm', 'R', 'o', 'o', 't', 5, 'F', 'o', 'r', 'm', '1',  //
      0,                                                                           // root has no properties
      7, 'T', 'G', 'a', 'd', 'g', 'e', 't', 1, 'G',                                //
      7, 'P', 'e', 'r', 'c', 'e', 'n', 't', 3, 0xC8, 0x00,                         // 200 needs 16 bits
      5, 'S', 'm', 'a', 'l', 'l', 2, 0xFB,                                         // -5 fits 8
      3, 'B', 'i', 'g', 4, 0x70, 0x11, 0x01, 0x00,                                 // 70000 needs 32
      7, 'C', 'h', 'e', 'c', 'k', 'e', 'd', 8,                                     // False
      5, 'V', 'a', 'l', 'u', 'e', 5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F,        // 1.5 as 10 bytes
      0,                                                                           // end of G's properties
      0,                                                                           // G has no children
      0,                                                                           // end of the root's children
  };
  // The length is passed explicitly because the data is full of zero bytes.
  EXPECT_EQ(binaryOf(&root), std::string(reinterpret_cast<const char*>(expected), sizeof expected));

  // With the resource header the designer writes: $FF, type 10, the class name, $1030, the size.
  std::string withHeader = binaryOf(&root, true);
  // The size field is four bytes, little-endian. The tree takes 88 bytes, so one byte and three
  // zeros are enough; a tree of 256 bytes or more would need the second byte too.
  std::string header = std::string("\xFF\x0A\x00TFORMROOT\x00\x30\x10", 15) + std::string(1, char(sizeof expected)) + std::string(3, '\0');
  EXPECT_EQ(withHeader.substr(0, header.size()), header);
  EXPECT_EQ(withHeader.substr(header.size()), binaryOf(&root));
}

// The text layout of the classic designer, with every value kind and classes this program does
// not know; converting it to binary and back gives the same text.
static const char* kClassicText = R"(object MainForm: TMainForm
  Left = 192
  Top = -8
  Caption = 'Orders'
  Color = clBtnFace
  Font.Style = [fsBold, fsItalic]
  Anchors = []
  Scaled = False
  Visible = True
  Ratio = 0.5s
  Price = 19.99c
  Stamp = 36526.5d
  Zoom = 1.25
  Big = 5000000000
  Hint = 'Line one'#13#10'Line two with '#39'quotes'#39
  LongText = 
    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' +
    'bbbb'
  Wide = 'Caf'#233' '#8364
  Empty = ''
  PopupMenu = nil
  OnCreate = FormCreate
  Lines.Strings = (
    'one'
    #9'two'
    42)
  EmptyList = ()
  Picture.Data = {
    0954426974006D61702E0000424D2E0000000000000036000000280000000100
    0000010000000100}
  EmptyData = {}
  Columns = <
    item
      Caption = 'Name'
      Width = 120
    end
    item [3]
    end>
  NoColumns = <>
  object Panel1: TPanel
    Align = alTop
    object Button1: TButton
      Caption = '&OK'
      Default = True
    end
  end
  inherited Label1: TLabel [2]
  end
  object TTimer
  end
end
)";

// Wide and UTF-8 values read as the code page's conversion reads them: the undefined bytes come
// back from their C1 code points, anything else without a byte is one '?', and so is each byte of
// a malformed UTF-8 sequence.
TEST(FormFiles, UnicodeValuesReadAsCodePageBytes) {
  // The input holds, in order, two characters with a code page byte, U+0081, two without a byte
  // (U+0141 and U+1F600), and three stray bytes. The last three do not form a sequence together,
  // so they give three question marks.
  TFormValue u = TFormValue::Of(vaUTF8String);
  u.Str = "caf\xC3\xA9 \xE2\x82\xAC\xC2\x81 \xC5\x81\xF0\x9F\x98\x80 \xE9\xC0\xAF";
  EXPECT_EQ(u.AsAnsi(), "caf\xE9 \x80\x81 ?? ???");
  TFormValue w = TFormValue::Of(vaWString);
  // The pair D83D DE00 is one character and gives one question mark; the second DE00 has no
  // partner and gives its own. With U+0141 that makes three before the x.
  w.Wide = {0x20AC, 0x81, 0x9D, 0x141, 0xD83D, 0xDE00, 0xDE00, 'x'};
  EXPECT_EQ(w.AsAnsi(), "\x80\x81\x9D???x");
}

// Both converters work on the syntax alone, so no classes are registered and TMainForm need not
// exist. The second half parses the same text and inspects single values.
TEST(FormFiles, ClassicTextLayoutConvertsWithoutLoss) {
  std::string text = crlf(kClassicText);
  std::string binary = convert(text, ObjectTextToResource);
  EXPECT_EQ(binary.substr(0, 14), std::string("\xFF\x0A\x00TMAINFORM\x00\x30\x10", 14));
  std::string back = convert(binary, ObjectResourceToText);
  EXPECT_EQ(back, text);
  // And binary to text to binary keeps every byte.
  EXPECT_EQ(convert(back, ObjectTextToResource), binary);

  TStringStream in(text);
  TFormObject tree = ReadFormText(in);
  auto find = [&](const char* n) -> const TFormValue& {
    for (auto& p : tree.Props)
      if (p.Name == n) return p.Value;
    // Raising on a missing name fails the test with that name, and leaves no path that would
    // return a reference to nothing.
    throw std::runtime_error(n);
  };
  EXPECT_EQ(find("Hint").AsAnsi(), "Line one\r\nLine two with 'quotes'");
  EXPECT_EQ(find("LongText").AsAnsi(), std::string(64, 'a') + "bbbb");
  // The code 8364 is above 255, so the whole literal becomes a wide string. The text form writes
  // character codes in decimal: #233 is 0xE9 and #8364 is 0x20AC.
  EXPECT_EQ(find("Wide").Type, vaWString);
  EXPECT_EQ(find("Wide").Wide, (std::vector<Word>{'C', 'a', 'f', 0xE9, ' ', 0x20AC}));
  EXPECT_EQ(find("Wide").AsAnsi(), "Caf\xE9 \x80");
  EXPECT_EQ(find("Top").Type, vaInt8);
  // 192 does not fit a signed 8-bit value, while -8 does, so two coordinates of one object get
  // different tags.
  EXPECT_EQ(find("Left").Type, vaInt16);
  EXPECT_EQ(find("Big").Type, vaInt64);
  // Currency is held as an integer count of ten-thousandths: 19.99 * 10000 = 199900.
  EXPECT_EQ(find("Price").Int, 199900);
  // The hex block has 64 digits on its first line and 16 on its second, that is 32 + 8 bytes.
  EXPECT_EQ(find("Picture.Data").Str.size(), 40u);
  EXPECT_EQ(find("Picture.Data").Str.substr(0, 5), "\x09TBit");
  EXPECT_EQ(find("Columns").Collection.size(), 2u);
  // The index in brackets is kept as written, not as the item's position, which would be 1.
  EXPECT_EQ(find("Columns").Collection[1].Index.Int, 3);
  ASSERT_EQ(tree.Children.size(), 3u);
  EXPECT_EQ(tree.Children[0].Children[0].Name, "Button1");
  // The word inherited and the [2] after the class each set a flag of their own.
  EXPECT_EQ(tree.Children[1].Flags, ffInherited | ffChildPos);
  // An object line without a colon gives only the class, and the name stays empty.
  EXPECT_EQ(tree.Children[2].ClassName, "TTimer");
  EXPECT_EQ(tree.Children[2].Name, "");
  // Lines count from 1, and Panel1 opens on the 40th line of the text. Adding or removing a line
  // above it in kClassicText changes this number.
  EXPECT_EQ(tree.Children[0].Line, 40);
}

TEST(FormFiles, LongStringsAreSplitAndControlCharactersEscaped) {
  TFormRoot root(nullptr);
  root.SetName("F");
  auto* g = new TGadget(&root);
  g->SetName("G");
  g->SetCaption(std::string(70, 'a') + "\r\n'" + std::string(60, 'b'));
  std::string text = textOf(&root);
  // A piece holds 64 characters of the value, not of the printed text. The first takes 64 of the
  // 70 a's; the second takes the other 6, then CR, LF and the quote, then 55 b's (6 + 3 + 55 =
  // 64); the last 5 b's remain.
  std::string want = "    Caption = \r\n      '" + std::string(64, 'a') + "' +\r\n      '" + std::string(6, 'a') +
                     "'#13#10#39'" + std::string(55, 'b') + "' +\r\n      'bbbbb'\r\n";
  EXPECT_NE(text.find(want), std::string::npos) << text;
  EXPECT_EQ(text.substr(0, 23), "object F: TFormRoot\r\n  ");
  EXPECT_NE(text.find("\r\n  object G: TGadget\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), "  end\r\nend\r\n");
}

// The root owns all three components, so nesting in the file comes from the parent alone. Plain is
// given no parent and is not part of the nested block.
TEST(FormFiles, ChildrenOfParentedComponentsNestAndGetTheirParentBack) {
  RegisterFixtures();
  TFormRoot root(nullptr);
  root.SetName("F");
  auto* outer = new TBox(&root);
  outer->SetName("Outer");
  outer->SetParentComponent(&root);
  auto* inner = new TBox(&root);
  inner->SetName("Inner");
  inner->SetParentComponent(outer);
  inner->SetWidth(5);
  auto* plain = new TGadget(&root);
  plain->SetName("Plain");
  std::string text = textOf(&root);
  EXPECT_NE(text.find("  object Outer: TBox\r\n    object Inner: TBox\r\n      Width = 5\r\n    end\r\n  end\r\n"), std::string::npos)
      << text;
  auto back = load(binaryOf(&root));
  auto* o = back->FindComponent("Outer");
  auto* i = back->FindComponent("Inner");
  ASSERT_TRUE(o && i);
  EXPECT_EQ(o->GetParentComponent(), back.get());
  EXPECT_EQ(i->GetParentComponent(), o);
  // Nesting under Outer must not change ownership: the root being read owns the whole tree.
  EXPECT_EQ(i->Owner(), back.get());
  EXPECT_EQ(textOf(back.get()), text);
}

// Reading into a root adds to it. The stream's Tag replaces the old one, but the root keeps its
// own name, and Keep stays beside G1 and G2.
TEST(FormFiles, ReadingIntoAnExistingRootKeepsItsComponents) {
  RegisterFixtures();
  auto src = sampleTree();
  std::string data = binaryOf(src.get());
  TFormRoot target(nullptr);
  target.SetName("Target");
  auto* keep = new TGadget(&target);
  keep->SetName("Keep");
  TStringStream s(data);
  EXPECT_EQ(ReadComponent(s, &target), &target);
  EXPECT_EQ(target.Name(), "Target");
  EXPECT_EQ(target.Tag(), -3);
  EXPECT_EQ(target.ComponentCount(), 3);
  EXPECT_EQ(dynamic_cast<TGadget*>(target.FindComponent("G1"))->Buddy(), target.FindComponent("G2"));
}

TEST(FormFiles, BadInputRaisesAndLeavesNothingBehind) {
  RegisterFixtures();
  std::string good = binaryOf(sampleTree().get());
  // In the handmade binary cases the value tag sits at offset 20: 4 bytes of signature, 10 of
  // class name, 2 of object name and 4 of property name. Line numbers in the messages count from 1
  // in the text. Syntax errors set parser; a bad value, name or class in well-formed text does
  // not.
  struct Case {
    const char* what;
    std::string data;
    bool parser;          // EParserError rather than EReadError
    const char* message;  // part of the message
  } cases[] = {
      {"signature", "\xFF\x0A\x00X\x00\x30\x10\x00\x00\x00\x00TPF1"s + good.substr(4), false, "signature TPF0 expected"},
      {"truncated", good.substr(0, good.size() - 3), false, "Unexpected end of form data"},
      {"unterminated", good.substr(0, good.size() - 1), false, "Unexpected end of form data at offset"},
      {"value tag", "TPF0\x09TFormRoot\x01" "F\x03Tag\x30\x00\x00"s, false, "Unknown value type 48 at offset 20"},
      {"long string", "TPF0\x09TFormRoot\x01" "F\x03Tag\x06\x09" "abc"s, false, "String of 9 bytes longer than the data at offset 20"},
      {"unknown class", "TPF0\x09TFormRoot\x01" "F\x00\x05TNope\x01X\x00\x00\x00"s, false, "Class TNope not found"},
      {"unknown property", crlf("object F: TFormRoot\n  Tag = 4\n  object G: TGadget\n    Nope = 1\n  end\nend\n"), false,
       "Error reading G.Nope: Property Nope does not exist on line 4"},
      {"bad enum", crlf("object F: TFormRoot\n  object G: TGadget\n    Shade = shPurple\n  end\nend\n"), false,
       "Error reading G.Shade: Invalid property value shPurple on line 3"},
      {"out of range", crlf("object F: TFormRoot\n  object G: TGadget\n    Percent = 256\n  end\nend\n"), false,
       "Error reading G.Percent: Invalid property value 256 on line 3"},
      {"wrong kind", crlf("object F: TFormRoot\n  object G: TGadget\n    Caption = 5\n  end\nend\n"), false,
       "Error reading G.Caption: Invalid property value 5 on line 3"},
      {"sub-object", crlf("object F: TFormRoot\n  object G: TGadget\n    Font.Colour = 5\n  end\nend\n"), false,
       "Property Colour does not exist"},
      {"reference", crlf("object F: TFormRoot\n  object G: TGadget\n    Buddy = Nobody\n  end\nend\n"), false,
       "Error reading G.Buddy: Unresolved reference to 'Nobody' on line 3"},
      {"handler", crlf("object F: TFormRoot\n  object G: TGadget\n    OnChange = Missing\n  end\nend\n"), false,
       "Method Missing not found on line 3"},
      {"duplicate name", crlf("object F: TFormRoot\n  object G: TGadget\n  end\n  object G: TGadget\n  end\nend\n"), false,
       "already exists on line 4"},
      {"list of strings", crlf("object F: TFormRoot\n  object G: TGadget\n    Items.Strings = (\n      1)\n  end\nend\n"), false,
       "Error reading G.Items.Strings: Invalid property value ( 1) on line 3"},
      {"missing end", crlf("object F: TFormRoot\n  object G: TGadget\n    Tag = 1\n  end\n"), true, "'end' expected but end of file found on line 5"},
      {"string", crlf("object F: TFormRoot\n  Caption = 'abc\nend\n"), true, "Unterminated string on line 2"},
      {"binary", crlf("object F: TFormRoot\n  Data = {\n    0G}\nend\n"), true, "no hex digit on line 3"},
      {"equals", crlf("object F: TFormRoot\n  Tag 5\nend\n"), true, "'=' expected but '5' found on line 2"},
      {"value", crlf("object F: TFormRoot\n  Tag = )\nend\n"), true, "Invalid property value ')' on line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each input is read once with no root, where a half-built tree has to be freed, and once into
    // a live root, which has to be put back as it was.
    for (bool existing : {false, true}) {
      TFormRoot root(nullptr);
      root.SetName("Before");
      root.SetTag(11);
      auto* kept = new TGadget(&root);
      kept->SetName("Kept");
      // Counted after Kept is created, so a later difference can only come from gadgets the failed
      // read made or destroyed.
      int alive = TGadget::Alive;
      TStringStream s(c.data);
      try {
        TComponent* r = ReadComponent(s, existing ? &root : nullptr);
        delete r;
        ADD_FAILURE() << "no error";
      } catch (const EParserError& e) {
        // The type of the exception is checked along with its message, so an error that moves from
        // parsing to reading is noticed.
        EXPECT_TRUE(c.parser) << e.Message();
        EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      } catch (const EReadError& e) {
        EXPECT_FALSE(c.parser) << e.Message();
        EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      }
      EXPECT_EQ(TGadget::Alive, alive);
      // Some inputs set Tag before the point of failure, such as the unknown property case with
      // Tag = 4, so finding 11 here shows that the root's own properties are restored too.
      EXPECT_EQ(root.ComponentCount(), 1);
      EXPECT_EQ(root.Name(), "Before");
      EXPECT_EQ(root.Tag(), 11);
      EXPECT_FALSE(root.ComponentState().Contains(csLoading));
    }
  }
}

// The format is detected from the content; both files have the same extension.
TEST(FormFiles, FilesInBothFormsAndTheirDetection) {
  RegisterFixtures();
  auto root = sampleTree();
  for (TFormFileFormat f : {sfBinary, sfText}) {
    std::string name = ::testing::TempDir() + "/form" + std::to_string(f) + ".dfm";
    WriteComponentFile(root.get(), name, f);
    TFileStream in(name, fmOpenRead);
    EXPECT_EQ(DetectFormFormat(in), f);
    std::unique_ptr<TComponent> back(ReadComponentFile(name));
    EXPECT_EQ(snapshot(back.get()).size(), snapshot(root.get()).size());
    // Equal text covers the root's own properties and the nesting, which the snapshot sizes above
    // do not.
    EXPECT_EQ(textOf(back.get()), textOf(root.get()));
    std::remove(name.c_str());
  }
}

TEST(FormFiles, FailedReadIntoAnExistingRootGivesItsInheritedComponentsBack) {
  RegisterFixtures();
  TFormRoot root(nullptr);
  root.SetName("F");
  auto* kept = new TGadget(&root);
  kept->SetName("Kept");
  kept->SetPercent(7);
  kept->SetCaption("before");
  // The word inherited addresses the Kept that is already in the root instead of creating a
  // gadget. The unknown property stands last, so the error comes after Percent and Caption have
  // appeared in the stream.
  const std::string bad = crlf(
      "object F: TFormRoot\n"
      "  inherited Kept: TGadget\n"
      "    Percent = 50\n"
      "    Caption = 'after'\n"
      "    Nope = 1\n"
      "  end\n"
      "end\n");
  TStringStream s(bad);
  EXPECT_THROW(ReadComponent(s, &root), EReadError);
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_FALSE(kept->ComponentState().Contains(csLoading));
  EXPECT_FALSE(kept->ComponentState().Contains(csReading));
  EXPECT_EQ(kept->Percent(), 7);
  EXPECT_EQ(kept->Caption(), "before");
  // A failed read must not report the component as loaded.
  EXPECT_EQ(kept->LoadedCalls, 0);
}

namespace {

// The length comes from the stream's size, so zero bytes in binary files survive.
std::string readFile(const std::string& Path) {
  TMemoryStream m;
  m.LoadFromFile(Path);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// This helper and the three after it work on TFormObject trees, so they reach the readers and
// writers without creating components.
std::string treeText(const TFormObject& T) {
  TStringStream s;
  WriteFormText(T, s);
  return s.DataString();
}

std::string treeBinary(const TFormObject& T) {
  TStringStream s;
  WriteFormBinary(T, s);
  return s.DataString();
}

TFormObject fromText(const std::string& D) {
  TStringStream s(D);
  return ReadFormText(s);
}

// Moves past a resource header before the tree is read. It is given both the output of treeBinary
// and raw corpus files.
TFormObject fromBinary(const std::string& D) {
  TStringStream s(D);
  SkipResourceHeader(s);
  return ReadFormBinary(s);
}

}  // namespace

// Whatever one form's writer prints, the other form's reader takes, and the text settles after one
// round through the binary form.
TEST(FormFiles, WhatEitherWriterPrintsItsReaderTakesBack) {
  // Builds the tree by hand, so the string reaches the writers exactly as given, malformed bytes
  // included.
  auto withString = [](const std::string& Utf8) {
    TFormObject t;
    t.ClassName = "TForm1";
    t.Name = "F";
    TFormValue v;
    v.Type = vaUTF8String;
    v.Str = Utf8;
    t.Props.push_back({"Caption", v, 0});
    return t;
  };
  TFormObject longClass;
  // 245 characters make the length byte 0xF5. The binary form marks a flags prefix with the same
  // high four bits, so a plain length byte would be taken for flags.
  longClass.ClassName = "T" + std::string(244, 'm');
  TFormObject longFlagged = longClass;
  // Here real flags stand before the same long name, so the reader has to tell the two apart.
  longFlagged.Flags = ffInherited;
  longFlagged.Name = "Child";
  // The 240 case gives 0xF0, the smallest length that looks like a flags prefix. In the strings,
  // F4 8F BF BF is U+10FFFF, the last valid code point, and F4 90 80 80 would be the one after it.
  struct Case {
    const char* what;
    TFormObject tree;
  } cases[] = {
      {"class name as long as the flags prefix", longClass},
      {"long class name with flags", longFlagged},
      {"class name of 240", [] { TFormObject t; t.ClassName = "T" + std::string(239, 'x'); return t; }()},
      {"code points past U+FFFF", withString("a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF")},
      {"past U+10FFFF and overlong", withString("\xF4\x90\x80\x80|\xF0\x80\x80\x80|\xE0\x80\x80|\xED\xA0\x80")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text, bin;
    try {
      bin = treeBinary(c.tree);
      TFormObject b = fromBinary(bin);
      EXPECT_EQ(b.ClassName, c.tree.ClassName);
      EXPECT_EQ(b.Flags, c.tree.Flags);
      // From the first binary on, the bytes have to be stable; only the text form is allowed one
      // round to settle.
      EXPECT_EQ(treeBinary(b), bin);
      text = treeText(b);
      auto round = [](const std::string& Text) { return treeText(fromBinary(treeBinary(fromText(Text)))); };
      std::string settled = round(text);
      EXPECT_EQ(round(settled), settled);
      TFormObject t = fromText(settled);
      EXPECT_EQ(t.ClassName, c.tree.ClassName);
    } catch (const Exception& e) {
      // Prints the text reached so far, which stays empty if the binary half already failed.
      ADD_FAILURE() << e.Message() << "\n" << text;
    }
  }
  // A character past U+FFFF is one surrogate pair in the text form and one character in ANSI.
  TFormObject smile = fromText(treeText(withString("a\xF0\x9F\x98\x80")));
  const TFormValue& v = smile.Props.at(0).Value;
  EXPECT_EQ(v.Type, vaWString);
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten give DE00.
  EXPECT_EQ(v.Wide, (std::vector<Word>{'a', 0xD83D, 0xDE00}));
  EXPECT_EQ(v.AsAnsi(), "a?");
  // Bytes that are not UTF-8 stay bytes, one character each.
  TFormObject odd = fromText(treeText(withString("\xF4\x90\x80\x80")));
  // An empty Wide shows that the value stayed a byte string and was not turned into wide
  // characters.
  EXPECT_EQ(odd.Props.at(0).Value.Wide.size(), 0u);
  EXPECT_EQ(odd.Props.at(0).Value.AsAnsi(), "\xF4\x90\x80\x80");
}

// Inputs the fuzz targets once tripped on, kept in their seed corpora.
TEST(FormFiles, FuzzFindingsRoundTrip) {
  // KV_SOURCE_DIR has to name the source tree, since the corpus files are read from there and not
  // from the working directory.
  const std::string corpus = std::string(KV_SOURCE_DIR) + "/fuzz/corpus/";
  {
    TFormObject t = fromBinary(readFile(corpus + "form_binary/finding-utf8-astral.dfm"));
    std::string text = treeText(t);
    EXPECT_EQ(treeText(fromBinary(treeBinary(fromText(text)))), text);
  }
  {
    TFormObject t = fromText(readFile(corpus + "form_text/finding-long-class-name.txt"));
    std::string bin = treeBinary(t);
    TFormObject back = fromBinary(bin);
    EXPECT_EQ(back.ClassName, t.ClassName);
    EXPECT_EQ(treeText(back), treeText(t));
    TStringStream in(treeText(t)), res;
    ObjectTextToResource(in, res);
    // Writing leaves the position at the end of the stream, so it has to be rewound before the
    // second converter reads it.
    res.SetPosition(0);
    TStringStream out;
    ObjectResourceToText(res, out);
    EXPECT_EQ(out.DataString(), treeText(t));
  }
}

// A component without a window keeps its design position in a form file as Left and Top, as
// form files of the classic designer carry them; controls keep their own Left and Top.
TEST(DesignPositionFile, NonVisualComponentsCarryLeftAndTop) {
  // Both objects in the file are plain TComponents, so that class itself has to be registered for
  // the read.
  vcl::RegisterClass<vcl::TComponent>();
  auto root = std::make_unique<vcl::TComponent>(nullptr);
  root->SetName("Root1");
  auto* c = new vcl::TComponent(root.get());
  c->SetName("Thing1");
  // The position is packed into one integer, with Top in the high 16 bits and Left in the low 16:
  // Top 24 and Left 16 make 24 * 65536 + 16 = 1572880.
  c->SetDesignInfo((24 << 16) | 16);
  vcl::TMemoryStream s;
  vcl::WriteComponentText(root.get(), s);
  vcl::AnsiString text(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  EXPECT_NE(text.find("object Thing1: TComponent\r\n    Left = 16\r\n    Top = 24\r\n"), vcl::AnsiString::npos) << text;
  EXPECT_EQ(text.find("Root1: TComponent\r\n  Left"), vcl::AnsiString::npos) << text;  // no position, none written
  for (bool binary : {false, true}) {
    vcl::TMemoryStream m;
    if (binary)
      vcl::WriteComponentBinary(root.get(), m);
    else
      vcl::WriteComponentText(root.get(), m);
    // The stream was just written and stands at its end; without the rewind the reader would find
    // no data.
    m.SetPosition(0);
    std::unique_ptr<vcl::TComponent> back(vcl::ReadComponent(m, nullptr));
    vcl::TComponent* t = back->FindComponent("Thing1");
    ASSERT_NE(t, nullptr);
    // Left and Top from the file have to be packed again into the same integer, in both forms.
    EXPECT_EQ(t->DesignInfo(), (24 << 16) | 16) << binary;
  }
}
