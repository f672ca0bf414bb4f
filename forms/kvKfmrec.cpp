/*
 * Turns the ordinals stored in form records into printable names, and paper ordinals into page
 * sizes. The name functions share one bounds-checked lookup and return string literals, so callers
 * never free the result.
 */
#include "forms/kvKfmrec.h"

namespace kvKfmrec {

namespace {
// N is deduced from the array, so the bound follows the table when names are added.
template <size_t N>
const char* nameOf(const char* const (&Names)[N], int V) {
  // With the five paper names, 4 gives "psA5", while 5 and -1 give "?".
  return V >= 0 && static_cast<size_t>(V) < N ? Names[V] : "?";
}
}  // namespace

const char* DrawTypeName(int Kind) {
  static const char* const names[] = {"kfNone", "kfUnused", "kfText",    "kfFrame",    "kfLine",
                                      "kfCkBox", "kfField", "kfEllipse", "kfRoundRect"};
  return nameOf(names, Kind);
}

const char* FieldFormatName(int Format) {
  // Position is the ordinal, so the order must match TFieldFormat: 5 is "ffDollar".
  static const char* const names[] = {"ffText",    "ffCheckBox", "ffDropList", "ffInteger", "ffReal",
                                      "ffDollar",  "ffPhone",    "ffDate",     "ffTime",    "ffCustom1",
                                      "ffCustom2", "ffCustom3",  "ffCustom4",  "ffCustom5", "ffCustom6",
                                      "ffCustom7", "ffCustom8"};
  return nameOf(names, Format);
}

const char* PaperSizeName(int Paper) {
  static const char* const names[] = {"psLegal", "psLetter", "psA3", "psA4", "psA5"};
  return nameOf(names, Paper);
}

const char* LineTypeName(int Type) {
  static const char* const names[] = {"ltHorz", "ltVert", "ltDiagL", "ltDiagR"};
  return nameOf(names, Type);
}

const char* FillStyleName(int Style) {
  static const char* const names[] = {"fsClear", "fsSolid", "fsDiagonal", "fsHash"};
  return nameOf(names, Style);
}

// Sizes are upright, width first; orientation is not considered here.
TPageSize PaperPageSize(int Paper) {
  switch (Paper) {
    case psLegal: return {800, 1320};
    case psLetter: return {800, 1035};
    case psA3: return {1100, 1556};
    case psA4: return {778, 1095};
    case psA5: return {551, 778};
    default: return {800, 1035};
  }
}

}  // namespace kvKfmrec
