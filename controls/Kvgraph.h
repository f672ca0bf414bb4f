// A plotting surface: points, lines, boxes, circles and short texts in graph coordinates (y grows
// upwards from the bottom-left corner), kept as 68-byte records in a huge array, painted over a
// light grey grid, and saved to or loaded from a file of those records.
#pragma once

#include <array>

#include "containers/Kvdynhug.h"
#include "platform/stdctrls/ExtCtrls.h"

namespace Kvgraph {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Longint;
using vcl::Single;
using vcl::TColor;

enum TGraphRecType : Byte { grtPoint, grtLine, grtBox, grtCircle, grtText };

// One drawing record as it lies in memory and on disk: little-endian fields at fixed offsets,
// unused bytes zero. RecText is a length byte and at most 39 characters.
class TGraphRec {
 public:
  static constexpr Longint Size = 68;
  static constexpr int MaxText = 39;

  TGraphRec() { FBytes.fill(0); }
  // A copy of the Size bytes at Data.
  static TGraphRec FromBytes(const void* Data);

  // The raw kind byte: a file may hold values outside TGraphRecType.
  TGraphRecType Kind() const { return static_cast<TGraphRecType>(FBytes[0]); }
  void SetKind(TGraphRecType Value) { FBytes[0] = static_cast<Byte>(Value); }
  TColor RecColor() const;
  void SetRecColor(TColor Value);
  Byte RecSize() const { return FBytes[8]; }
  void SetRecSize(Byte Value) { FBytes[8] = Value; }
  Single X1() const { return getSingle(12); }
  Single Y1() const { return getSingle(16); }
  Single X2() const { return getSingle(20); }
  Single Y2() const { return getSingle(24); }
  void SetX1(Single V) { setSingle(12, V); }
  void SetY1(Single V) { setSingle(16, V); }
  void SetX2(Single V) { setSingle(20, V); }
  void SetY2(Single V) { setSingle(24, V); }
  // A length byte above 39 (a damaged file) reads as 39 characters.
  AnsiString RecText() const;
  // Cuts the text to 39 characters; the bytes after it stay zero.
  void SetRecText(const AnsiString& Value);

  const Byte* Data() const { return FBytes.data(); }
  Byte* Data() { return FBytes.data(); }
  friend bool operator==(const TGraphRec&, const TGraphRec&) = default;

 private:
  Single getSingle(int Offset) const;
  void setSingle(int Offset, Single Value);
  std::array<Byte, Size> FBytes;
};

class TkvGraph : public vcl::TPaintBox {
  VCL_CLASS(TkvGraph, vcl::TPaintBox)
 public:
  explicit TkvGraph(vcl::TComponent* AOwner);
  ~TkvGraph() override;

  // Each Add appends a record in DrawColor and DrawSize and, unless updating, invalidates the
  // graph: the records are painted once when the application next paints.
  void AddPoint(Single X, Single Y);
  void AddLine(Single X1, Single Y1, Single X2, Single Y2);
  void AddBox(Single X1, Single Y1, Single X2, Single Y2);
  void AddCircle(Single X1, Single Y1, Single X2, Single Y2);
  void AddText(const AnsiString& Text, Single X, Single Y);
  // Removes every record and repaints, also while updating.
  void Clear();
  // Not counted: one EndUpdate ends any number of BeginUpdate calls, and repaints at once.
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate();
  bool Updating() const { return FUpdating; }
  // The huge array's file errors propagate; LoadFromFile does not repaint.
  void SaveToFile(const AnsiString& FileName);
  void LoadFromFile(const AnsiString& FileName);

  Longint Count() const { return FRecords->Count(); }
  // Raises the huge array's index error outside 0 .. Count-1.
  TGraphRec Records(Longint Index) const;
  Kvdynhug::TkvDynHuge& RecordArray() const { return *FRecords; }

  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor Value) { FBGColor = Value; }
  TColor DrawColor() const { return FDrawColor; }
  void SetDrawColor(TColor Value) { FDrawColor = Value; }
  Byte DrawSize() const { return FDrawSize; }
  void SetDrawSize(Byte Value) { FDrawSize = Value; }
  Single AxisX() const { return FAxisX; }
  void SetAxisX(Single Value);
  Single AxisY() const { return FAxisY; }
  void SetAxisY(Single Value);
  bool AxesMid() const { return FAxesMid; }
  void SetAxesMid(bool Value);
  Longint AxisTicks() const { return FAxisTicks; }
  void SetAxisTicks(Longint Value);
  Single ScaleX() const { return FScaleX; }
  void SetScaleX(Single Value);
  Single ScaleY() const { return FScaleY; }
  void SetScaleY(Single Value);
  bool Border() const { return FBorder; }
  void SetBorder(bool Value);

  // Where a graph point lands on the control: truncated toward zero, y counted from the bottom;
  // values beyond the pixel range saturate.
  vcl::TPoint MapPoint(Single X, Single Y) const;
  // The pixel step of a grid spacing at a scale; 0 when the lines would be closer than a pixel
  // or the scale runs backwards, and that direction then has no grid.
  static Longint GridStep(Single Axis, Single Scale);

  void Loaded() override;

  static const vcl::TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;

 private:
  void append(TGraphRec& Rec);
  void changed();
  std::unique_ptr<Kvdynhug::TkvDynHuge> FRecords;
  TColor FBGColor = vcl::clWhite;
  TColor FDrawColor = vcl::clBlack;
  Byte FDrawSize = 1;
  Single FAxisX = 50.0f;
  Single FAxisY = 50.0f;
  bool FAxesMid = true;
  Longint FAxisTicks = 0;
  Single FScaleX = 1.0f;
  Single FScaleY = 1.0f;
  bool FBorder = true;
  bool FUpdating = false;
};

void Register();

}  // namespace Kvgraph
