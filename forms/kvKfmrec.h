// The stored shapes of a form document: the enumerations kept as one byte each, the 25-byte
// object record, the 99-byte page header and the 72-byte field layout record. Each record is a
// byte image with little-endian accessors at fixed offsets, so what is read is what is written.
#pragma once

#include <array>
#include <cstring>

#include "platform/system/Types.h"

namespace kvKfmrec {

using vcl::AnsiString;
using vcl::Byte;
using vcl::Smallint;
using vcl::Word;

// Every enumeration is stored as its ordinal in one byte. Files may hold values beyond the last
// name; the types are byte-wide so such values survive loading and saving unchanged.
enum TDrawType : Byte { kfNone, kfUnused, kfText, kfFrame, kfLine, kfCkBox, kfField, kfEllipse, kfRoundRect };
enum TLineType : Byte { ltHorz, ltVert, ltDiagL, ltDiagR };
enum TFillStyle : Byte { fsClear, fsSolid, fsDiagonal, fsHash };
enum TPaperSize : Byte { psLegal, psLetter, psA3, psA4, psA5 };
enum TOrientation : Byte { orPortrait, orLandScape };
enum TFieldFormat : Byte {
  ffText, ffCheckBox, ffDropList, ffInteger, ffReal, ffDollar, ffPhone, ffDate, ffTime,
  ffCustom1, ffCustom2, ffCustom3, ffCustom4, ffCustom5, ffCustom6, ffCustom7, ffCustom8
};

constexpr int DrawTypeCount = 9;
constexpr int FieldFormatCount = 17;

// Names as the tools print them; "?" for ordinals outside the tables.
const char* DrawTypeName(int Kind);
const char* FieldFormatName(int Format);
const char* PaperSizeName(int Paper);
const char* LineTypeName(int Type);
const char* FillStyleName(int Style);

// Font style bits of FontStyle.
constexpr Byte fbBold = 1, fbItalic = 2, fbUnderline = 4, fbStrikeOut = 8;

// Shared little-endian byte image behind the three records.
template <size_t N>
struct TByteRecord {
  static constexpr size_t Size = N;
  std::array<Byte, N> Bytes{};

  Byte GetByte(size_t Off) const { return Bytes[Off]; }
  void SetByte(size_t Off, Byte V) { Bytes[Off] = V; }
  Word GetWord(size_t Off) const { return static_cast<Word>(Bytes[Off] | (Bytes[Off + 1] << 8)); }
  void SetWord(size_t Off, Word V) {
    Bytes[Off] = static_cast<Byte>(V & 0xFF);
    Bytes[Off + 1] = static_cast<Byte>(V >> 8);
  }
  Smallint GetSmallint(size_t Off) const { return static_cast<Smallint>(GetWord(Off)); }
  void SetSmallint(size_t Off, Smallint V) { SetWord(Off, static_cast<Word>(V)); }

  Byte* data() { return Bytes.data(); }
  const Byte* data() const { return Bytes.data(); }
  void Load(const void* P) { std::memcpy(Bytes.data(), P, N); }
  void Store(void* P) const { std::memcpy(P, Bytes.data(), N); }
  friend bool operator==(const TByteRecord&, const TByteRecord&) = default;
};

// One drawing object. Bytes 0..8 are common; the meaning of 9..24 depends on Kind, and bytes a
// kind does not use are carried unchanged.
struct TKFMRec : TByteRecord<25> {
  // Offsets of the common part.
  static constexpr size_t oKind = 0, oX = 1, oY = 3, oObjWidth = 5, oObjHeight = 7;
  // Texts and fields.
  static constexpr size_t oTextIndex = 9, oFontIndex = 11, oFontStyle = 13, oFontSize = 14,
                          oFontColor = 15, oRotation = 16, oTextFontHeight = 17, oFormat = 17,
                          oFieldFontHeight = 18, oFieldAttr = 20;
  // Frames, check boxes, rounded rectangles, ellipses.
  static constexpr size_t oLineStyle = 9, oFillStyle = 10, oFillColor = 11, oShapeLineColor = 12,
                          oShapeLineWidth = 13, oRadius = 14;
  // Lines.
  static constexpr size_t oLineType = 10, oLineLineColor = 11, oLineLineWidth = 12;

