// The data-aware controls: each keeps a field data link and answers its notifications, and sends
// the user's changes back through it.
#include "platform/dbctrls/DBCtrls.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/DialogService.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Application.h"
#include "platform/db/PostgreSQL.h"
#include "platform/db/SQLite.h"

namespace vcl {

namespace {
// Registration happens as a side effect of initialising this constant during static
// initialisation. The comma expression discards the call's void result and yields true.
const bool kRegistered = (RegisterDBControls(), true);

// Stays silent when there is no Application object yet, or none any more.
void beep() {
  if (Application) Application->Beep();
}
}  // namespace

// The database classes take part only in builds that define the matching macro, while the data
// source and the five controls are registered in every build.
void RegisterDBControls() {
  RegisterClass<TDataSource>();
#ifdef KV_WITH_SQLITE
  RegisterClass<TSQLiteDatabase>();
  RegisterClass<TSQLiteQuery>();
  RegisterClass<TSQLiteTable>();
#endif
#ifdef KV_WITH_POSTGRESQL
  RegisterClass<TPGDatabase>();
  RegisterClass<TPGQuery>();
  RegisterClass<TPGTable>();
#endif
  RegisterClass<TDBEdit>();
  RegisterClass<TDBText>();
  RegisterClass<TDBCheckBox>();
  RegisterClass<TDBImage>();
  RegisterClass<TDBNavigator>();
}

// ---- TDBEdit ----

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  // The handlers capture a raw this, so they must not outlive the control. The destructor clears
  // them for that reason.
  FDataLink->OnDataChange = [this](TObject*) { dataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { updateData(); };
}

// The handlers are cleared before the data source is detached, so a notification raised by
// detaching cannot call back into a control that is being taken apart.
TDBEdit::~TDBEdit() {
  Destroying();
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
}

const TPropertyTable* TDBEdit::OwnPublishedProperties() {
  (void)kRegistered;
  // Built once, on the first call. Callers get a pointer to a static table, so they must not free
  // it.
  static const TPropertyTable t{
      Prop("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField, Default(AnsiString())),
      Prop("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource),
      Prop("ReadOnly", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly, Default(false)),
      Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, Default(0)),
      Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, Default(true)),
      Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, Default(ecNormal)),
      Prop("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask, Default(AnsiString())),
      Event("OnChange", &TCustomEdit::OnChange),
  };
  return &t;
}

void TDBEdit::SetDataSource(TDataSource* Value) {
  LinkDataSource(*FDataLink, this, Value);
}

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (FDataLink) UnlinkRemovedSource(*FDataLink, AComponent, Operation);
}

// Brings the edit in line with the field. Mask and length limit are set before the text, because
// the text is shown under them. The user sees the edit text only when the control has the focus
// and the field can be modified, so a read-only field keeps its display text even while focused.
void TDBEdit::dataChange() {
  if (TField* f = FDataLink->Field()) {
    SetEditMask(f->EditMask());
    // Only string fields limit the length: a string field of size 20 gives 20, a field of another
    // type gives 0.
    SetMaxLength(f->DataType() == ftString ? f->Size() : 0);
    if (FFocused && FDataLink->CanModify())
      SetText(f->EditText());
    else
      SetEditText(f->DisplayText());
  } else {
    SetEditMask("");
    SetMaxLength(0);
    // With no field, a form being designed shows the control's name so it can be recognised. A
    // running form shows nothing.
    SetEditText(ComponentState().Contains(csDesigning) ? Name() : AnsiString());
  }
}

// Validation comes first, so if it throws, the field keeps its old value. The handler does not
// test for a missing field and relies on the link to call it only when there is one.
void TDBEdit::updateData() {
  ValidateEdit();
  FDataLink->Field()->SetEditText(GetText());
}

// The flag must change before Reset, because the dataChange that follows reads it to choose
// between edit text and display text. A repeated call with the same value returns early and leaves
// the text alone.
void TDBEdit::setFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  FDataLink->Reset();
}

// The link learns of the change before the inherited handling runs, so code called from there
// already finds it marked as modified.
void TDBEdit::Change() {
  FDataLink->Modified();
  TCustomMaskEdit::Change();
}

