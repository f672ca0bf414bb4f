#include <tuple>

#include "KfmTestSupport.h"

using namespace kvKfm;
using kfmtest::Bytes;
using kfmtest::MakeHeader;
using kfmtest::OkDialogs;
using kfmtest::ReadBytes;
using kfmtest::ScratchDir;
using kfmtest::WriteBytes;

namespace {

const std::string kOutdated =
    "This KFM has been saved with an obsolete version of Kelvforms.\rPlease load with the latest version and "
    "re-save it before continuing.";
const std::string kOutdatedMerge =
    "The KFM has been saved with an obsolete version of Kelvforms.\rPlease load with the latest version and "
    "re-save it before merging.";

TKFMRec frameRec(int X, int Y) {
  TKFMRec r;
  r.SetKind(kfFrame);
  r.SetX(static_cast<Smallint>(X));
  r.SetY(static_cast<Smallint>(Y));
  r.SetObjWidth(30);
  r.SetObjHeight(40);
  return r;
}

TKFMRec textRec(int Text, int Font, TDrawType Kind = kfText) {
  TKFMRec r;
  r.SetKind(Kind);
  r.SetTextIndex(static_cast<Word>(Text));
  r.SetFontIndex(static_cast<Word>(Font));
  r.SetObjWidth(20);
  r.SetObjHeight(10);
  return r;
}

TEST(KfmFiles, SavedFileIsHeaderRecordsAndLines) {
  ScratchDir dir;
  TKFM d;
  d.AddObject(kfText, 10, 20);
  d.AddObject(kfFrame, 30, 40);
  d.Header.SetPaperSize(psA4);
  d.Header.Bytes[50] = 0x5A;  // bytes not interpreted travel unchanged
  TKFMRec text = d.GetObj(0), frame = d.GetObj(1);
  // Bytes a kind does not use travel too.
  frame.Bytes[20] = 0x77;
  d.PutObj(1, frame);
  d.SaveToFile(dir.File("a.kfm"));

  TKFMHeader h = d.Header;
  EXPECT_EQ(h.Count(), 2);
  std::string expected = Bytes(h) + Bytes(text) + Bytes(frame) + "Text\r\nArial\r\n";
  std::string got = ReadBytes(dir.File("a.kfm"));
  EXPECT_EQ(got.size(), 99u + 50u + 13u);
  EXPECT_EQ(got, expected);

  TKFM back;
  back.ShowWarnings = false;
  int changes = 0;
  back.OnChange = [&](vcl::TObject*) { ++changes; };
  back.LoadFromfile(dir.File("a.kfm"));
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(back.ObjCount(), 2);
  EXPECT_EQ(back.GetObj(0), text);
  EXPECT_EQ(back.GetObj(1), frame);
  EXPECT_EQ(back.Strings->Count(), 2);
  EXPECT_EQ(back.GetString(1), "Arial");
  EXPECT_EQ(back.Header.Bytes[50], 0x5A);

  // Saved by the package, version 0.0: an old layout that loading upgrades.
  EXPECT_EQ(back.Header.VerMajor(), 2);
  EXPECT_EQ(back.Header.VerMinor(), 6);
  EXPECT_EQ(back.Header.PageWidth(), 778);
  EXPECT_EQ(back.Header.PageHeight(), 1095);

  // Saving it again writes what came in, apart from the upgrade.
  back.SaveToFile(dir.File("b.kfm"));
  std::string again = ReadBytes(dir.File("b.kfm"));
  ASSERT_EQ(again.size(), got.size());
  EXPECT_EQ(again.substr(12), got.substr(12));
}

TEST(KfmFiles, VersionRulesOnLoad) {
  struct Case {
    const char* Name;
    int Major, Minor, Paper, Width, Height, Orientation;
    int WantW, WantH, WantMajor, WantMinor, WantOrientation;
    bool Warned;
  };
  const Case cases[] = {
      {"0.0 letter", 0, 0, psLetter, 0, 0, 1, 800, 1035, 2, 6, 0, false},
      {"2.0 A4 landscape", 2, 0, psA4, 500, 600, 1, 778, 1095, 2, 6, 0, false},
      {"1.0 A3", 1, 0, psA3, 1, 1, 0, 1100, 1556, 2, 6, 0, false},
      {"2.5 outdated", 2, 5, psA4, 500, 600, 1, 500, 600, 2, 5, 1, true},
      {"1.9: a minor of 6 or more is never outdated", 1, 9, psA4, 500, 600, 0, 500, 600, 1, 9, 0, false},
      {"2.6 current", 2, 6, psA4, 500, 600, 1, 500, 600, 2, 6, 1, false},
      {"3.0 current", 3, 0, psA5, 500, 600, 0, 500, 600, 3, 0, 0, false},
      {"2.6 legal, height 0", 2, 6, psLegal, 777, 0, 0, 800, 1320, 2, 6, 0, false},
      {"3.1 paper 9, size 0", 3, 1, 9, 0, 0, 0, 800, 1035, 3, 1, 0, false},
  };
  for (const auto& c : cases) {
    OkDialogs dialogs;
    TKFMHeader h = MakeHeader(c.Major, c.Minor, c.Paper, c.Width, c.Height, 1);
    h.SetOrientation(static_cast<TOrientation>(c.Orientation));
    vcl::TMemoryStream m;
    std::string body = Bytes(h) + Bytes(frameRec(1, 2)) + "S\r\n";
    m.WriteBuffer(body.data(), static_cast<Longint>(body.size()));
    m.SetPosition(0);
    TKFM d;
    d.LoadFromStream(m);
    EXPECT_EQ(d.Header.PageWidth(), c.WantW) << c.Name;
    EXPECT_EQ(d.Header.PageHeight(), c.WantH) << c.Name;
    EXPECT_EQ(d.Header.VerMajor(), c.WantMajor) << c.Name;
    EXPECT_EQ(d.Header.VerMinor(), c.WantMinor) << c.Name;
    EXPECT_EQ(d.Header.Orientation(), c.WantOrientation) << c.Name;
    EXPECT_EQ(d.ObjCount(), 1) << c.Name;
    ASSERT_EQ(dialogs.Shown.size(), c.Warned ? 1u : 0u) << c.Name;
    if (c.Warned) {
      EXPECT_EQ(dialogs.Shown[0].Text, kOutdated);
      EXPECT_EQ(dialogs.Shown[0].DlgType, vcl::mtWarning);
    }
  }
  // The switch silences the warning; loading still completes.
  OkDialogs dialogs;
  TKFM quiet;
  quiet.ShowWarnings = false;
  vcl::TMemoryStream m;
  std::string body = Bytes(MakeHeader(2, 5, psA4, 10, 10, 0));
  m.WriteBuffer(body.data(), static_cast<Longint>(body.size()));
  m.SetPosition(0);
  quiet.LoadFromStream(m);
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(quiet.Header.VerMinor(), 5);
}

TEST(KfmFiles, ShortAndInconsistentInput) {
  ScratchDir dir;
  OkDialogs dialogs;
  // Count 3 with two whole records and a torn third: two objects, strings read from where the
  // records stopped.
  TKFMHeader h = MakeHeader(2, 6, psLetter, 800, 1035, 3);
  std::string file = Bytes(h) + Bytes(frameRec(1, 1)) + Bytes(frameRec(2, 2)) + "0123456789";
  WriteBytes(dir.File("torn.kfm"), file);
  TKFM d;
  d.LoadFromfile(dir.File("torn.kfm"));
  EXPECT_EQ(d.ObjCount(), 2);
  EXPECT_EQ(d.Strings->Count(), 0);

  // Negative and zero counts read no records; everything after the header is the string table.
  for (int count : {0, -5}) {
    WriteBytes(dir.File("neg.kfm"), Bytes(MakeHeader(2, 6, 0, 1, 1, count)) + "A\r\nB\r\n");
    d.LoadFromfile(dir.File("neg.kfm"));
    EXPECT_EQ(d.ObjCount(), 0) << count;
    EXPECT_EQ(d.Strings->Count(), 2) << count;
  }

  // A stream shorter than the header replaces the start of the header and nothing else.
  TKFM s;
  s.AddObject(kfText, 0, 0);
  s.Header = MakeHeader(2, 6, psLetter, 800, 1035, 0);
  int changes = 0;
  s.OnChange = [&](vcl::TObject*) { ++changes; };
  vcl::TMemoryStream m;
  const char part[] = {7, 0, 3, 9, 2, 0x10, 0x01};
  m.WriteBuffer(part, sizeof part);
  m.SetPosition(0);
  s.LoadFromStream(m);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(s.ObjCount(), 1);
  EXPECT_EQ(s.Strings->Count(), 2);
  EXPECT_EQ(s.Header.PaperSize(), psA4);
  EXPECT_EQ(s.Header.PageWidth(), 0x0110);
  EXPECT_EQ(s.Header.PageHeight(), 1035);

  // The same from a file: warning, page size and notice still run on the partial header.
  dialogs.Shown.clear();
  WriteBytes(dir.File("short.kfm"), std::string("\x01\x00\x04\x00\x00\x00\x00\x00\x00\x02\x03", 11));
  s.LoadFromfile(dir.File("short.kfm"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(s.ObjCount(), 1);
  EXPECT_EQ(s.Header.PageWidth(), 551);  // psA5 from the table
  EXPECT_EQ(s.Header.PageHeight(), 778);
  ASSERT_EQ(dialogs.Shown.size(), 1u);  // version 2.3 is outdated
  EXPECT_EQ(dialogs.Shown[0].Text, kOutdated);

  // A missing file is an error and leaves the document alone.
  try {
    s.LoadFromfile(dir.File("missing.kfm"));
    FAIL() << "no exception";
  } catch (const EKFMException& e) {
    EXPECT_STREQ(e.what(), "File not found.");
  }
  EXPECT_EQ(s.ObjCount(), 1);

  // A stream whose read raises after the header and records (it claims more lines than it has)
  // leaves header, objects and strings as they were, and sends no notice.
  class Lying : public vcl::TStringStream {
   public:
    using vcl::TStringStream::TStringStream;
    vcl::Int64 Size() override { return vcl::TStringStream::Size() + 100; }
  } lying(Bytes(MakeHeader(2, 6, psA3, 10, 20, 2)) + Bytes(frameRec(1, 1)) + Bytes(frameRec(2, 2)) + "X\r\n");
  const std::string header = Bytes(s.Header);
  EXPECT_THROW(s.LoadFromStream(lying), vcl::EReadError);
  EXPECT_EQ(Bytes(s.Header), header);
  EXPECT_EQ(s.ObjCount(), 1);
  EXPECT_EQ(s.GetObj(0).Kind(), kfText);
  EXPECT_EQ(s.Strings->Count(), 2);
  EXPECT_EQ(changes, 1);
}

// More objects than the 16-bit count holds would save as a document that reads back empty.
TEST(KfmFiles, TooManyObjectsToCountAreRefusedBeforeWriting) {
  ScratchDir dir;
  TKFM d;
  TKFMRec r = frameRec(1, 1);
  for (int i = 0; i < 32767; ++i) d.Objects->Add(r.data());
  vcl::TMemoryStream ok;
  d.SaveToStream(ok);
  EXPECT_GT(ok.Size(), 0);
  d.Objects->Add(r.data());
  vcl::TMemoryStream m;
  EXPECT_THROW(d.SaveToStream(m), EKFMException);
  EXPECT_EQ(m.Size(), 0);
  WriteBytes(dir.File("keep.kfm"), "old");
  EXPECT_THROW(d.SaveToFile(dir.File("keep.kfm")), EKFMException);
  EXPECT_EQ(ReadBytes(dir.File("keep.kfm")), "old");
}

TEST(KfmFiles, EmptyDocumentWritesNothing) {
  ScratchDir dir;
  TKFM d;
  vcl::TMemoryStream m;
  d.SaveToStream(m);
  EXPECT_EQ(m.Size(), 0);
  WriteBytes(dir.File("keep.kfm"), "old");
  d.SaveToFile(dir.File("keep.kfm"));
  EXPECT_EQ(ReadBytes(dir.File("keep.kfm")), "old");
  d.SaveToFile(dir.File("none.kfm"));
  EXPECT_FALSE(vcl::FileExists(dir.File("none.kfm")));
}

TEST(KfmFiles, MergeAppendsAndRenamesFields) {
  ScratchDir dir;
  OkDialogs dialogs;
  // Source: a text, two fields of the same name, a frame, and a text whose indices point past
  // its table.
  TKFMHeader h = MakeHeader(2, 6, psA3, 1100, 1556, 5);
  std::string src = Bytes(h) + Bytes(textRec(0, 1)) + Bytes(textRec(2, 3, kfField)) + Bytes(textRec(2, 3, kfField)) +
                    Bytes(frameRec(9, 9)) + Bytes(textRec(40, 0xFFFF)) + "Hello\r\nTimes New Roman\r\nField1\r\nArial\r\n";
  WriteBytes(dir.File("src.kfm"), src);

  TKFM d;
  d.AddObject(kfField, 0, 0);  // Field1, Courier New
  d.Header = MakeHeader(2, 6, psLetter, 800, 1035, 0);
  int changes = 0;
  d.OnChange = [&](vcl::TObject*) { ++changes; };
  d.MergeKFM(dir.File("src.kfm"));
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(d.ObjCount(), 6);
  EXPECT_EQ(d.Header.PaperSize(), psLetter);  // the merged file's page is not taken
  EXPECT_EQ(d.Header.PageWidth(), 800);
  auto textOf = [&](int i) { return d.GetString(static_cast<Smallint>(d.GetObj(i).TextIndex())); };
  auto fontOf = [&](int i) { return d.GetString(static_cast<Smallint>(d.GetObj(i).FontIndex())); };
  EXPECT_EQ(textOf(1), "Hello");
  EXPECT_EQ(fontOf(1), "Times New Roman");
  EXPECT_EQ(textOf(2), "Duplicate1");
  EXPECT_EQ(textOf(3), "Duplicate2");
  EXPECT_EQ(fontOf(3), "Arial");
  EXPECT_EQ(d.GetObj(4), frameRec(9, 9));
  EXPECT_EQ(textOf(5), "");
  EXPECT_EQ(fontOf(5), "");
  EXPECT_EQ(d.Strings->Count(), 2 + 8);
  EXPECT_TRUE(dialogs.Shown.empty());

  // An old layout is refused with a warning.
  WriteBytes(dir.File("old.kfm"), Bytes(MakeHeader(1, 0, psA4, 0, 0, 1)) + Bytes(frameRec(0, 0)));
  d.MergeKFM(dir.File("old.kfm"));
  EXPECT_EQ(d.ObjCount(), 6);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, kOutdatedMerge);

  // A missing file does nothing; a short one merges nothing but still reports a change.
  d.MergeKFM(dir.File("missing.kfm"));
  EXPECT_EQ(changes, 1);
  WriteBytes(dir.File("short.kfm"), "abc");
  d.MergeKFM(dir.File("short.kfm"));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(d.ObjCount(), 6);
}

// The names a merge and a field layout import give are those of VerifyName asked field by field
// against the table as it grows, also where the table already holds "DuplicateN" entries in any
// letter case, where a text or a font of the source is itself such a name, and for empty names.
TEST(KfmFiles, MergedAndImportedNamesAreVerifyNames) {
  ScratchDir dir;
  OkDialogs dialogs;
  const std::vector<std::string> targetTable = {"Name", "DUPLICATE1", "duplicate3", "Arial", "Duplicate4x", ""};
  // Source strings, and records as (kind, text, font).
  const std::vector<std::string> sourceTable = {"name", "Duplicate1", "", "Duplicate2", "Courier", "Duplicate5",
                                                "NAME", "Duplicate7", "Field"};
  const std::vector<std::tuple<TDrawType, int, int>> sourceRecs = {
      {kfField, 0, 4}, {kfField, 1, 4}, {kfText, 3, 4}, {kfField, 2, 4}, {kfField, 2, 5}, {kfField, 6, 7},
      {kfField, 0, 4}, {kfText, 8, 8},  {kfField, 8, 4}, {kfField, 5, 4}, {kfField, 7, 1}, {kfField, 3, 3},
  };
  auto target = [&](TKFM& D) {
    D.Header = MakeHeader(2, 6, psLetter, 800, 1035, 0);
    for (const auto& t : targetTable) D.AddString(t);
    D.Objects->Add(textRec(0, 3, kfField).data());
  };
  std::string src = Bytes(MakeHeader(2, 6, psLetter, 800, 1035, static_cast<int>(sourceRecs.size())));
  for (const auto& [kind, text, font] : sourceRecs) src += Bytes(textRec(text, font, kind));
  for (const auto& t : sourceTable) src += t + "\r\n";
  WriteBytes(dir.File("src.kfm"), src);

  // The reference: the merge step by step, each field's name from VerifyName.
  TKFM want;
  target(want);
  for (const auto& [kind, text, font] : sourceRecs) {
    if (kind == kfField) want.AddString(want.VerifyName(sourceTable[static_cast<size_t>(text)]));
    else want.AddString(sourceTable[static_cast<size_t>(text)]);
    want.AddString(sourceTable[static_cast<size_t>(font)]);
  }
  TKFM merged;
  target(merged);
  merged.MergeKFM(dir.File("src.kfm"));
  EXPECT_EQ(merged.Strings->Text(), want.Strings->Text());
  EXPECT_NE(want.Strings->Text().find("Duplicate2\r\nCourier\r\nDuplicate4\r\n"), std::string::npos)
      << "\"duplicate3\" of the table is taken: " << want.Strings->Text();

  // A field layout of the same names, imported twice.
  std::string layout;
  for (const auto& [kind, text, font] : sourceRecs) {
    TKFLRec k;
    k.SetRecTag(TKFLRec::CurrentTag);
    k.SetFldName(sourceTable[static_cast<size_t>(text)]);
    k.SetFontName(sourceTable[static_cast<size_t>(font)]);
    layout += std::string(reinterpret_cast<const char*>(k.data()), k.Size);
  }
  WriteBytes(dir.File("names.kfl"), layout);
  TKFM wantKfl, imported;
  target(wantKfl);
  target(imported);
  for (int round = 0; round < 2; ++round) {
    for (const auto& [kind, text, font] : sourceRecs) {
      wantKfl.AddString(wantKfl.VerifyName(sourceTable[static_cast<size_t>(text)]));
      wantKfl.AddString(sourceTable[static_cast<size_t>(font)]);
    }
    ASSERT_TRUE(imported.LoadKFL(dir.File("names.kfl")));
  }
  EXPECT_EQ(imported.Strings->Text(), wantKfl.Strings->Text());
}

TEST(KfmFiles, FieldLayoutExport) {
  ScratchDir dir;
  TKFM d;
  d.AddObject(kfText, 0, 0);
  EXPECT_FALSE(d.SaveKFL(dir.File("none.kfl")));
  EXPECT_FALSE(vcl::FileExists(dir.File("none.kfl")));

  Smallint f = d.AddObject(kfField, -3, 44);
  d.UpdString("ABCDEFGHIJKLMNOPQRSTUVWXY", static_cast<Smallint>(d.GetObj(f).TextIndex()));
  d.UpdString("A Font Name Longer Than Twenty", static_cast<Smallint>(d.GetObj(f).FontIndex()));
  TKFMRec r = d.GetObj(f);
  r.SetFontStyle(fbBold | fbItalic);
  r.SetFontColor(12);
  r.SetFormat(ffDate);
  r.SetFieldAttr(0x99);
  r.SetRotation(2);
  d.PutObj(f, r);
  EXPECT_TRUE(d.SaveKFL(dir.File("one.kfl")));
  std::string bytes = ReadBytes(dir.File("one.kfl"));
  ASSERT_EQ(bytes.size(), 72u);
  TKFLRec k;
  k.Load(bytes.data());
  EXPECT_EQ(k.RecTag(), 26);
  EXPECT_EQ(k.X(), -3);
  EXPECT_EQ(k.Y(), 44);
  EXPECT_EQ(k.FldName(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(k.FontName(), "A Font Name Longer T");
  EXPECT_EQ(k.FontStyle(), fbBold | fbItalic);
  EXPECT_EQ(k.FontSize(), 10);
  EXPECT_EQ(k.FontColor(), 12);
  EXPECT_EQ(k.FontHeight(), 13);
  EXPECT_EQ(k.Format(), ffDate);
  EXPECT_EQ(k.FieldAttr(), 0x99);
  for (size_t i = 66; i < 72; ++i) EXPECT_EQ(k.Bytes[i], 0);
}

TEST(KfmFiles, FieldLayoutImport) {
  ScratchDir dir;
  OkDialogs dialogs;
  auto rec = [](int Tag, const char* Name, int X) {
    TKFLRec k;
    k.SetRecTag(static_cast<Byte>(Tag));
    k.SetX(static_cast<Smallint>(X));
    k.SetY(7);
    k.SetFldName(Name);
    k.SetFontName("Courier New");
    k.SetFontSize(12);
    k.SetFontHeight(20);
    k.SetFontColor(4);
    k.SetFormat(ffDollar);
    k.SetFieldAttr(3);
    return std::string(reinterpret_cast<const char*>(k.data()), k.Size);
  };
  TKFM d;
  d.AddObject(kfField, 0, 0);  // Field1
  int changes = 0;
  d.OnChange = [&](vcl::TObject*) { ++changes; };

  WriteBytes(dir.File("good.kfl"), rec(29, "Field1", 5) + rec(26, "Total", 6) + "tail");
  EXPECT_TRUE(d.LoadKFL(dir.File("good.kfl")));
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(d.ObjCount(), 3);
  TKFMRec a = d.GetObj(1);
  EXPECT_EQ(a.Kind(), kfField);
  EXPECT_EQ(d.GetString(static_cast<Smallint>(a.TextIndex())), "Duplicate1");
  EXPECT_EQ(d.GetString(static_cast<Smallint>(a.FontIndex())), "Courier New");
  EXPECT_EQ(a.X(), 5);
  EXPECT_EQ(a.Y(), 7);
  EXPECT_EQ(a.FontSize(), 12);
  EXPECT_EQ(a.FontHeight(), 20);
  EXPECT_EQ(a.GetSmallint(TKFMRec::oFieldFontHeight), 20);
  EXPECT_EQ(a.FontColor(), 4);
  EXPECT_EQ(a.Format(), ffDollar);
  EXPECT_EQ(a.FieldAttr(), 3);
  EXPECT_EQ(a.Rotation(), 0);
  // Measured without the margin SizeField adds.
  vcl::TBitmap b;
  b.Canvas()->Font()->SetName("Courier New");
  b.Canvas()->Font()->SetHeight(-20);
  vcl::TSize e = b.Canvas()->TextExtent("Total");
  EXPECT_EQ(d.GetObj(2).ObjWidth(), e.cx);
  EXPECT_EQ(d.GetObj(2).ObjHeight(), e.cy);

  // A bad tag on the second record: the first stays, an error box, false, no notice.
  WriteBytes(dir.File("bad.kfl"), rec(26, "One", 1) + rec(30, "Two", 2) + rec(26, "Three", 3));
  EXPECT_FALSE(d.LoadKFL(dir.File("bad.kfl")));
  EXPECT_EQ(d.ObjCount(), 4);
  EXPECT_EQ(d.GetString(static_cast<Smallint>(d.GetObj(3).TextIndex())), "One");
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Obsolete KFL file cannot be imported.");
  EXPECT_EQ(dialogs.Shown[0].DlgType, vcl::mtError);
  WriteBytes(dir.File("tag25.kfl"), rec(25, "Zero", 1));
  EXPECT_FALSE(d.LoadKFL(dir.File("tag25.kfl")));
  EXPECT_EQ(d.ObjCount(), 4);

  // Missing and record-less files import nothing.
  EXPECT_FALSE(d.LoadKFL(dir.File("missing.kfl")));
  WriteBytes(dir.File("tiny.kfl"), std::string(71, '\x1a'));
  EXPECT_FALSE(d.LoadKFL(dir.File("tiny.kfl")));
  EXPECT_EQ(changes, 1);
}

}  // namespace