  TDrawType Kind() const { return static_cast<TDrawType>(GetByte(oKind)); }
  void SetKind(TDrawType V) { SetByte(oKind, V); }
  Smallint X() const { return GetSmallint(oX); }
  void SetX(Smallint V) { SetSmallint(oX, V); }
  Smallint Y() const { return GetSmallint(oY); }
  void SetY(Smallint V) { SetSmallint(oY, V); }
  Word ObjWidth() const { return GetWord(oObjWidth); }
  void SetObjWidth(Word V) { SetWord(oObjWidth, V); }
  Word ObjHeight() const { return GetWord(oObjHeight); }
  void SetObjHeight(Word V) { SetWord(oObjHeight, V); }

  bool HasStrings() const { return Kind() == kfText || Kind() == kfField; }

  Word TextIndex() const { return GetWord(oTextIndex); }
  void SetTextIndex(Word V) { SetWord(oTextIndex, V); }
  Word FontIndex() const { return GetWord(oFontIndex); }
  void SetFontIndex(Word V) { SetWord(oFontIndex, V); }
  Byte FontStyle() const { return GetByte(oFontStyle); }
  void SetFontStyle(Byte V) { SetByte(oFontStyle, V); }
  Byte FontSize() const { return GetByte(oFontSize); }
  void SetFontSize(Byte V) { SetByte(oFontSize, V); }
  Byte FontColor() const { return GetByte(oFontColor); }
  void SetFontColor(Byte V) { SetByte(oFontColor, V); }
  Byte Rotation() const { return GetByte(oRotation); }
  void SetRotation(Byte V) { SetByte(oRotation, V); }
  TFieldFormat Format() const { return static_cast<TFieldFormat>(GetByte(oFormat)); }
  void SetFormat(TFieldFormat V) { SetByte(oFormat, V); }
  Byte FieldAttr() const { return GetByte(oFieldAttr); }
  void SetFieldAttr(Byte V) { SetByte(oFieldAttr, V); }
  // A field keeps its format at 17, so its font height moved one byte up.
  size_t FontHeightOffset() const { return Kind() == kfField ? oFieldFontHeight : oTextFontHeight; }
  Smallint FontHeight() const { return GetSmallint(FontHeightOffset()); }
  void SetFontHeight(Smallint V) { SetSmallint(FontHeightOffset(), V); }

  Byte LineStyle() const { return GetByte(oLineStyle); }
  void SetLineStyle(Byte V) { SetByte(oLineStyle, V); }
  TFillStyle FillStyle() const { return static_cast<TFillStyle>(GetByte(oFillStyle)); }
  void SetFillStyle(TFillStyle V) { SetByte(oFillStyle, V); }
  Byte FillColor() const { return GetByte(oFillColor); }
  void SetFillColor(Byte V) { SetByte(oFillColor, V); }
  Smallint Radius() const { return GetSmallint(oRadius); }
  void SetRadius(Smallint V) { SetSmallint(oRadius, V); }
  TLineType LineType() const { return static_cast<TLineType>(GetByte(oLineType)); }
  void SetLineType(TLineType V) { SetByte(oLineType, V); }
  // Lines keep colour and width one byte lower than the filled shapes.
  size_t LineColorOffset() const { return Kind() == kfLine ? oLineLineColor : oShapeLineColor; }
  size_t LineWidthOffset() const { return Kind() == kfLine ? oLineLineWidth : oShapeLineWidth; }
  Byte LineColor() const { return GetByte(LineColorOffset()); }
  void SetLineColor(Byte V) { SetByte(LineColorOffset(), V); }
  Byte LineWidth() const { return GetByte(LineWidthOffset()); }
  void SetLineWidth(Byte V) { SetByte(LineWidthOffset(), V); }
};

// The page: the first 99 bytes of every stored document.
struct TKFMHeader : TByteRecord<99> {
  static constexpr size_t oCount = 0, oPaperSize = 2, oPenWidth = 3, oPenStyle = 4, oPageWidth = 5,
                          oPageHeight = 7, oVerMajor = 9, oVerMinor = 10, oOrientation = 11;

