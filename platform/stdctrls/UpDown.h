// The up-down buttons: a pair of arrows that step a position between Min and Max by Increment,
// round the ends with Wrap, shown in (and sitting beside) an associated edit when there is one.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

enum TUDOrientation { udHorizontal, udVertical };
VCL_ENUM_NAMES(TUDOrientation, "udHorizontal", "udVertical")
enum TUDAlignButton { udLeft, udRight };
VCL_ENUM_NAMES(TUDAlignButton, "udLeft", "udRight")
enum TUDBtnType { btNext, btPrev };
VCL_ENUM_NAMES(TUDBtnType, "btNext", "btPrev")

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TCustomControl {
  VCL_CLASS(TUpDown, TCustomControl)
 public:
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;

  Smallint Min() const { return FMin; }
  void SetMin(Smallint Value);
  Smallint Max() const { return FMax; }
  void SetMax(Smallint Value);
  Smallint Position() const { return FPosition; }
  // Kept between Min and Max (which may stand either way round); the associate shows it.
  void SetPosition(Smallint Value);
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  // The control the buttons sit beside and whose text shows the position: it gives up the
  // buttons' width and they take its height.
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);

  // Steps as a press of the button does: OnChanging may refuse, OnClick tells.
  void Press(TUDBtnType Button);
  // The button under a client point, or false when there is none.
  bool ButtonAt(Integer X, Integer Y, TUDBtnType& Button) const;
  // The position the associate's text stands for, as a user typed it (the position when it
  // is no number).
  Smallint AssociatePosition() const;

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  virtual bool CanChange();
  void Paint() override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void updateAssociate();
  void placeBeside();
  AnsiString positionText() const;
  Smallint FMin = 0;
  Smallint FMax = 100;
  Smallint FPosition = 0;
  Integer FIncrement = 1;
  bool FWrap = false;
  bool FArrowKeys = true;
  bool FThousands = true;
  TUDOrientation FOrientation = udVertical;
  TUDAlignButton FAlignButton = udRight;
  TWinControl* FAssociate = nullptr;
  // The button held down, drawn pressed.
  Integer FPressed = -1;
};

}  // namespace vcl