// Asking is not a mere query: the call tries to put the dataset into edit state, and its answer
// decides whether the text may change.
bool TDBEdit::EditCanModify() { return FDataLink->Edit(); }

void TDBEdit::Reset() {
  FDataLink->Reset();
  SelectAll();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  // Delete and Shift+Insert are tested here because they arrive as key presses without a
  // character, which KeyPress would not see.
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) {
    // Without an editable dataset the key changes nothing.
    if (!FDataLink->Edit()) Key = 0;
  }
}

void TDBEdit::KeyPress(Char& Key) {
  TCustomMaskEdit::KeyPress(Key);
  // The unsigned cast matters where Char is signed: code 0xE9 would be negative there and fall
  // below 32, but as a Byte it is 233 and is treated as a printable character.
  auto k = static_cast<Byte>(Key);
  // The field judges the character before Edit is called, so a refused one, such as a letter the
  // field does not accept, beeps without putting the dataset into edit state.
  if (k >= 32 && FDataLink->Field() && !FDataLink->Field()->IsValidChar(Key)) {
    beep();
    Key = 0;
    return;
  }
  // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters change the text, so they need
  // an editable dataset. Other control codes, such as Ctrl+C (3), pass without starting an edit,
  // and a key already set to 0 matches neither branch.
  if (k == 8 || k == 22 || k == 24 || k >= 32) {
    if (!FDataLink->Edit()) Key = 0;
  } else if (k == 27) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
  }
}

// Cutting can arrive as a message without any key press, so it needs its own request for edit
// state. If that is refused, the message is dropped.
void TDBEdit::WMCut(TMessage& Message) {
  if (FDataLink->Edit()) TCustomMaskEdit::WMCut(Message);
}

void TDBEdit::WMPaste(TMessage& Message) {
  if (FDataLink->Edit()) TCustomMaskEdit::WMPaste(Message);
}

void TDBEdit::CMEnter(TMessage& Message) {
  // Done before the inherited handling, so that it works on the edit text and not on the display
  // text.
  setFocused(true);
  TCustomMaskEdit::CMEnter(Message);
}

void TDBEdit::CMExit(TMessage& Message) {
  (void)Message;
  try {
    // Writes pending text to the field by way of updateData, which can throw on a bad mask or
    // value.
    FDataLink->UpdateRecord();
  } catch (...) {
    // The text stays for the user to mend; the focus does not leave.
    SelectAll();
    SetFocus();
    // Passed on so that the code moving the focus learns that leaving failed. FFocused is still
    // true at this point, so the edit text stays on show.
    throw;
  }
  // Must follow the write: setFocused resets the link, which reloads the text from the field and
  // would discard anything not yet written.
  setFocused(false);
  SetSelStart(0);
  SetSelLength(0);
  // The mask was checked when the text was written; leaving needs no second check.
  DoExit();
}

// ---- TDBText ----

TDBText::TDBText(TComponent* AOwner) : TCustomLabel(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  SetAutoSize(false);
  // Field data may contain an ampersand. With accelerators off, "R & D" appears as it is stored
  // and no letter is underlined.
  SetShowAccelChar(false);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { dataChange(); };
}

TDBText::~TDBText() {
  Destroying();
  FDataLink->OnDataChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

const TPropertyTable* TDBText::OwnPublishedProperties() {
  // The default given for AutoSize is false because the constructor switches it off. The two have
  // to change together.
  static const TPropertyTable t{
      Prop("DataField", &TDBText::DataField, &TDBText::SetDataField, Default(AnsiString())),
      Prop("DataSource", &TDBText::DataSource, &TDBText::SetDataSource),
      Prop("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, Default(taLeftJustify)),
      Prop("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, Default(false)),
      Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, Default(false)),
      Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, Default(false)),
  };
  return &t;
}

void TDBText::SetDataSource(TDataSource* Value) {
  LinkDataSource(*FDataLink, this, Value);
}

void TDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  if (FDataLink) UnlinkRemovedSource(*FDataLink, AComponent, Operation);
}

