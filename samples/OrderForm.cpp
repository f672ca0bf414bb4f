// The sample order form: one letter page that uses every kind of object, several fonts, styles,
// rotations, fills, line types and field formats. Built through the document's own editing
// operations, the way the designer builds documents.
#include "samples/OrderForm.h"

#include <exception>
#include <filesystem>

namespace OrderForm {

using namespace kvKfm;

namespace {

// Turns one call into one finished object. AddObject makes the object and returns its index,
// GetObj gives its record, the setters fill that in, and PutObj stores it under the same index.
// The record is a local variable, so a setter called after PutObj would not reach the document.
// Strings go directly to the document, through indexes read from the record.
class Builder {
 public:
  explicit Builder(TKFM& Doc) : D(Doc) {}

  // Size is narrowed to a byte, so it must stay within 0 to 255: 300 would turn into 44.
  Smallint Text(int X, int Y, const AnsiString& S, const AnsiString& Font, int Size, Byte Style = 0,
                Byte Color = 0, Byte Rotation = 0) {
    Smallint i = D.AddObject(kfText, static_cast<Smallint>(X), static_cast<Smallint>(Y));
    TKFMRec r = D.GetObj(i);
    D.UpdString(S, static_cast<Smallint>(r.TextIndex()));
    D.UpdString(Font, static_cast<Smallint>(r.FontIndex()));
    r.SetFontSize(static_cast<Byte>(Size));
    r.SetFontStyle(Style);
    r.SetFontColor(Color);
    r.SetRotation(Rotation);
    D.PutObj(i, r);
    // Sizing is given only the index, not r, so the text's font and rotation have to be stored by
    // PutObj before this call.
    D.SizeText(i);
    return i;
  }

  Smallint Field(int X, int Y, const AnsiString& Name, TFieldFormat Format, const AnsiString& Font = "Courier New",
                 int Size = 10, Byte Style = 0) {
    Smallint i = D.AddObject(kfField, static_cast<Smallint>(X), static_cast<Smallint>(Y));
    TKFMRec r = D.GetObj(i);
    // The stored name is what VerifyName returns for Name, so look a field up by that result
    // rather than by the argument.
    D.UpdString(D.VerifyName(Name), static_cast<Smallint>(r.TextIndex()));
    D.UpdString(Font, static_cast<Smallint>(r.FontIndex()));
    r.SetFontSize(static_cast<Byte>(Size));
    r.SetFontStyle(Style);
    r.SetFormat(Format);
    D.PutObj(i, r);
    D.SizeField(i);
    return i;
  }

  // Width and height come from the caller and no sizing call follows, unlike for texts and fields.
  // The defaults give an unfilled shape with a line of width 1.
  Smallint Shape(TDrawType Kind, int X, int Y, int W, int H, Byte LineStyle = 0, TFillStyle Fill = fsClear,
                 Byte FillColor = 15, Byte LineColor = 0, Byte LineWidth = 1, Smallint Radius = 0) {
    Smallint i = D.AddObject(Kind, static_cast<Smallint>(X), static_cast<Smallint>(Y));
    TKFMRec r = D.GetObj(i);
    r.SetObjWidth(static_cast<Word>(W));
    r.SetObjHeight(static_cast<Word>(H));
    r.SetLineStyle(LineStyle);
    r.SetFillStyle(Fill);
    r.SetFillColor(FillColor);
    r.SetLineColor(LineColor);
    r.SetLineWidth(LineWidth);
    // An ellipse gets no radius; a Radius passed with kfEllipse is ignored.
    if (Kind != kfEllipse) r.SetRadius(Radius);
    D.PutObj(i, r);
    return i;
  }

  // X, Y, W and H give the box that holds the line, not its end points; Type says how the line
  // runs within it.
  Smallint Line(TLineType Type, int X, int Y, int W, int H, Byte Style = 0, Byte Color = 0, Byte Width = 1) {
    Smallint i = D.AddObject(kfLine, static_cast<Smallint>(X), static_cast<Smallint>(Y));
    TKFMRec r = D.GetObj(i);
    r.SetObjWidth(static_cast<Word>(W));
    r.SetObjHeight(static_cast<Word>(H));
    r.SetLineType(Type);
    r.SetLineStyle(Style);
    r.SetLineColor(Color);
    r.SetLineWidth(Width);
    D.PutObj(i, r);
    return i;
  }

