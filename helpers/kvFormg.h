// The form grower: a non-visual component that keeps the controls of its form in proportion when
// the form is resized. It takes a snapshot of the form and of every control (and of the columns
// and rows of grids) once, and scales each control from that snapshot on every resize.
#pragma once

#include <memory>
#include <vector>

#include "containers/kvDynslm.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/Grids.h"

namespace kvFormg {

using namespace vcl;

enum TGrowType { gtHorz, gtVert, gtBoth };
VCL_ENUM_NAMES(TGrowType, "gtHorz", "gtVert", "gtBoth")

// A view of a grid that reaches its column and row counts and sizes.
class TNewGrid : public TCustomGrid {
  VCL_CLASS(TNewGrid, TCustomGrid)
 public:
  using TCustomGrid::TCustomGrid;
};

// One snapshot record of 19 bytes, fields without gaps: Index, Left, Top, Height, Width (16-bit
// each), IsGrid (1 byte), ColRatios and RowRatios (4 bytes each). The two ratio fields hold a
// handle of the ratio array (1 + its place in the grower's table; 0 for none), so a 4-byte field
// never has to carry a wider pointer.
constexpr Longint kGrowItemSize = 19;
namespace GrowItem {
constexpr size_t Index = 0, Left = 2, Top = 4, Height = 6, Width = 8, IsGrid = 10, ColRatios = 11, RowRatios = 15;
}

class TkvFormGrow : public TComponent {
  VCL_CLASS(TkvFormGrow, TComponent)
 public:
  explicit TkvFormGrow(TComponent* AOwner);
  ~TkvFormGrow() override;

  void Init();
  void Grow();
  void FormResize(TObject* Sender);
  void ClearArrays();

  bool AutoInit() const { return FAutoInit; }
  void SetAutoInit(bool Value) { FAutoInit = Value; }
  bool AutoGrow() const { return FAutoGrow; }
  void SetAutoGrow(bool Value) { FAutoGrow = Value; }
  bool AutoGrid() const { return FAutoGrid; }
  void SetAutoGrid(bool Value) { FAutoGrid = Value; }
  TGrowType GrowType() const { return FGrowType; }
  void SetGrowType(TGrowType Value) { FGrowType = Value; }
  Smallint TagExclSize() const { return FTagExclSize; }
  void SetTagExclSize(Smallint Value) { FTagExclSize = Value; }
  Smallint TagExclMove() const { return FTagExclMove; }
  void SetTagExclMove(Smallint Value) { FTagExclMove = Value; }
  Smallint TagExclBoth() const { return FTagExclBoth; }
  void SetTagExclBoth(Smallint Value) { FTagExclBoth = Value; }

  bool Initialized() const { return FInitialized; }
  TForm* Form() const { return FForm; }
  // The snapshot: one 19-byte record per control.
  kvDynslm::TkvDynArray* Items() const { return FItems.get(); }
  // The ratio array a record's ColRatios or RowRatios field names (null for none).
  kvDynslm::TkvDynArray* RatioArray(Longint Handle) const;

  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Loaded() override;

 private:
  Longint keepRatios(std::unique_ptr<kvDynslm::TkvDynArray> A);

  TForm* FForm = nullptr;
  // The form's snapshot: index (always -1), left, top, height, width.
  Smallint FFormIndex = -1, FFormLeft = 0, FFormTop = 0, FFormHeight = 0, FFormWidth = 0;
  bool FInitialized = false;
  TGrowType FGrowType = gtHorz;
  Smallint FTagExclSize = -1, FTagExclMove = -1, FTagExclBoth = -1;
  void* FItemBlock = nullptr;
  std::unique_ptr<kvDynslm::TkvDynArray> FItems;
  std::vector<std::unique_ptr<kvDynslm::TkvDynArray>> FRatios;
  TNotifyEvent OldOnResize;
  // Cleared when the grower goes, so a form that outlives it calls only its old handler.
  std::shared_ptr<TkvFormGrow*> FAlive;
  bool FAutoInit = true, FAutoGrow = true, FAutoGrid = true;
};

void Register();

}  // namespace kvFormg