void TDBText::dataChange() {
  if (TField* f = FDataLink->Field())
    SetCaption(f->DisplayText());
  else
    SetCaption(ComponentState().Contains(csDesigning) ? Name() : AnsiString());
}

// ---- TDBCheckBox ----

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCheckBox(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  SetState(cbUnchecked);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { dataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { updateData(); };
}

TDBCheckBox::~TDBCheckBox() {
  Destroying();
  FDataLink->OnDataChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

const TPropertyTable* TDBCheckBox::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("DataField", &TDBCheckBox::DataField, &TDBCheckBox::SetDataField, Default(AnsiString())),
      Prop("DataSource", &TDBCheckBox::DataSource, &TDBCheckBox::SetDataSource),
      Prop("ReadOnly", &TDBCheckBox::ReadOnly, &TDBCheckBox::SetReadOnly, Default(false)),
      Prop("ValueChecked", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked, Default(AnsiString("True"))),
      Prop("ValueUnchecked", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked, Default(AnsiString("False"))),
  };
  return &t;
}

void TDBCheckBox::SetDataSource(TDataSource* Value) {
  LinkDataSource(*FDataLink, this, Value);
}

void TDBCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCheckBox::Notification(AComponent, Operation);
  if (FDataLink) UnlinkRemovedSource(*FDataLink, AComponent, Operation);
}

// The field's current value is judged again at once, since the same text may now mean another
// state.
void TDBCheckBox::SetValueChecked(const AnsiString& Value) {
  FValueChecked = Value;
  dataChange();
}

void TDBCheckBox::SetValueUnchecked(const AnsiString& Value) {
  FValueUnchecked = Value;
  dataChange();
}

// Maps the field to a state: no field gives unchecked, null gives grey. Text is compared without
// regard to case, so with ValueChecked "Y" a stored "y" is checked, while text matching neither
// value is grey. The checked value is tested first and wins if both are the same.
void TDBCheckBox::dataChange() {
  TField* f = FDataLink->Field();
  TCheckBoxState s = cbUnchecked;
  if (f) {
    if (f->IsNull())
      s = cbGrayed;
    else if (f->DataType() == ftBoolean)
      s = f->AsBoolean() ? cbChecked : cbUnchecked;
    else if (AnsiSameText(f->AsString(), FValueChecked))
      s = cbChecked;
    else if (AnsiSameText(f->AsString(), FValueUnchecked))
      s = cbUnchecked;
    else
      s = cbGrayed;
  }
  SetState(s);
}

// The reverse of dataChange: grey is written as null. Text fields get the exact spelling of the
// property, so a stored "true" that was read as checked becomes "True" when written back. A field
// must be present.
void TDBCheckBox::updateData() {
  TField* f = FDataLink->Field();
  if (State() == cbGrayed)
    f->Clear();
  else if (f->DataType() == ftBoolean)
    f->SetAsBoolean(Checked());
  else
    f->SetAsString(Checked() ? FValueChecked : FValueUnchecked);
}

// Edit state is requested before the box changes, so a refusal leaves it showing the field's
// value. Modified then marks the new state for writing when the focus leaves.
void TDBCheckBox::userToggle() {
  if (!FDataLink->Edit()) return;
  Toggle();
  FDataLink->Modified();
}

void TDBCheckBox::Click() { userToggle(); }

void TDBCheckBox::DefaultHandler(TMessage& Message) {
  // The space bar toggles on release. Returning here keeps the inherited handler from acting on
  // the same key as well.
  if (Message.Msg == WM_KEYUP && Message.CharCode() == VK_SPACE) {
    userToggle();
    return;
  }
  TCheckBox::DefaultHandler(Message);
}

// The inherited exit runs only after a successful write. On failure the focus returns to the box
// and the error is passed on.
void TDBCheckBox::CMExit(TMessage& Message) {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    SetFocus();
    throw;
  }
  TCheckBox::CMExit(Message);
}

// ---- TDBImage ----

TDBImage::TDBImage(TComponent* AOwner)
    : TCustomControl(AOwner), FDataLink(std::make_unique<TFieldDataLink>()), FPicture(std::make_unique<TPicture>()) {
  SetBounds(Left(), Top(), 105, 105);
  SetColor(clWindow);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { dataChange(); };
}