  TKFM& D;
};

}  // namespace

// Clear comes first, so nothing Doc held before mixes with the sample. The coordinates below are
// in units of the 800 by 1035 page set here.
void Build(TKFM& Doc) {
  Doc.Clear();
  Doc.Header.SetPaperSize(psLetter);
  Doc.Header.SetPageWidth(800);
  Doc.Header.SetPageHeight(1035);
  Doc.Header.SetPenWidth(1);
  Doc.Header.SetPenStyle(0);
  Doc.Header.SetVerMajor(2);
  Doc.Header.SetVerMinor(6);
  Doc.Header.SetOrientation(orPortrait);
  Builder b(Doc);

  // Letterhead.
  b.Shape(kfRoundRect, 30, 24, 740, 96, 0, fsSolid, 16, 4, 2, 14);
  b.Text(48, 34, "ORDER FORM", "Arial", 24, fbBold, 4);
  b.Text(50, 76, "Northwind Supply Co.", "Times New Roman", 12, fbItalic);
  b.Text(50, 96, "14 Harbour Road, Portsmouth", "Arial", 8);
  b.Text(520, 40, "Order No.", "Arial", 9, fbBold);
  b.Field(600, 40, "OrderNo", ffInteger, "Courier New", 10, fbBold);
  b.Text(520, 64, "Date", "Arial", 9, fbBold);
  b.Field(600, 64, "OrderDate", ffDate);
  b.Text(520, 88, "Time", "Arial", 9, fbBold);
  b.Field(600, 88, "OrderTime", ffTime);

  // Margins: texts running down and up.
  b.Text(778, 160, "CUSTOMER COPY - RETAIN FOR YOUR RECORDS", "Arial", 8, 0, 7, 1);
  b.Text(6, 900, "Form NW-12  rev. 2", "Times New Roman", 8, fbItalic, 7, 2);

  // Bill to (rounded) and ship to (square, filled).
  b.Shape(kfFrame, 30, 140, 360, 150, 0, fsClear, 15, 0, 1, 10);
  b.Text(40, 146, "Bill to", "Arial", 10, fbBold | fbUnderline);
  b.Field(50, 172, "BillName", ffText);
  b.Field(50, 196, "BillStreet", ffText);
  b.Field(50, 220, "BillCity", ffText);
  b.Field(50, 256, "BillPhone", ffPhone);
  b.Shape(kfFrame, 410, 140, 360, 150, 0, fsSolid, 16, 0, 1);
  b.Text(420, 146, "Ship to", "Arial", 10, fbBold | fbUnderline);
  b.Field(430, 172, "ShipName", ffText);
  b.Field(430, 196, "ShipStreet", ffText);
  b.Field(430, 220, "ShipCity", ffText);
  b.Text(430, 256, "Ship via", "Arial", 9);
  b.Field(500, 256, "ShipVia", ffDropList);

  // The item table: a grey heading band, grid lines, three rows of fields.
  const int top = 310, rowH = 30, rows = 6, left = 30, right = 770;
  // The first and last entries repeat left and right, so moving the table means changing both
  // places.
  const int cols[] = {30, 100, 470, 620, 770};
  b.Shape(kfFrame, left, top, right - left, rowH, 0, fsSolid, 8, 0, 1);
  // Seven bands of 30, the heading and six rows, make the frame 210 high: it runs from 310 to 520.
  b.Shape(kfFrame, left, top, right - left, rowH * (rows + 1), 0, fsClear, 15, 0, 2);
  const char* heads[] = {"Qty", "Description", "Unit price", "Amount"};
  for (int c = 0; c < 4; ++c) b.Text(cols[c] + 8, top + 6, heads[c], "Arial", 10, fbBold, 15);
  // The box is 10 wide and starts 5 before the column edge, which centres it there: for c = 1 it
  // spans 95 to 105 around 100.
  for (int c = 1; c < 4; ++c) b.Line(ltVert, cols[c] - 5, top, 10, rowH * (rows + 1));
  // Centred the same way on each row's upper edge: r = 1 gives 335 to 345 around 340, the bottom
  // of the heading band, and takes line style 0 where the others take 2.
  for (int r = 1; r <= rows; ++r) b.Line(ltHorz, left, top + r * rowH - 5, right - left, 10, r == 1 ? 0 : 2, 7);
  for (int r = 0; r < 3; ++r) {
    // Skips the heading band and adds 8 of padding, so the three rows of fields start at 348, 378
    // and 408; the other three rows stay blank.
    int y = top + (r + 1) * rowH + 8;
    AnsiString n = vcl::IntToStr(r + 1);
    b.Field(cols[0] + 8, y, "Qty" + n, ffInteger);
    b.Field(cols[1] + 8, y, "Item" + n, ffText);
    b.Field(cols[2] + 8, y, "Price" + n, ffDollar);
    b.Field(cols[3] + 8, y, "Amount" + n, ffDollar);
  }

  // Totals.
  const int ty = top + rowH * (rows + 1) + 16;
  // ty is 310 + 210 + 16 = 536. The payment, notes, office and signature blocks are placed from it
  // too, so a change to rowH or rows moves them all.
  b.Text(470, ty, "Subtotal", "Arial", 10);
  b.Field(628, ty, "SubtotalAmount", ffDollar);
  b.Text(470, ty + 26, "Tax rate", "Arial", 10);
  b.Field(628, ty + 26, "TaxRate", ffReal);
  b.Line(ltHorz, 470, ty + 46, 300, 10, 0, 0, 2);
  b.Text(470, ty + 60, "TOTAL", "Arial", 12, fbBold);
  b.Field(628, ty + 60, "TotalAmount", ffDollar, "Courier New", 12, fbBold);

  // Payment: check boxes with check-box fields placed on them.
  const int py = ty;
  b.Text(40, py, "Payment", "Arial", 10, fbBold);
  const char* ways[] = {"Cash", "Cheque", "Card"};
  for (int i = 0; i < 3; ++i) {
    int y = py + 24 + i * 26;
    b.Shape(kfCkBox, 44, y, 16, 16);
    // The field starts 3 right of and 2 below the corner of its box. The names come out as
    // PayCash, PayCheque and PayCard.
    b.Field(47, y + 2, AnsiString("Pay") + ways[i], ffCheckBox, "Courier New", 8);
    b.Text(112, y, ways[i], "Arial", 10);
  }
  b.Text(170, py + 24, "Card no.", "Arial", 9);
  b.Field(230, py + 24, "CardNo", ffCustom1);
  b.Text(170, py + 50, "Expires", "Arial", 9);
  b.Field(230, py + 50, "CardExpiry", ffCustom2);

  // Notes in a hatched rounded box; a struck-out obsolete line.
  const int ny = ty + 110;
  b.Shape(kfRoundRect, 30, ny, 420, 110, 1, fsDiagonal, 8, 7, 1, 20);
  b.Text(44, ny + 8, "Notes", "Times New Roman", 11, fbBold | fbItalic);
  b.Field(44, ny + 34, "NotesText", ffText, "Arial", 9, fbItalic);
  b.Text(44, ny + 80, "Delivery within 10 days", "Arial", 8, fbStrikeOut, 9);

  // The office box: a void cross, a dashed stamp ellipse, a cross-hatched seal.
  b.Shape(kfFrame, 470, ny, 300, 110, 2, fsClear, 15, 7, 1);
  // Both diagonals share one box, 150 wide, so they cross in the left half of the 300 wide office
  // frame.
  b.Line(ltDiagL, 470, ny, 150, 110, 0, 9);
  b.Line(ltDiagR, 470, ny, 150, 110, 0, 9);
  b.Text(486, ny + 44, "VOID", "Arial", 16, fbBold, 9);
  b.Shape(kfEllipse, 640, ny + 10, 120, 60, 1, fsClear, 15, 9, 3);
  b.Text(668, ny + 28, "PAID", "Arial", 14, fbBold, 9);
  b.Shape(kfEllipse, 670, ny + 76, 60, 28, 0, fsHash, 2, 2, 1);

  // Signature lines: dotted and dashed.
  const int sy = ny + 170;
  b.Line(ltHorz, 30, sy, 330, 20, 2, 0, 1);
  b.Text(30, sy + 16, "Customer signature", "Arial", 8);
  b.Line(ltHorz, 440, sy, 330, 20, 1, 0, 1);
  b.Text(440, sy + 16, "Authorised by", "Arial", 8);
  b.Field(440, sy - 14, "Approver", ffCustom3, "Times New Roman", 10, fbItalic);
  // Placed at a fixed 1000, so it does not move with the blocks above; a taller table could push
  // the signatures into it.
  b.Text(30, 1000, "Thank you for your order.", "Times New Roman", 10, fbItalic, 2);
}

void Load(TKFM& Doc) {
  const auto& bytes = Embedded();
  if (bytes.empty()) {
    Build(Doc);
    return;
  }
  vcl::TMemoryStream m;
  m.WriteBuffer(bytes.data(), static_cast<Longint>(bytes.size()));
  // Writing leaves the position at the end of the stream; without this step the load would start
  // there and find no data.
  m.SetPosition(0);
  Doc.LoadFromStream(m);
}

// Creating the directory and loading the sample happen outside step, so a failure there reaches
// the caller instead of the returned list.
std::vector<std::string> WriteDemo(const std::string& Dir) {
  std::filesystem::create_directories(Dir);
  TKFM d;
  Load(d);
  std::vector<std::string> files;
  // Runs one export and records its outcome. A std::exception becomes an entry in the list, so the
  // remaining formats are still tried.
  auto step = [&](const char* Name, auto&& Write) {
    std::string path = (std::filesystem::path(Dir) / Name).string();
    try {
      Write(path);
      files.push_back(path);
    } catch (const std::exception& e) {
      files.push_back(path + " not written: " + e.what());
    }
  };
  step("order_form.png", [&](const std::string& P) {
    d.ShowFields = true;
    // Exactly twice the 800 by 1035 page in both directions, which keeps its proportions. The
    // picture is saved from d.Bitmap, so ClearBMP has to wait until after that.
    d.ScaleDraw(vcl::Rect(0, 0, 1600, 2070));
    d.Bitmap->SaveToFile(P);
    d.ClearBMP();
    d.ShowFields = false;
  });
  step("order_form.bmp", [&](const std::string& P) { d.SaveAsBitmap(P); });
  step("order_form.wmf", [&](const std::string& P) { d.SaveAsMetafile(P, false); });
  step("order_form.emf", [&](const std::string& P) { d.SaveAsMetafile(P, true); });
  step("order_form.rtf", [&](const std::string& P) { d.SaveAsRTF(P); });
  step("order_form.kfm", [&](const std::string& P) { d.SaveToFile(P); });
  step("order_form.kfl", [&](const std::string& P) { d.SaveKFL(P); });
  return files;
}

}  // namespace OrderForm
