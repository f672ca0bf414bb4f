/*
 * Scales the controls of a form by the ratio of its present size to its size at the last snapshot.
 * Init writes the snapshot as packed little-endian records, with the column and row ratios of
 * grids in a separate table reached by handles. Loaded takes it and hooks the form's OnResize;
 * from then on FormResize runs Grow and passes the event on to the handler that was there before.
 * Grow does nothing until Init has run on a form.
 */
#include "helpers/kvFormg.h"

#include <cfenv>
#include <cmath>
#include <cstring>

#include "platform/designer/DesignRegistry.h"
#include "platform/system/ByteOrder.h"
#include "platform/system/FloatCodec.h"
#include "platform/winapi/WinUser.h"

namespace kvFormg {

namespace {

// A ratio as the 6-byte real keeps it.
Extended asReal48(Extended V) { return Real48ToExtended(ExtendedToReal48(V)); }

// Nearest integer, halves to the even neighbour.
Integer rnd(Extended V) {
  // nearbyint follows the current rounding mode, so the mode is set for this one call and then put
  // back. 2.5 gives 2 and 3.5 gives 4.
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const Extended r = std::nearbyint(V);
  std::fesetround(old);
  return static_cast<Integer>(r);
}

}  // namespace

// A null owner is accepted and leaves FForm null, which makes Init and Grow do nothing; an owner
// that is not a form raises EInvalidCast.
TkvFormGrow::TkvFormGrow(TComponent* AOwner) : TComponent(AOwner) {
  if (AOwner) {
    FForm = dynamic_cast<TForm*>(AOwner);
    if (!FForm) throw EInvalidCast("Invalid class typecast");
  }
  FItems = std::make_unique<kvDynslm::TkvDynArray>(kGrowItemSize);
  // The resize closure shares this cell and not the grower itself, so it can still look at the
  // cell after the grower is gone.
  FAlive = std::make_shared<TkvFormGrow*>(this);
}

TkvFormGrow::~TkvFormGrow() {
  *FAlive = nullptr;
  ClearArrays();
}

// Handles start at 1. The 0 in the zeroed record of a control without ratios therefore gives null,
// as does a handle past the end of the table.
kvDynslm::TkvDynArray* TkvFormGrow::RatioArray(Longint Handle) const {
  if (Handle <= 0 || static_cast<size_t>(Handle) > FRatios.size()) return nullptr;
  return FRatios[static_cast<size_t>(Handle - 1)].get();
}

// The size after the push is the handle: the first array gets 1 and sits at place 0. Handles stay
// valid until ClearArrays empties the table.
Longint TkvFormGrow::keepRatios(std::unique_ptr<kvDynslm::TkvDynArray> A) {
  FRatios.push_back(std::move(A));
  return static_cast<Longint>(FRatios.size());
}

void TkvFormGrow::ClearArrays() {
  // Every grid record owns its two ratio arrays; they go with the records.
  FRatios.clear();
  FItems->Clear();
  FItemBlock = nullptr;
}

// The snapshot comes before the hook, so the first resize already finds it. The closure keeps its
// own copy of the old handler because the OldOnResize member dies with the grower.
void TkvFormGrow::Loaded() {
  TComponent::Loaded();
  if (FAutoInit) Init();
  if (FAutoGrow && FForm) {
    OldOnResize = FForm->OnResize;
    std::shared_ptr<TkvFormGrow*> alive = FAlive;
    TNotifyEvent old = OldOnResize;
    FForm->OnResize = [alive, old](TObject* Sender) {
      if (*alive)
        (*alive)->FormResize(Sender);
      else if (old)
        old(Sender);
    };
  }
}

// Calling it again drops the old records and makes the present sizes the new base for scaling.
void TkvFormGrow::Init() {
  if (ComponentState().Contains(csDesigning)) return;
  ClearArrays();
  if (!FForm) return;
  FFormIndex = -1;
  FFormLeft = static_cast<Smallint>(FForm->Left());
  FFormTop = static_cast<Smallint>(FForm->Top());
  FFormHeight = static_cast<Smallint>(FForm->Height());
  FFormWidth = static_cast<Smallint>(FForm->Width());
  for (Integer i = 0; i < FForm->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(FForm->Components(i));
    if (!c) continue;
    Byte item[kGrowItemSize] = {};
    // This is the place in the form's component list, not in the snapshot, as components that are
    // not controls are skipped. Grow looks the control up by it, so the order of components must
    // hold until the next Init.
    PutLE16(item + GrowItem::Index, static_cast<Word>(i));
    PutLE16(item + GrowItem::Left, static_cast<Word>(c->Left()));
    PutLE16(item + GrowItem::Top, static_cast<Word>(c->Top()));
    PutLE16(item + GrowItem::Height, static_cast<Word>(c->Height()));
    PutLE16(item + GrowItem::Width, static_cast<Word>(c->Width()));
    auto* grid = dynamic_cast<TCustomGrid*>(c);
    if (grid && FAutoGrid) {
      item[GrowItem::IsGrid] = 1;
      auto cols = std::make_unique<kvDynslm::TkvDynArray>(6);
      auto rows = std::make_unique<kvDynslm::TkvDynArray>(6);
      for (Longint j = 0; j < grid->ColCount(); ++j) {
        // A share of the grid's whole width: a column of 50 in a grid 200 wide is kept as 0.25.
        TReal48 r = ExtendedToReal48(static_cast<Extended>(grid->ColWidths(j)) / static_cast<Extended>(grid->Width()));
        cols->Add(r.data());
      }
      for (Longint j = 0; j < grid->RowCount(); ++j) {
        TReal48 r = ExtendedToReal48(static_cast<Extended>(grid->RowHeights(j)) / static_cast<Extended>(grid->Height()));
        rows->Add(r.data());
      }
      PutLE32(item + GrowItem::ColRatios, keepRatios(std::move(cols)));
      PutLE32(item + GrowItem::RowRatios, keepRatios(std::move(rows)));
    }
    FItemBlock = FItems->Add(item);
  }
  FInitialized = true;
}

// Each pass starts from the snapshot, so rounding errors do not add up over many resizes. If the
// form was 400 wide and is now 600, rx is 1.5: a Left of 10 becomes 15 and a Width of 75 becomes
// 112, since 112.5 rounds to the even neighbour.
void TkvFormGrow::Grow() {
  if (!FInitialized || ComponentState().Contains(csDestroying) || !FForm) return;
  LockWindowUpdate(FForm->Handle());
  // Releases the window lock on every way out, including the exceptions raised in the loop.
  struct Unlock {
    ~Unlock() { LockWindowUpdate(0); }
  } unlock;
  const Extended rx =
      FFormWidth < 1 ? 1.0L : asReal48(static_cast<Extended>(FForm->Width()) / static_cast<Extended>(FFormWidth));
  const Extended ry =
      FFormHeight < 1 ? 1.0L : asReal48(static_cast<Extended>(FForm->Height()) / static_cast<Extended>(FFormHeight));
  for (Longint k = 0; k < FItems->Count(); ++k) {
    const auto* item = static_cast<const Byte*>(FItems->GetItems(k));
    TComponent* comp = FForm->Components(GetLEInt16(item + GrowItem::Index));
    if (!comp) continue;
    auto* c = dynamic_cast<TControl*>(comp);
    if (!c) throw EInvalidCast("Invalid class typecast");
    // The Tag decides what is left alone. With the three exclusion values at their default of -1,
    // a control tagged -1 neither moves nor changes size, and one tagged 0 does both.
    const Longint t = c->Tag();
    const bool move = t != FTagExclMove && t != FTagExclBoth;
    const bool size = t != FTagExclSize && t != FTagExclBoth;
    const bool grid = item[GrowItem::IsGrid] != 0 && FAutoGrid;
    auto* g = dynamic_cast<TCustomGrid*>(c);
    // Turns the stored shares back into pixels of Extent. Both calls below pass the size read back
    // from the control after it was set, so the cells follow the size it really took.
    auto scaleSizes = [&](Longint Handle, Integer Extent, bool Cols) {
      kvDynslm::TkvDynArray* ratios = RatioArray(Handle);
      if (!ratios) return;
      if (!g) throw EInvalidCast("Invalid class typecast");
      for (Longint j = 0; j < ratios->Count(); ++j) {
        const Integer v = rnd(Real48ToExtended(static_cast<const Byte*>(ratios->GetItems(j))) * Extent);
        if (Cols)
          g->SetColWidths(j, v);
        else
          g->SetRowHeights(j, v);
      }
    };
    if (FGrowType == gtVert || FGrowType == gtBoth) {
      if (move) c->SetTop(rnd(ry * GetLEInt16(item + GrowItem::Top)));
      if (size) {
        c->SetHeight(rnd(ry * GetLEInt16(item + GrowItem::Height)));
        if (grid) scaleSizes(GetLEInt32(item + GrowItem::RowRatios), c->Height(), false);
      }
    }
    if (FGrowType == gtHorz || FGrowType == gtBoth) {
      if (move) c->SetLeft(rnd(rx * GetLEInt16(item + GrowItem::Left)));
      if (size) {
        c->SetWidth(rnd(rx * GetLEInt16(item + GrowItem::Width)));
        if (grid) scaleSizes(GetLEInt32(item + GrowItem::ColRatios), c->Width(), true);
      }
    }
  }
}

void TkvFormGrow::FormResize(TObject* Sender) {
  (void)Sender;
  Grow();
  // Runs even when Grow returned early, so the form's own handler keeps working without a
  // snapshot.
  if (OldOnResize) OldOnResize(FForm);
}

const TPropertyTable* TkvFormGrow::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("AutoGrid", &TkvFormGrow::AutoGrid, &TkvFormGrow::SetAutoGrid, Default(true)),
      Prop("AutoGrow", &TkvFormGrow::AutoGrow, &TkvFormGrow::SetAutoGrow, Default(true)),
      Prop("AutoInit", &TkvFormGrow::AutoInit, &TkvFormGrow::SetAutoInit, Default(true)),
      Prop("GrowType", &TkvFormGrow::GrowType, &TkvFormGrow::SetGrowType, Default(gtHorz)),
      Prop("TagExclBoth", &TkvFormGrow::TagExclBoth, &TkvFormGrow::SetTagExclBoth, Default(Smallint(-1))),
      Prop("TagExclMove", &TkvFormGrow::TagExclMove, &TkvFormGrow::SetTagExclMove, Default(Smallint(-1))),
      Prop("TagExclSize", &TkvFormGrow::TagExclSize, &TkvFormGrow::SetTagExclSize, Default(Smallint(-1))),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvFormGrow>()}); }

}  // namespace kvFormg