TDBImage::~TDBImage() {
  Destroying();
  FDataLink->OnDataChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

const TPropertyTable* TDBImage::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("DataField", &TDBImage::DataField, &TDBImage::SetDataField, Default(AnsiString())),
      Prop("DataSource", &TDBImage::DataSource, &TDBImage::SetDataSource),
      Prop("Stretch", &TDBImage::Stretch, &TDBImage::SetStretch, Default(false)),
      Prop("Center", &TDBImage::Center, &TDBImage::SetCenter, Default(true)),
  };
  return &t;
}

void TDBImage::SetDataSource(TDataSource* Value) {
  LinkDataSource(*FDataLink, this, Value);
}

void TDBImage::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (FDataLink) UnlinkRemovedSource(*FDataLink, AComponent, Operation);
}

void TDBImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TDBImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TDBImage::dataChange() {
  // The previous record's picture goes first, so a null value or a missing field leaves an empty
  // frame.
  FPicture->SetGraphic(nullptr);
  TField* f = FDataLink->Field();
  if (f && !f->IsNull()) {
    const AnsiString& bytes = f->Value().Text();
    try {
      TMemoryStream s;
      s.WriteBuffer(bytes.data(), static_cast<Longint>(bytes.size()));
      // Writing leaves the position at the end of the stream; without rewinding, the bitmap would
      // find nothing to read.
      s.SetPosition(0);
      TBitmap b;
      b.LoadFromStream(&s);
      FPicture->SetGraphic(&b);
    } catch (const Exception&) {
      // Bytes that are no picture show as an empty frame, as a missing one does.
      FPicture->SetGraphic(nullptr);
    }
  }
  Invalidate();
}

void TDBImage::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // Frame3D draws the border and shrinks this copy to the area inside it, which then holds the
  // picture.
  TRect frame = r;
  Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  TRect dest = frame;
  // Stretching fills the frame without keeping proportions; otherwise the target has the picture's
  // own size. In a frame 103 wide, a centred picture 53 wide starts 25 from the left, and one 143
  // wide starts at -20, so both sides overflow equally.
  if (!FStretch) {
    Integer w = g->Width(), h = g->Height();
    Integer x = FCenter ? frame.Left + (frame.Width() - w) / 2 : frame.Left;
    Integer y = FCenter ? frame.Top + (frame.Height() - h) / 2 : frame.Top;
    dest = Bounds(x, y, w, h);
  }
  c->StretchDraw(dest, g);
}

// ---- TDBNavigator ----

class TDBNavigator::TNavDataLink : public TDataLink {
 public:
  explicit TNavDataLink(TDBNavigator* N) : FNav(N) {}

 protected:
  // All three events only ask for a repaint. No button state is stored, as Paint works it out
  // again through ButtonEnabled.
  void ActiveChanged() override { FNav->DataChanged(); }
  void EditingChanged() override { FNav->DataChanged(); }
  void DataSetChanged() override { FNav->DataChanged(); }

 private:
  // Not owned. The navigator owns this link, so the pointer stays valid for the link's lifetime.
  TDBNavigator* FNav;
};

TDBNavigator::TDBNavigator(TComponent* AOwner) : TCustomControl(AOwner), FDataLink(std::make_unique<TNavDataLink>(this)) {
  SetBounds(Left(), Top(), 241, 25);
}

TDBNavigator::~TDBNavigator() {
  Destroying();
  FDataLink->SetDataSource(nullptr);
}

const TPropertyTable* TDBNavigator::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("DataSource", &TDBNavigator::DataSource, &TDBNavigator::SetDataSource),
      Prop("VisibleButtons", &TDBNavigator::VisibleButtons, &TDBNavigator::SetVisibleButtons,
           Default(TButtonSet{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh})),
      Prop("ConfirmDelete", &TDBNavigator::ConfirmDelete, &TDBNavigator::SetConfirmDelete, Default(true)),
  };
  return &t;
}

TDataSource* TDBNavigator::DataSource() const { return FDataLink->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource* Value) {
  LinkDataSource(*FDataLink, this, Value);
  DataChanged();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (FDataLink) UnlinkRemovedSource(*FDataLink, AComponent, Operation);
}