  Smallint Count() const { return GetSmallint(oCount); }
  void SetCount(Smallint V) { SetSmallint(oCount, V); }
  TPaperSize PaperSize() const { return static_cast<TPaperSize>(GetByte(oPaperSize)); }
  void SetPaperSize(TPaperSize V) { SetByte(oPaperSize, V); }
  Byte PenWidth() const { return GetByte(oPenWidth); }
  void SetPenWidth(Byte V) { SetByte(oPenWidth, V); }
  Byte PenStyle() const { return GetByte(oPenStyle); }
  void SetPenStyle(Byte V) { SetByte(oPenStyle, V); }
  Word PageWidth() const { return GetWord(oPageWidth); }
  void SetPageWidth(Word V) { SetWord(oPageWidth, V); }
  Word PageHeight() const { return GetWord(oPageHeight); }
  void SetPageHeight(Word V) { SetWord(oPageHeight, V); }
  Byte VerMajor() const { return GetByte(oVerMajor); }
  void SetVerMajor(Byte V) { SetByte(oVerMajor, V); }
  Byte VerMinor() const { return GetByte(oVerMinor); }
  void SetVerMinor(Byte V) { SetByte(oVerMinor, V); }
  TOrientation Orientation() const { return static_cast<TOrientation>(GetByte(oOrientation)); }
  void SetOrientation(TOrientation V) { SetByte(oOrientation, V); }

  void Clear() { Bytes.fill(0); }
  // Saved by a designer whose page size and orientation bytes mean something else.
  bool OldLayout() const { return VerMajor() <= 2 && VerMinor() == 0; }
  bool Outdated() const { return VerMajor() <= 2 && VerMinor() < 6; }
};

// Page size in page units for a paper; unknown papers get the letter page.
struct TPageSize {
  Word Width;
  Word Height;
};
TPageSize PaperPageSize(int Paper);

// One field of a field layout file.
struct TKFLRec : TByteRecord<72> {
  static constexpr size_t oRecTag = 0, oX = 1, oY = 3, oFldName = 5, oFontName = 26, oFontStyle = 59,
                          oFontSize = 60, oFontColor = 61, oFontHeight = 62, oFormat = 64, oFieldAttr = 65;
  static constexpr Byte CurrentTag = 26;
  static constexpr Byte MaxTag = 29;
  static constexpr int FldNameCapacity = 20;
  static constexpr int FontNameCapacity = 32;
  // Font names are written no longer than field names, though the slot holds more.
  static constexpr int FontNameWritten = 20;

  Byte RecTag() const { return GetByte(oRecTag); }
  void SetRecTag(Byte V) { SetByte(oRecTag, V); }
  Smallint X() const { return GetSmallint(oX); }
  void SetX(Smallint V) { SetSmallint(oX, V); }
  Smallint Y() const { return GetSmallint(oY); }
  void SetY(Smallint V) { SetSmallint(oY, V); }
  // Length bytes above the slot's capacity read as the whole slot.
  AnsiString FldName() const { return shortString(oFldName, FldNameCapacity); }
  void SetFldName(const AnsiString& S) { setShortString(oFldName, FldNameCapacity, S, FldNameCapacity); }
  AnsiString FontName() const { return shortString(oFontName, FontNameCapacity); }
  void SetFontName(const AnsiString& S) { setShortString(oFontName, FontNameCapacity, S, FontNameWritten); }
  Byte FontStyle() const { return GetByte(oFontStyle); }
  void SetFontStyle(Byte V) { SetByte(oFontStyle, V); }
  Byte FontSize() const { return GetByte(oFontSize); }
  void SetFontSize(Byte V) { SetByte(oFontSize, V); }
  Byte FontColor() const { return GetByte(oFontColor); }
  void SetFontColor(Byte V) { SetByte(oFontColor, V); }
  Smallint FontHeight() const { return GetSmallint(oFontHeight); }
  void SetFontHeight(Smallint V) { SetSmallint(oFontHeight, V); }
  TFieldFormat Format() const { return static_cast<TFieldFormat>(GetByte(oFormat)); }
  void SetFormat(TFieldFormat V) { SetByte(oFormat, V); }
  Byte FieldAttr() const { return GetByte(oFieldAttr); }
  void SetFieldAttr(Byte V) { SetByte(oFieldAttr, V); }
  bool TagAccepted() const { return RecTag() >= CurrentTag && RecTag() <= MaxTag; }

 private:
  AnsiString shortString(size_t Off, int Capacity) const {
    int n = Bytes[Off] > Capacity ? Capacity : Bytes[Off];
    return AnsiString(reinterpret_cast<const char*>(&Bytes[Off + 1]), static_cast<size_t>(n));
  }
  void setShortString(size_t Off, int Capacity, const AnsiString& S, int Limit) {
    size_t n = S.size() < static_cast<size_t>(Limit) ? S.size() : static_cast<size_t>(Limit);
    std::memset(&Bytes[Off], 0, static_cast<size_t>(Capacity) + 1);
    Bytes[Off] = static_cast<Byte>(n);
    std::memcpy(&Bytes[Off + 1], S.data(), n);
  }
};

}  // namespace kvKfmrec
