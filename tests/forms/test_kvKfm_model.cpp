/*
 * Exercises the document in memory: adding, sizing, renaming and deleting objects, the colour
 * table, change notices and copying. Objects are records that are read out, altered and put back,
 * while texts and fields refer by index to a string list shared by the whole document. Deleting an
 * object therefore also has to remove its strings and renumber the indices in the objects that
 * remain. Several tests build on the state left by their earlier steps, so the order of calls
 * inside a test matters.
 */
#include "KfmTestSupport.h"

using namespace kvKfm;
using kfmtest::OkDialogs;

namespace {

// The extent of a text in the font a new object gets, measured the way the platform measures.
vcl::TSize extentOf(const AnsiString& Font, int Size, const AnsiString& Text) {
  // A fresh bitmap supplies the canvas, so the expected sizes are computed with the fonts of the
  // machine running the test and no pixel counts need to be fixed here.
  vcl::TBitmap b;
  b.Canvas()->Font()->SetName(Font);
  b.Canvas()->Font()->SetSize(Size);
  return b.Canvas()->TextExtent(Text);
}

TEST(KfmModel, NewDocumentIsEmpty) {
  TKFM d;
  EXPECT_TRUE(d.Empty());
  EXPECT_EQ(d.Header, TKFMHeader{});
  EXPECT_EQ(d.Strings->Count(), 0);
  EXPECT_EQ(d.GetString(0), "ERROR 0");
  EXPECT_EQ(d.GetString(-4), "ERROR -4");
  EXPECT_FALSE(d.ShowFields);
  EXPECT_EQ(d.ShadeStyle, shDefault);
  EXPECT_TRUE(d.ShowWarnings);
  EXPECT_EQ(d.TextFontName, "Arial");
  EXPECT_EQ(d.FieldFontName, "Courier New");
  EXPECT_TRUE(d.Bitmap->Empty());
}

TEST(KfmModel, AddObjectDefaultsByKind) {
  TKFM d;
  struct K {
    TDrawType Kind;
    int W, H;
    // A FillColor of -1 marks a kind whose fill colour is not checked, here the line.
    int FillColor, LineWidth;
  };
  const K kinds[] = {{kfFrame, 150, 100, 15, 1}, {kfLine, 50, 20, -1, 1}, {kfEllipse, 100, 40, 15, 1},
                     {kfCkBox, 50, 50, 0, 0},    {kfRoundRect, 50, 50, 0, 0}, {kfNone, 50, 50, 0, 0}};
  // All kinds go into one document, so each record is fetched by the index AddObject returned.
  for (auto k : kinds) {
    Smallint i = d.AddObject(k.Kind, 7, -9);
    TKFMRec r = d.GetObj(i);
    EXPECT_EQ(r.Kind(), k.Kind);
    EXPECT_EQ(r.X(), 7);
    EXPECT_EQ(r.Y(), -9);
    EXPECT_EQ(r.ObjWidth(), k.W) << DrawTypeName(k.Kind);
    EXPECT_EQ(r.ObjHeight(), k.H) << DrawTypeName(k.Kind);
    EXPECT_EQ(r.LineWidth(), k.LineWidth) << DrawTypeName(k.Kind);
    if (k.FillColor >= 0) {
      EXPECT_EQ(r.FillColor(), k.FillColor) << DrawTypeName(k.Kind);
    }
    // Bytes from 14 on must be zero for each kind in the table, so no leftover data ends up in a
    // new record.
    for (size_t b = 14; b < 25; ++b) EXPECT_EQ(r.Bytes[b], 0) << DrawTypeName(k.Kind) << " byte " << b;
  }
  // None of these kinds owns a string; texts and fields add two each, the text and the font name.
  EXPECT_EQ(d.Strings->Count(), 0);
}

TEST(KfmModel, NewTextIsSizedFromItsFont) {
  TKFM d;
  EXPECT_EQ(d.AddObject(kfText, 10, 20), 0);
  ASSERT_EQ(d.Strings->Count(), 2);
  EXPECT_EQ(d.Strings->Strings(0), "Text");
  EXPECT_EQ(d.Strings->Strings(1), "Arial");
  TKFMRec r = d.GetObj(0);
  vcl::TSize e = extentOf("Arial", 10, "Text");
  EXPECT_GT(e.cx, 0);
  // The width is the measured extent plus 4 pixels; the height has no such allowance.
  EXPECT_EQ(r.ObjWidth(), e.cx + 4);
  EXPECT_EQ(r.ObjHeight(), e.cy);
  EXPECT_EQ(r.FontSize(), 10);
  EXPECT_EQ(r.FontHeight(), 13);  // 10 points at 96 pixels per inch

  // Turned texts swap the sides.
  r.SetRotation(1);
  // r is a local copy, so the rotation reaches the document through PutObj. SizeText must come
  // after it, or it would measure the unturned text.
  d.PutObj(0, r);
  d.SizeText(0);
  r = d.GetObj(0);
  EXPECT_EQ(r.ObjWidth(), e.cy);
  EXPECT_EQ(r.ObjHeight(), e.cx + 4);

  Smallint f = d.AddObject(kfField, 0, 0);
  TKFMRec fr = d.GetObj(f);
  vcl::TSize fe = extentOf("Courier New", 10, "Field1");
  EXPECT_EQ(fr.ObjWidth(), fe.cx + 4);
  EXPECT_EQ(fr.ObjHeight(), fe.cy);
  EXPECT_EQ(fr.GetSmallint(TKFMRec::oFieldFontHeight), 13);
  EXPECT_EQ(fr.Format(), ffText);
  EXPECT_EQ(fr.FieldAttr(), 40);
}

TEST(KfmModel, FieldNamesAndDeletionRenumbering) {
  TKFM d;
  for (int i = 0; i < 3; ++i) d.AddObject(kfField, 0, 0);
  // Each field takes two list entries, name then font, so the names sit at 0, 2 and 4.
  EXPECT_EQ(d.GetString(0), "Field1");
  EXPECT_EQ(d.GetString(2), "Field2");
  EXPECT_EQ(d.GetString(4), "Field3");
  // Removes the second field with strings 2 and 3. The third field pointed at 4 and 5 and must now
  // point at 2 and 3, or it would read past the end of the list.
  d.DeleteObj(1);
  EXPECT_EQ(d.Strings->Count(), 4);
  TKFMRec third = d.GetObj(1);
  EXPECT_EQ(third.TextIndex(), 2);
  EXPECT_EQ(third.FontIndex(), 3);
  EXPECT_EQ(d.GetString(third.TextIndex()), "Field3");
  // Field1 and Field3 are still in use, so the lowest free number is 2.
  EXPECT_EQ(d.NextName(), "Field2");
  // Case does not make a name free.
  d.UpdString("FIELD2", 0);
  // The list now holds FIELD2 and Field3, which frees 1 again.
  EXPECT_EQ(d.NextName(), "Field1");

  // Deleting the first of two texts moves the second's strings down to 0 and 1.
  TKFM t;
  t.AddObject(kfText, 0, 0);
  t.AddObject(kfText, 0, 0);
  t.UpdString("second", 2);
  t.DeleteObj(0);
  ASSERT_EQ(t.Strings->Count(), 2);
  EXPECT_EQ(t.GetObj(0).TextIndex(), 0);
  EXPECT_EQ(t.GetObj(0).FontIndex(), 1);
  EXPECT_EQ(t.GetString(0), "second");

  // Indices outside the list change nothing.
  t.DeleteObj(-1);
  // One object is left, so index 1 is just past the end.
  t.DeleteObj(1);
  t.DelString(5);
  t.UpdString("x", -1);
  t.FixString(0, 3);
  EXPECT_EQ(t.ObjCount(), 1);
  EXPECT_EQ(t.Strings->Count(), 2);
  EXPECT_EQ(t.GetObj(0).TextIndex(), 0);
}

TEST(KfmModel, VerifyNameAndNameCheck) {
  TKFM d;
  d.AddObject(kfText, 0, 0);   // "Text", "Arial"
  d.AddObject(kfField, 0, 0);  // "Field1", "Courier New"
  EXPECT_EQ(d.VerifyName("Free"), "Free");
  // The list already holds "Arial" as a font name. The comparison covers the whole string list,
  // font names included, and ignores case.
  EXPECT_EQ(d.VerifyName("arial"), "Duplicate1");
  d.AddString("DUPLICATE1");
  // DUPLICATE1 was added just above, so the counter has to move on to 2.
  EXPECT_EQ(d.VerifyName("Arial"), "Duplicate2");

  // The second argument is the index of the object being named, whose own current name does not
  // count as a clash. A name with a space is refused outright.
  EXPECT_FALSE(d.NameCheck("two words", 1));
  EXPECT_TRUE(d.NameCheck("Field1", 1));   // its own name
  EXPECT_TRUE(d.NameCheck("field1", 1));
  EXPECT_FALSE(d.NameCheck("Field1", 0));  // someone else's
  EXPECT_FALSE(d.NameCheck("Courier New", 1));
  EXPECT_FALSE(d.NameCheck("text", 1));
  EXPECT_TRUE(d.NameCheck("Amount", 1));
}

TEST(KfmModel, ObjectLimitShowsMessageAndChangesNothing) {
  OkDialogs dialogs;
  TKFM d;
  for (int i = 0; i < MaxObjects; ++i) d.AddObject(kfFrame, static_cast<Smallint>(i % 100), 0);
  EXPECT_TRUE(dialogs.Shown.empty());
  TKFMRec last = d.GetObj(MaxObjects - 1);
  // A refused add still returns the index of the last object, so the return value alone does not
  // tell a caller that nothing was added.
  EXPECT_EQ(d.AddObject(kfText, 5, 5), MaxObjects - 1);
  EXPECT_EQ(d.ObjCount(), MaxObjects);
  EXPECT_EQ(d.GetObj(MaxObjects - 1), last);
  // A text would have brought two strings, so the limit has to be checked before the string list
  // is touched.
  EXPECT_EQ(d.Strings->Count(), 0);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Maximum 2500 objects reached! Combine and/or delete objects.");
  EXPECT_EQ(dialogs.Shown[0].DlgType, vcl::mtWarning);
  EXPECT_TRUE(dialogs.Shown[0].Buttons == vcl::TMsgDlgButtons{vcl::mbOK});
}

TEST(KfmModel, Palette) {
  // Colours have red in the low byte, so 0x0000FF at index 9 is red and 0xFF0000 at 12 is blue.
  const std::pair<int, vcl::Cardinal> table[] = {
      {0, 0x000000}, {1, 0x000080},  {2, 0x008000},  {3, 0x008080},  {4, 0x800000},  {5, 0x800080},
      {6, 0x808000}, {7, 0x808080},  {8, 0xC0C0C0},  {9, 0x0000FF},  {10, 0x00FF00}, {11, 0x00FFFF},
      {12, 0xFF0000}, {13, 0xFF00FF}, {14, 0xFFFF00}, {15, 0xFFFFFF}, {16, 0xAAFFFF}};
  for (auto [i, c] : table) {
    EXPECT_EQ(static_cast<vcl::Cardinal>(TKFM::ByteToColor(static_cast<Byte>(i))), c) << i;
    EXPECT_EQ(TKFM::ColorToByte(TColor(c)), i) << i;
  }
  // Indices past 16 give black.
  EXPECT_EQ(static_cast<vcl::Cardinal>(TKFM::ByteToColor(17)), 0u);
  EXPECT_EQ(static_cast<vcl::Cardinal>(TKFM::ByteToColor(255)), 0u);
  // A colour outside the table becomes index 0, the same as black, so converting it back does not
  // restore it.
  EXPECT_EQ(TKFM::ColorToByte(TColor(0x123456)), 0);
  EXPECT_EQ(TKFM::ColorToByte(vcl::clBtnFace), 0);
}

TEST(KfmModel, ChangeNotices) {
  TKFM d, src;
  int changes = 0;
  d.OnChange = [&](vcl::TObject* Sender) {
    EXPECT_EQ(Sender, &d);
    ++changes;
  };
  d.AddObject(kfText, 0, 0);
  d.AddObject(kfFrame, 0, 0);
  d.DeleteObj(1);
  d.AddString("x");
  // The text's two strings sit at 0 and 1 and the frame has none, so "x" is at 2.
  d.DelString(2);
  // Adding and deleting raise no notice; a caller that needs one has to raise it itself. Clear
  // does raise one.
  EXPECT_EQ(changes, 0);
  d.Clear();
  EXPECT_EQ(changes, 1);

  src.AddObject(kfText, 3, 4);
  src.Header.SetPageWidth(640);
  src.ShowFields = true;
  changes = 0;
  d.Assign(&src);
  // One Assign notifies twice, so a handler must cope with being called more than once for a
  // single copy.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(d.ObjCount(), 1);
  EXPECT_EQ(d.Header, src.Header);
  EXPECT_EQ(d.Strings->Text(), src.Strings->Text());
  // The source had ShowFields on. It is a setting of the target and is not copied with the
  // content.
  EXPECT_FALSE(d.ShowFields);

  // An empty source leaves the target cleared, header zero.
  TKFM empty;
  empty.Header.SetPageWidth(999);
  d.Assign(&empty);
  EXPECT_TRUE(d.Empty());
  // The source's page width of 999 is not carried over, because a source without objects copies
  // nothing, not even its header.
  EXPECT_EQ(d.Header, TKFMHeader{});
  EXPECT_EQ(changes, 4);

  // Through the persistent interface too.
  d.Assign(static_cast<vcl::TPersistent*>(&src));
  EXPECT_EQ(d.ObjCount(), 1);

  // Assigned to itself a document keeps its objects, strings and header, and still tells twice.
  changes = 0;
  const TKFMHeader before = d.Header;
  // Clearing the target before copying would wipe the source here, so this case needs its own
  // handling.
  d.Assign(&d);
  EXPECT_EQ(d.ObjCount(), 1);
  EXPECT_EQ(d.Strings->Count(), 2);
  EXPECT_EQ(d.GetString(0), "Text");
  EXPECT_EQ(d.Header, before);
  EXPECT_EQ(changes, 2);
}

TEST(KfmModel, ObjectIndexBeyondTheLastRaises) {
  TKFM d;
  d.AddObject(kfFrame, 0, 0);
  // With one object the valid index is 0; both one past the end and a negative index must raise.
  EXPECT_THROW(d.SizeText(1), kvDynslm::EDynArrayIndexBounds);
  EXPECT_THROW(d.SizeField(-1), kvDynslm::EDynArrayIndexBounds);
}

}  // namespace