void TDBNavigator::SetVisibleButtons(TButtonSet Value) {
  FVisibleButtons = Value;
  Invalidate();
}

void TDBNavigator::DataChanged() { Invalidate(); }

// The dataset is used without a null test because an active link has one. Insert stays available
// during an edit, whereas Edit and Refresh do not, and Post and Cancel are available only then.
// Delete also needs at least one record.
bool TDBNavigator::ButtonEnabled(TNavigateBtn Button) const {
  if (!FVisibleButtons.Contains(Button) || !Enabled() || !FDataLink->Active()) return false;
  TDataSet* d = FDataLink->DataSet();
  bool editing = FDataLink->Editing();
  bool canModify = d->CanModify();
  switch (Button) {
    case nbFirst:
    case nbPrior: return !d->Bof();
    case nbNext:
    case nbLast: return !d->Eof();
    case nbInsert: return canModify;
    case nbDelete: return canModify && !d->IsEmpty();
    case nbEdit: return canModify && !editing;
    case nbPost:
    case nbCancel: return editing;
    case nbRefresh: return !editing;
  }
  return false;
}

TRect TDBNavigator::ButtonRect(TNavigateBtn Button) const {
  // This exit also protects the division below: a button that gets past it is visible itself, so
  // count is at least 1.
  if (!FVisibleButtons.Contains(Button)) return TRect{};
  Integer count = 0, index = 0;
  for (int b = nbFirst; b <= nbRefresh; ++b) {
    if (!FVisibleButtons.Contains(static_cast<TNavigateBtn>(b))) continue;
    if (b == Button) index = count;
    ++count;
  }
  TRect r = ClientRect();
  Integer w = r.Width() / count;
  // The last visible button takes the pixels left over by the division. In a client area 241 wide
  // with ten buttons, w is 24: the first spans 0 to 24 and the last 216 to 241.
  return Rect(index * w, 0, index == count - 1 ? r.Width() : (index + 1) * w, r.Height());
}

// Hidden buttons have an empty rectangle and so are never hit. On a shared edge the button to the
// right wins, since PtInRect leaves out the right edge.
Integer TDBNavigator::buttonAt(Integer X, Integer Y) const {
  for (int b = nbFirst; b <= nbRefresh; ++b)
    if (PtInRect(ButtonRect(static_cast<TNavigateBtn>(b)), Point(X, Y))) return b;
  return -1;
}

// Does not consult ButtonEnabled, so a direct call reaches the dataset even when the button is
// greyed. BeforeAction needs an active dataset, but OnClick does not: it also runs after a
// declined deletion. An exception from the action skips it.
void TDBNavigator::BtnClick(TNavigateBtn Button) {
  TDataSet* d = FDataLink->DataSet();
  if (d && FDataLink->Active()) {
    if (BeforeAction) BeforeAction(this, Button);
    switch (Button) {
      case nbFirst: d->First(); break;
      case nbPrior: d->Prior(); break;
      case nbNext: d->Next(); break;
      case nbLast: d->Last(); break;
      case nbInsert: d->Insert(); break;
      case nbDelete:
        if (!FConfirmDelete || MessageDlg("Delete record?", mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) != mrCancel)
          d->Delete();
        break;
      case nbEdit: d->Edit(); break;
      case nbPost: d->Post(); break;
      case nbCancel: d->Cancel(); break;
      case nbRefresh: d->Refresh(); break;
    }
  }
  if (OnClick) OnClick(this, Button);
}

void TDBNavigator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  Integer b = buttonAt(X, Y);
  if (Button == mbLeft && b >= 0 && ButtonEnabled(static_cast<TNavigateBtn>(b))) {
    // Pressing only records the button and redraws it; the action waits for the release.
    FPressed = b;
    Invalidate();
  }
}

void TDBNavigator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  Integer pressed = FPressed;
  // Cleared before the click is carried out, because that may open a dialog or throw, and the
  // button would otherwise stay drawn as pressed.
  FPressed = -1;
  if (pressed >= 0) {
    Invalidate();
    // The release must be over the button that was pressed, so sliding off it cancels the click.
    // The state is tested again because it may have changed in the meantime.
    if (buttonAt(X, Y) == pressed && ButtonEnabled(static_cast<TNavigateBtn>(pressed)))
      BtnClick(static_cast<TNavigateBtn>(pressed));
  }
}

void TDBNavigator::drawGlyph(TCanvas* C, TNavigateBtn B, const TRect& R, bool Enabled) {
  TColor ink = Enabled ? clBlack : clBtnShadow;
  C->Pen()->SetColor(ink);
  C->Brush()->SetColor(ink);
  C->Brush()->SetStyle(bsSolid);
  Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  // Draws an arrowhead 8 high around the middle line. For x = 10 the left one has its tip at 9 and
  // its base at 13; the right one mirrors this with 11 and 7.
  auto tri = [&](Integer x, bool left) {
    std::vector<TPoint> p = left ? std::vector<TPoint>{Point(x + 3, cy - 4), Point(x + 3, cy + 4), Point(x - 1, cy)}
                                 : std::vector<TPoint>{Point(x - 3, cy - 4), Point(x - 3, cy + 4), Point(x + 1, cy)};
    C->Polygon(p);
  };
  // Two pixels wide and nine high, as FillRect leaves out the right and bottom edges.
  auto bar = [&](Integer x) { C->FillRect(Rect(x, cy - 4, x + 2, cy + 5)); };
  switch (B) {
    case nbFirst: bar(cx - 4); tri(cx, true); break;
    case nbPrior: tri(cx, true); break;
    case nbNext: tri(cx, false); break;
    case nbLast: tri(cx, false); bar(cx + 3); break;
    case nbInsert:
      C->FillRect(Rect(cx - 4, cy - 1, cx + 5, cy + 1));
      C->FillRect(Rect(cx - 1, cy - 4, cx + 1, cy + 5));
      break;
    case nbDelete: C->FillRect(Rect(cx - 4, cy - 1, cx + 5, cy + 1)); break;
    case nbEdit:
      // Seven overlapping 2 by 2 squares, each one step right and one up, form a slanted stroke.
      for (int i = 0; i < 7; ++i) C->FillRect(Rect(cx - 3 + i, cy + 3 - i, cx - 1 + i, cy + 5 - i));
      break;
    case nbPost:
      // The tick is a short stroke of three steps down and a long one of six steps up. They meet
      // at the bottom, where both cover cy + 1 to cy + 3.
      for (int i = 0; i < 3; ++i) C->FillRect(Rect(cx - 4 + i, cy + i - 1, cx - 3 + i, cy + i + 1));
      for (int i = 0; i < 6; ++i) C->FillRect(Rect(cx - 1 + i, cy + 1 - i, cx + i, cy + 3 - i));
      break;
    case nbCancel:
      // Both diagonals of the cross are drawn in one pass, one falling from cy - 4 and the other
      // rising from cy + 3.
      for (int i = 0; i < 8; ++i) {
        C->FillRect(Rect(cx - 4 + i, cy - 4 + i, cx - 2 + i, cy - 3 + i));
        C->FillRect(Rect(cx - 4 + i, cy + 3 - i, cx - 2 + i, cy + 4 - i));
      }
      break;
    case nbRefresh:
      // A clear brush leaves the circle as an outline. It must be solid again before the small
      // square at the upper right is filled.
      C->Brush()->SetStyle(bsClear);
      C->Ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
      C->Brush()->SetStyle(bsSolid);
      C->FillRect(Rect(cx + 2, cy - 5, cx + 6, cy - 1));
      break;
  }
}

void TDBNavigator::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  for (int b = nbFirst; b <= nbRefresh; ++b) {
    auto btn = static_cast<TNavigateBtn>(b);
    if (!FVisibleButtons.Contains(btn)) continue;
    // The glyph is centred in the rectangle returned here, not in the whole button, so it follows
    // the face as drawn.
    TRect face = DrawButtonFace(c, ButtonRect(btn), FPressed == b, false);
    drawGlyph(c, btn, face, ButtonEnabled(btn));
  }
}

}  // namespace vcl
