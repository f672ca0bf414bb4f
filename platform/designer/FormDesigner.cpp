/*
 * Edits a live form held in design mode and keeps its selection, undo history and file state in
 * step with it. Edits run through change, which compares the form's text before and after and
 * records an undo step only when they differ. Undo and Redo read a saved text into a new form and
 * swap it in through replaceForm, so component pointers taken earlier are stale afterwards. The
 * same text form serves copying, pasting and previewing. Changes of the form or the selection end
 * in changed, which notifies the listener.
 */
#include "platform/designer/FormDesigner.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/DialogService.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/stdctrls/PageControl.h"
#include "platform/stdctrls/StandIn.h"

namespace vcl {

namespace {

// A design position as the component keeps it: left in the low 16 bits, top in the high ones.
Longint packPos(TPoint P) {
  // Going through Smallint and Word keeps a negative left from spreading its sign bits into the
  // top half. (-1, 2) packs to 0x2FFFF, and unpackPos turns it back into (-1, 2). Coordinates must
  // fit in 16 signed bits.
  return static_cast<Longint>(static_cast<Word>(static_cast<Smallint>(P.X)) |
                              (static_cast<Cardinal>(static_cast<Word>(static_cast<Smallint>(P.Y))) << 16));
}
TPoint unpackPos(Longint Info) {
  return TPoint{static_cast<Smallint>(Info & 0xFFFF), static_cast<Smallint>((static_cast<Cardinal>(Info) >> 16) & 0xFFFF)};
}

// Rounds to the nearest grid line, halfway going up; a grid of 1 or less leaves V alone and so
// avoids dividing by zero. C++ gives a negative remainder for negative V, hence the correction.
// With a grid of 8, 11 becomes 8, 12 becomes 16 and -3 becomes 0.
Integer snap(Integer V, Integer Grid) {
  if (Grid <= 1) return V;
  Integer r = V % Grid;
  if (r < 0) r += Grid;
  return r * 2 >= Grid ? V - r + Grid : V - r;
}

bool isControl(TComponent* C) { return dynamic_cast<TControl*>(C) != nullptr; }

// Lines of form text.
std::vector<AnsiString> linesOf(const AnsiString& Text) {
  std::vector<AnsiString> lines;
  AnsiString cur;
  for (char c : Text) {
    if (c == '\n') {
      // Dropping the carriage return makes CRLF and LF text give the same lines, so the comparison
      // with "end" below works on both.
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // A last line without a newline still counts; text that ends in one gives no extra empty line.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

size_t indentOf(const AnsiString& L) {
  size_t i = 0;
  while (i < L.size() && L[i] == ' ') ++i;
  return i;
}

// The object block of the named component in form text, moved to the left margin.
AnsiString objectBlock(const std::vector<AnsiString>& Lines, const AnsiString& Name) {
  // Indentation finds the end of the block: nested objects are indented deeper, so the first "end"
  // at the header's own depth closes it. A block without such an "end" runs to the last line, and
  // an unknown name gives an empty string.
  for (size_t i = 0; i < Lines.size(); ++i) {
    size_t in = indentOf(Lines[i]);
    AnsiString rest = Lines[i].substr(in);
    for (const char* kw : {"object ", "inherited ", "inline "}) {
      AnsiString k = kw;
      if (rest.compare(0, k.size(), k) != 0) continue;
      AnsiString after = rest.substr(k.size());
      size_t colon = after.find(':');
      // The name is what stands before the colon, as Button1 in "object Button1: TButton"; a
      // header without a colon has no name to match and is passed over.
      if (colon == AnsiString::npos || !SameText(Trim(after.substr(0, colon)), Name)) continue;
      AnsiString out;
      for (size_t j = i; j < Lines.size(); ++j) {
        // The smaller of the two indents is cut, so a line that starts further left than the
        // header loses only spaces.
        out += Lines[j].substr(std::min(in, indentOf(Lines[j]))) + "\n";
        if (j > i && indentOf(Lines[j]) == in && Trim(Lines[j]) == "end") return out;
      }
      return out;
    }
  }
  return AnsiString();
}

}  // namespace

// Making a form at once means the other methods can use FForm without a null check.
TFormDesigner::TFormDesigner() { newForm(); }

TFormDesigner::~TFormDesigner() = default;

void TFormDesigner::newForm() {
  auto f = std::unique_ptr<TForm>(TForm::CreateNew(nullptr));
  f->SetDesigning(true);
  f->SetName("Form1");
  f->SetCaption("Form1");
  f->SetBounds(200, 120, 400, 300);
  replaceForm(std::move(f));
}

void TFormDesigner::replaceForm(std::unique_ptr<TForm> Form) {
  // The selection holds plain pointers into the old form, which is destroyed by the assignment
  // below, so it must be emptied first.
  FSelection.clear();
  FForm = std::move(Form);
  FForm->SetDesigning(true, true);
  FForm->SetDesignPaintHook(this);
  // The form is never shown here, but its controls must be made as showing makes them: parts a
  // control builds with its window (a combo's drop button, the place of a tab set's scroll
  // buttons, a list's item height from its font) would otherwise be missing from the surface.
  FForm->HandleNeeded();
}

void TFormDesigner::PaintContainer(TWinControl* Container, TCanvas& Canvas) {
  // A component's own inner containers are part of its picture, not places to drop on.
  if (!ShowGrid || (Container != FForm.get() && Container->Owner() != FForm.get())) return;
  PaintDesignGrid(Canvas, Container->ClientRect(), GridSize, Container->Color());
}

// Editors report here, usually while change is running them. No text is compared and no undo step
// is made, so the form counts as modified even if its text ends up the same.
void TFormDesigner::Modified() {
  FModified = true;
  ++FModifiedCount;
  changed();
}

void TFormDesigner::changed() {
  forgetUnfoldingOfOtherSelection();
  if (OnChange) OnChange(nullptr);
}

AnsiString TFormDesigner::Title() const {
  AnsiString name = FFileName.empty() ? FForm->Name() : ExtractFileName(FFileName);
  return name + (FModified ? "*" : "");
}

// Runs Do as one undoable edit. The step saved is the state before it, with the names selected
// then. A recorded edit empties the redo list, whose states no longer follow from the present one.
// An edit that leaves the text alone adds no step but still notifies.
template <typename F>
void TFormDesigner::change(F&& Do) {
  TUndoStep before = currentStep();
  Do();
  if (FormText() != before.Text) {
    FUndo.push_back(std::move(before));
    // The oldest steps go first, so the list never keeps more than UndoLimit.
    if (FUndo.size() > UndoLimit) FUndo.erase(FUndo.begin(), FUndo.begin() + std::ptrdiff_t(FUndo.size() - UndoLimit));
    FRedo.clear();
    FModified = true;
  }
  changed();
}

// The template above is defined in this source file, so code elsewhere needs this plain function
// to make an undoable edit.
void TFormDesigner::changeBy(const std::function<void()>& Do) { change(Do); }

// What counts as a change is decided by this text: state that is not written to it makes no undo
// step.
AnsiString TFormDesigner::FormText() const {
  TStringStream s;
  WriteComponentText(FForm.get(), s);
  return s.DataString();
}

// Takes the lowest free number: TButton gives Button1, or Button2 if that is taken. The form's own
// name is checked separately because FindComponent looks only among the components the form owns.
AnsiString TFormDesigner::UniqueName(const AnsiString& ClassName) const {
  AnsiString base = ClassName;
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base = base.substr(1);
  for (Integer n = 1;; ++n) {
    AnsiString name = base + IntToStr(n);
    if (!FForm->FindComponent(name) && !SameText(FForm->Name(), name)) return name;
  }
}

TComponent* TFormDesigner::Drop(const TComponentClass& Class, TWinControl* Parent, Integer X, Integer Y) {
  TComponent* made = nullptr;
  change([&] {
    made = Class.Create(FForm.get());
    // Design mode comes before the name, since some controls make a caption from their name only
    // while designing.
    made->SetDesigning(true, true);
    made->SetName(UniqueName(Class.ClassName()));
    // A control that shows its name has it as its caption already (csSetCaption, or a caption
    // made from the name while designing). One whose caption is not published but made from its
    // Text must get the name there, or the running form, which shows the Text, is blank where the
    // surface showed the name.
    if (auto* c = dynamic_cast<TControl*>(made); c && c->GetText() == made->Name() && !GetPropInfo(made, "Caption"))
      if (const TPropInfo* p = GetPropInfo(made, "Text"); p && p->Kind == pkString && p->Setter && p->Getter)
        if (p->Getter(made).AsString().empty()) p->Setter(made, TValue::String(made->Name()));
    if (auto* c = dynamic_cast<TControl*>(made)) {
      TWinControl* parent = Parent ? Parent : FForm.get();
      // X and Y are relative to the parent that receives the control. Only controls snap; a
      // non-visual component keeps the point as given.
      if (SnapToGrid) {
        X = snap(X, GridSize);
        Y = snap(Y, GridSize);
      }
      c->SetParent(parent);
      c->SetBounds(X, Y, c->Width(), c->Height());
    } else {
      // Components without a window stand on the form as their palette icons, placed by
      // their design position.
      made->SetDesignInfo(packPos(TPoint{X, Y}));
    }
  });
  // Selected after the edit, so the undo step still holds the earlier selection; listeners have
  // heard of the edit by now and need telling again.
  FSelection = {made};
  changed();
  return made;
}

TPoint TFormDesigner::IconPos(TComponent* Component) const {
  if (Component->DesignInfo() != 0) return unpackPos(Component->DesignInfo());
  // Components without a position of their own stand in a row along the top until moved.
  Integer k = 0;
  // Non-controls ahead of this one count whether or not they have a position, so moving one icon
  // does not shift the rest. With two ahead, the place is (72, 8).
  for (Integer i = 0; i < FForm->ComponentCount() && FForm->Components(i) != Component; ++i)
    if (!isControl(FForm->Components(i))) ++k;
  return TPoint{8 + 32 * k, 8};
}

// Walks down from the form, one container at a time, turning the point into each container's
// coordinates. With a panel at (100, 50), the point (115, 65) is (15, 15) inside it. Parts a
// component made for itself, not owned by the form, are passed over. Icons are tried only where no
// control is hit, and the form itself is the answer when nothing else is, so the result is never
// null.
TComponent* TFormDesigner::ComponentAt(Integer X, Integer Y) const {
  TWinControl* parent = FForm.get();
  TPoint p{X, Y};
  for (;;) {
    TControl* hit = nullptr;
    // Later controls lie in front of earlier ones, so the search runs backwards and stops at the
    // first hit.
    for (Integer i = parent->ControlCount() - 1; i >= 0; --i) {
      TControl* c = parent->Controls(i);
      if (c->Owner() != FForm.get()) continue;
      if (p.X >= c->Left() && p.X < c->Left() + c->Width() && p.Y >= c->Top() && p.Y < c->Top() + c->Height()) {
        hit = c;
        break;
      }
    }
    if (!hit) break;
    auto* w = dynamic_cast<TWinControl*>(hit);
    if (!w || w->ControlCount() == 0) return hit;
    TPoint inner{p.X - hit->Left(), p.Y - hit->Top()};
    parent = w;
    p = inner;
    bool deeper = false;
    for (Integer i = 0; i < w->ControlCount(); ++i) {
      TControl* c = w->Controls(i);
      if (c->Owner() == FForm.get() && inner.X >= c->Left() && inner.X < c->Left() + c->Width() && inner.Y >= c->Top() &&
          inner.Y < c->Top() + c->Height())
        deeper = true;
    }
    // Going down only when an owned child lies under the point ensures that the next round finds a
    // hit; otherwise this container is the answer.
    if (!deeper) return hit;
  }
  // A non-visual component's icon.
  for (Integer i = 0; i < FForm->ComponentCount(); ++i) {
    TComponent* c = FForm->Components(i);
    // A component with a parent component, such as a menu item, belongs under that one and has no
    // icon of its own.
    if (isControl(c) || c->GetParentComponent()) continue;
    TPoint d = IconPos(c);
    if (X >= d.X && X < d.X + 28 && Y >= d.Y && Y < d.Y + 28) return c;
  }
  return FForm.get();
}

TWinControl* TFormDesigner::ContainerAt(Integer X, Integer Y) const {
  // Climbs from what lies at the point to the nearest control that accepts others, so a point over
  // a button on a panel gives the panel. An icon has no parent to climb to and gives the form.
  for (TComponent* c = ComponentAt(X, Y); c && c != FForm.get();) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w->ControlStyle().Contains(csAcceptsControls)) return w;
    auto* ctl = dynamic_cast<TControl*>(c);
    c = ctl ? ctl->Parent() : nullptr;
  }
  return FForm.get();
}

bool TFormDesigner::TurnPageAt(Integer X, Integer Y) {
  auto* pc = dynamic_cast<TPageControl*>(ComponentAt(X, Y));
  if (!pc) return false;
  TPoint p{X, Y};
  // Taking off the offset of the page control and of each container above it turns form
  // coordinates into the page control's own, which IndexOfTabAt expects.
  for (TControl* c = pc; c && c != FForm.get(); c = c->Parent()) {
    p.X -= c->Left();
    p.Y -= c->Top();
  }
  const Integer tab = pc->IndexOfTabAt(p.X, p.Y);
  // A point off the tabs, or on the page already showing, returns false without an edit, so the
  // caller can treat it as an ordinary click.
  if (tab < 0 || tab == pc->TabIndex()) return false;
  change([&] { pc->SetTabIndex(tab); });
  return true;
}

// Add works as a toggle: a component already selected is taken out. Null clears the selection
// without Add and leaves it alone with Add. The order is kept because AlignSelection lines up on
// the first one.
void TFormDesigner::Select(TComponent* Component, bool Add) {
  if (!Add) {
    FSelection.clear();
    if (Component) FSelection.push_back(Component);
  } else if (Component) {
    auto it = std::find(FSelection.begin(), FSelection.end(), Component);
    if (it != FSelection.end())
      FSelection.erase(it);
    else
      FSelection.push_back(Component);
  }
  changed();
}

void TFormDesigner::SelectAll() {
  FSelection.clear();
  for (Integer i = 0; i < FForm->ComponentCount(); ++i) FSelection.push_back(FForm->Components(i));
  changed();
}

void TFormDesigner::ClearSelection() {
  FSelection.clear();
  changed();
}

void TFormDesigner::SelectRect(TWinControl* Parent, const TRect& R) {
  TWinControl* parent = Parent ? Parent : FForm.get();
  // The rectangle may have been dragged in any direction, so its corners are put in order first.
  // Any overlap selects a control, while merely touching edges does not; only direct children of
  // the parent are considered.
  TRect n{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
  FSelection.clear();
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c->Owner() != FForm.get()) continue;
    if (c->Left() < n.Right && c->Left() + c->Width() > n.Left && c->Top() < n.Bottom && c->Top() + c->Height() > n.Top)
      FSelection.push_back(c);
  }
  changed();
}

void TFormDesigner::MoveSelection(Integer DX, Integer DY, bool Snap) {
  change([&] {
    for (TComponent* s : FSelection) {
      if (auto* c = dynamic_cast<TControl*>(s); c && s != FForm.get()) {
        Integer x = c->Left() + DX, y = c->Top() + DY;
        if (Snap && SnapToGrid) {
          // The target is snapped, not the distance, so a control off the grid lands on it: a left
          // of 13 moved by 8 gives 21 and snaps to 24.
          x = snap(x, GridSize);
          y = snap(y, GridSize);
        }
        c->SetBounds(x, y, c->Width(), c->Height());
      } else if (s != FForm.get()) {
        // IconPos gives the place where the icon is seen, so one still in the default row moves
        // from there and then has a position of its own.
        TPoint d = IconPos(s);
        s->SetDesignInfo(packPos(TPoint{d.X + DX, d.Y + DY}));
      }
    }
  });
}

void TFormDesigner::SizeSelection(Integer DW, Integer DH, bool Snap) {
  change([&] {
    for (TComponent* s : FSelection)
      if (auto* c = dynamic_cast<TControl*>(s)) {
        Integer w = c->Width() + DW, h = c->Height() + DH;
        if (Snap && SnapToGrid && s != FForm.get()) {
          // The right and bottom edges snap, not the size itself. With a left of 3 and a new width
          // of 24 the edge at 27 snaps to 24, which leaves a width of 21. The form is sized
          // without snapping.
          w = snap(c->Left() + w, GridSize) - c->Left();
          h = snap(c->Top() + h, GridSize) - c->Top();
        }
        c->SetBounds(c->Left(), c->Top(), std::max<Integer>(w, 1), std::max<Integer>(h, 1));
      }
  });
}

// Only calculates where a drag would put the control. A negative Handle moves it whole, snapping
// the top left corner and keeping the size; 0 to 7 are the sizing handles.
TRect TFormDesigner::DraggedBounds(TControl* C, Integer DX, Integer DY, int Handle) const {
  const bool grid = SnapToGrid && GridSize > 1;
  auto g = [&](Integer V) { return grid ? snap(V, GridSize) : V; };
  Integer l = C->Left(), t = C->Top(), r = l + C->Width(), b = t + C->Height();
  if (Handle < 0) {
    Integer nl = g(l + DX), nt = g(t + DY);
    return TRect{nl, nt, nl + (r - l), nt + (b - t)};
  }
  // Handles run clockwise from the top left: 0, 2, 4 and 6 are the corners and 1, 3, 5 and 7 the
  // top, right, bottom and left sides. A side handle moves one edge, a corner two.
  const bool left = Handle == 0 || Handle == 6 || Handle == 7, top = Handle == 0 || Handle == 1 || Handle == 2;
  const bool horizontal = Handle != 1 && Handle != 5, vertical = Handle != 3 && Handle != 7;
  // An edge never passes the opposite one: a control keeps at least a pixel.
  if (horizontal) {
    if (left)
      l = std::min(g(l + DX), r - 1);
    else
      r = std::max(g(r + DX), l + 1);
  }
  if (vertical) {
    if (top)
      t = std::min(g(t + DY), b - 1);
    else
      b = std::max(g(b + DY), t + 1);
  }
  return TRect{l, t, r, b};
}

void TFormDesigner::DragSelection(Integer DX, Integer DY, int Handle) {
  // A plain move goes to MoveSelection because that handles icons too; DraggedBounds knows only
  // controls.
  if (Handle < 0) {
    MoveSelection(DX, DY, true);
    return;
  }
  change([&] {
    for (TComponent* s : FSelection)
      if (auto* c = dynamic_cast<TControl*>(s); c && s != FForm.get()) c->SetBoundsRect(DraggedBounds(c, DX, DY, Handle));
  });
}

void TFormDesigner::AlignSelection(TAlignTool Tool) {
  std::vector<TControl*> ctls;
  for (TComponent* s : FSelection)
    if (auto* c = dynamic_cast<TControl*>(s); c && s != FForm.get()) ctls.push_back(c);
  if (ctls.size() < 2) return;
  // The control selected first is the reference the others follow. Spacing sorts the list, so it
  // does not use this.
  TControl* first = ctls.front();
  change([&] {
    if (Tool == atSpaceAcross || Tool == atSpaceDown) {
      // The outermost two stay; the others take equal steps between them, in their order there.
      const bool across = Tool == atSpaceAcross;
      auto pos = [across](TControl* C) { return across ? C->Left() : C->Top(); };
      std::stable_sort(ctls.begin(), ctls.end(), [&](TControl* A, TControl* B) { return pos(A) < pos(B); });
      const Integer from = pos(ctls.front()), to = pos(ctls.back()), n = Integer(ctls.size()) - 1;
      for (Integer i = 1; i < n; ++i) {
        // Each position is worked out from the start, so rounding does not add up: four controls
        // from 10 to 110 stand at 10, 43, 76 and 110. It is the left or top edges that are evenly
        // spaced, not the gaps.
        Integer p = from + (to - from) * i / n;
        TControl* c = ctls[size_t(i)];
        c->SetBounds(across ? p : c->Left(), across ? c->Top() : p, c->Width(), c->Height());
      }
      return;
    }
    for (TControl* c : ctls) {
      Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      switch (Tool) {
        case atLefts: l = first->Left(); break;
        case atRights: l = first->Left() + first->Width() - w; break;
        case atTops: t = first->Top(); break;
        case atBottoms: t = first->Top() + first->Height() - h; break;
        case atHorzCentres: l = first->Left() + (first->Width() - w) / 2; break;
        case atVertCentres: t = first->Top() + (first->Height() - h) / 2; break;
        case atSameWidth: w = first->Width(); break;
        case atSameHeight: h = first->Height(); break;
        default: break;
      }
      c->SetBounds(l, t, w, h);
    }
  });
}

void TFormDesigner::BringSelectionToFront() {
  change([&] {
    for (TComponent* s : FSelection)
      if (auto* c = dynamic_cast<TControl*>(s); c && s != FForm.get()) c->BringToFront();
  });
}

void TFormDesigner::SendSelectionToBack() {
  change([&] {
    // Going backwards leaves the first one selected rearmost, so the selected controls keep the
    // same order among themselves as after BringSelectionToFront.
    for (auto it = FSelection.rbegin(); it != FSelection.rend(); ++it)
      if (auto* c = dynamic_cast<TControl*>(*it); c && *it != FForm.get()) c->SendToBack();
  });
}

void TFormDesigner::DeleteSelection() {
  change([&] {
    std::vector<TComponent*> doomed;
    for (TComponent* s : FSelection)
      if (s != FForm.get()) doomed.push_back(s);
    // Emptied before anything is freed, so no pointer to a deleted component is left when change
    // notifies listeners.
    FSelection.clear();
    // A control deleted with its container must not be freed twice.
    for (TComponent* d : doomed) {
      bool inside = false;
      for (TComponent* o : doomed)
        if (o != d)
          for (auto* c = dynamic_cast<TControl*>(d); c && c->Parent(); c = c->Parent())
            if (c->Parent() == o) inside = true;
      // The whole chain of parents was searched, so a button in a panel inside a deleted group box
      // is also left to its container.
      if (!inside) {
        delete d;
      }
    }
  });
}

// A copied component is its block of form text, so the controls inside it and its properties come
// along. The form is never copied; an empty result means there was nothing to copy.
AnsiString TFormDesigner::CopySelection() const {
  std::vector<AnsiString> lines = linesOf(FormText());
  AnsiString out;
  for (TComponent* s : FSelection)
    if (s != FForm.get()) out += objectBlock(lines, s->Name());
  return out;
}

AnsiString TFormDesigner::CutSelection() {
  AnsiString text = CopySelection();
  if (!text.empty()) DeleteSelection();
  return text;
}

// Reads into a new form without touching the current one; read errors go to the caller as
// exceptions. Design mode is on before reading because handlers are then only names without code,
// and set again afterwards to reach the components just read.
std::unique_ptr<TForm> TFormDesigner::readForm(const AnsiString& Text, TReadMode Mode) const {
  auto f = std::unique_ptr<TForm>(TForm::CreateNew(nullptr));
  f->SetDesigning(true);
  TStringStream s(Text);
  ReadComponent(s, f.get(), Mode);
  f->SetDesigning(true, true);
  return f;
}

bool TFormDesigner::Paste(const AnsiString& Text, TWinControl* Parent) {
  AnsiString t = Trim(Text);
  if (t.compare(0, 7, "object ") != 0 && t.compare(0, 10, "inherited ") != 0 && t.compare(0, 7, "inline ") != 0) {
    MessageDlg("The clipboard does not hold components.", mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  std::unique_ptr<TForm> clip;
  try {
    // The blocks are wrapped in a form of their own so that several can be read as one object.
    // Reading them apart from the design means a failure leaves it as it was.
    clip = readForm("object Clipboard: TForm\n" + Text + "\nend\n");
  } catch (const Exception& e) {
    MessageDlg("The components cannot be pasted: " + e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  TWinControl* parent = Parent ? Parent : FForm.get();
  std::vector<TComponent*> pasted;
  change([&] {
    // Removing a component shortens the list, so index 0 is always the next one. Ownership passes
    // to the designed form; whatever stayed behind would be freed with the clip.
    while (clip->ComponentCount() > 0) {
      TComponent* c = clip->Components(0);
      clip->RemoveComponent(c);
      // The name must be settled before InsertComponent, as an owner cannot hold two of the same
      // name. Pasting Button1 beside its original gives the next free name, such as Button2.
      if (FForm->FindComponent(c->Name()) || c->Name().empty()) {
        c->SetName(AnsiString());
        c->SetName(UniqueName(c->ClassName()));
      }
      FForm->InsertComponent(c);
      c->SetDesigning(true, true);
      // The pasted blocks become the selection; what they hold comes along with them.
      auto* ctl = dynamic_cast<TControl*>(c);
      // This must be tested before SetParent below changes the parent. A control inside a pasted
      // container keeps its parent and only changes owner.
      if (!ctl || ctl->Parent() == clip.get()) pasted.push_back(c);
      if (ctl && ctl->Parent() == clip.get()) {
        ctl->SetParent(parent);
        // A copy pasted over its original steps off it by the grid, so both can be seen and taken.
        auto covers = [&] {
          for (Integer i = 0; i < parent->ControlCount(); ++i) {
            TControl* o = parent->Controls(i);
            if (o != ctl && o->BoundsRect() == ctl->BoundsRect()) return true;
          }
          return false;
        };
        // With a grid of 8, a copy at (16, 16) goes to (24, 24), and on again if another of the
        // same bounds is there. The limit ends the loop even if the steps never find a free place.
        for (int n = 0; n < 64 && covers(); ++n) ctl->SetBounds(ctl->Left() + GridSize, ctl->Top() + GridSize, ctl->Width(), ctl->Height());
      }
    }
  });
  FSelection = pasted;
  changed();
  return true;
}

TFormDesigner::TUndoStep TFormDesigner::currentStep() const {
  TUndoStep s{FormText(), {}};
  // Names are stored, not pointers, because restoring a step creates new components.
  for (TComponent* c : FSelection) s.Selected.push_back(c->Name());
  return s;
}

void TFormDesigner::restoreStep(const TUndoStep& Step) {
  // The step back holds what the opened file kept, placeholders included.
  std::unique_ptr<TForm> f = readForm(Step.Text, rmForgiving);
  // The size comes from the step, but the window stays where it is now.
  f->SetBounds(FForm->Left(), FForm->Top(), f->Width(), f->Height());
  replaceForm(std::move(f));
  // replaceForm has emptied the selection, so the names are looked up in the new form; those it
  // does not have are skipped.
  for (const AnsiString& n : Step.Selected) {
    TComponent* c = SameText(n, FForm->Name()) ? FForm.get() : FForm->FindComponent(n);
    if (c) FSelection.push_back(c);
  }
  FModified = true;
  changed();
}

void TFormDesigner::MergeLastUndoSteps() {
  // Each step is the state before its edit. With states A, B and C the list holds A and B;
  // dropping B makes one Undo go from C straight to A.
  if (FUndo.size() >= 2) FUndo.erase(FUndo.end() - 1);
}

bool TFormDesigner::Undo() {
  if (FUndo.empty()) return false;
  TUndoStep step = std::move(FUndo.back());
  FUndo.pop_back();
  // The present state is saved for Redo before it is replaced. restoreStep does not go through
  // change, which would empty the redo list and add a step.
  FRedo.push_back(currentStep());
  restoreStep(step);
  return true;
}

bool TFormDesigner::Redo() {
  if (FRedo.empty()) return false;
  TUndoStep step = std::move(FRedo.back());
  FRedo.pop_back();
  FUndo.push_back(currentStep());
  restoreStep(step);
  return true;
}

std::vector<std::unique_ptr<TPropertyEditor>> TFormDesigner::Inspect(TComponent* Component) {
  auto editors = GetComponentProperties(Component, this);
  std::stable_sort(editors.begin(), editors.end(), [](const auto& a, const auto& b) {
    return CompareText(a->GetName(), b->GetName()) < 0;
  });
  return editors;
}

AnsiString TFormDesigner::GetProperty(TComponent* Component, const AnsiString& Name) {
  // An unknown name gives an empty string without a message, unlike SetProperty.
  auto e = RowEditor(Component, Name);
  return e ? e->GetValue() : AnsiString();
}

bool TFormDesigner::SetProperty(TComponent* Component, const AnsiString& Name, const AnsiString& Value) {
  auto e = RowEditor(Component, Name);
  if (!e) {
    MessageDlg("There is no property " + Name + ".", mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  bool ok = false;
  change([&] { ok = ApplyPropertyValue(*e, Value); });
  return ok;
}

void TFormDesigner::EditProperty(TComponent* Component, const AnsiString& Name) {
  auto e = RowEditor(Component, Name);
  if (e) change([&] { e->Edit(); });
}

void TFormDesigner::DoubleClick(TComponent* Component) {
  auto e = GetComponentEditor(Component, this);
  // The editor runs inside one change, so whatever its dialog alters is undone as a single step.
  change([&] { e->Edit(); });
}

std::vector<AnsiString> TFormDesigner::Verbs(TComponent* Component) {
  auto e = GetComponentEditor(Component, this);
  std::vector<AnsiString> verbs;
  for (Integer i = 0; i < e->GetVerbCount(); ++i) verbs.push_back(e->GetVerb(i));
  return verbs;
}

void TFormDesigner::ExecuteVerb(TComponent* Component, Integer Index) {
  auto e = GetComponentEditor(Component, this);
  // A new editor is made for each call, so an index taken from Verbs earlier is checked against
  // the verbs it offers now.
  if (Index < 0 || Index >= e->GetVerbCount()) return;
  change([&] { e->ExecuteVerb(Index); });
}

void TFormDesigner::SetTabOrder(TWinControl* Control, Integer Order) {
  change([&] { Control->SetTabOrder(TTabOrder(Order)); });
}

void TFormDesigner::SetCreationOrder(TComponent* Component, Integer Index) {
  change([&] { Component->SetComponentIndex(Index); });
}

// Order may name only some of the container's controls: they share out the places they already
// hold and the rest stay put. With A, B, C, D and the order D, B, places 1 and 3 are refilled to
// give A, D, C, B.
void TFormDesigner::SetTabOrder(const std::vector<TWinControl*>& Order) {
  if (Order.empty() || !Order[0]->Parent()) return;
  TWinControl* parent = Order[0]->Parent();
  std::vector<TWinControl*> tabs;
  for (Integer i = 0; i < parent->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)); w && w->TabOrder() >= 0) tabs.push_back(w);
  std::sort(tabs.begin(), tabs.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  std::vector<size_t> places;
  for (TWinControl* w : Order)
    if (auto it = std::find(tabs.begin(), tabs.end(), w); it != tabs.end()) places.push_back(size_t(it - tabs.begin()));
  std::sort(places.begin(), places.end());
  // A list that names one twice or leaves its container would drop another from the order.
  if (places.size() != Order.size() || std::adjacent_find(places.begin(), places.end()) != places.end()) return;
  for (size_t k = 0; k < places.size(); ++k) tabs[places[k]] = Order[k];
  change([&] {
    // Numbering from the front leaves the controls already placed undisturbed.
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetTabOrder(TTabOrder(i));
  });
}

// Works like the tab order above, on the places among all components the form owns, non-visual
// ones included.
void TFormDesigner::SetCreationOrder(const std::vector<TComponent*>& Order) {
  std::vector<TComponent*> all;
  for (Integer i = 0; i < FForm->ComponentCount(); ++i) all.push_back(FForm->Components(i));
  std::vector<size_t> places;
  for (TComponent* c : Order)
    if (auto it = std::find(all.begin(), all.end(), c); it != all.end()) places.push_back(size_t(it - all.begin()));
  std::sort(places.begin(), places.end());
  // A list that names one twice or leaves its container would drop another from the order.
  if (places.size() != Order.size() || std::adjacent_find(places.begin(), places.end()) != places.end()) return;
  for (size_t k = 0; k < places.size(); ++k) all[places[k]] = Order[k];
  // Placing each in turn from the front leaves the ones already placed where they are.
  change([&] {
    for (size_t i = 0; i < all.size(); ++i) all[i]->SetComponentIndex(Integer(i));
  });
}

void TFormDesigner::New() {
  newForm();
  FFileName.clear();
  FFileFormat = sfText;
  FModified = false;
  FUndo.clear();
  FRedo.clear();
  changed();
}

void TFormDesigner::NewFile(const AnsiString& FileName) {
  New();
  AnsiString base = ExtractFileName(FileName);
  // Only the last extension goes, so Main.dfm gives Main. A base that is not a valid identifier
  // leaves the form named Form1.
  if (size_t dot = base.rfind('.'); dot != AnsiString::npos && dot > 0) base.erase(dot);
  if (IsValidIdent(base) && !FForm->FindComponent(base)) {
    FForm->SetName(base);
    FForm->SetCaption(base);
  }
  FFileName = FileName;
  changed();
}

bool TFormDesigner::Open(const AnsiString& FileName) {
  // The file is read into a form of its own, so a failure leaves the present design, its file name
  // and its undo list untouched.
  std::unique_ptr<TForm> f;
  TFormReadReport report;
  TFormFileFormat format = sfText;
  try {
    TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
    format = DetectFormFormat(in);
    f = std::unique_ptr<TForm>(TForm::CreateNew(nullptr));
    f->SetDesigning(true);
    // Forms made elsewhere open whole: what this program lacks is kept and written back.
    RegisterFormStandIns();
    ReadComponent(in, f.get(), rmForgiving, &report);
  } catch (const Exception& e) {
    MessageDlg("Cannot open " + FileName + ": " + e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  replaceForm(std::move(f));
  // What was not recognised is a warning, not a failure: the form is already in place and Open
  // still returns true.
  if (AnsiString summary = report.Summary(); !summary.empty())
    MessageDlg(ExtractFileName(FileName) + " holds what this designer does not know:\n" + summary, mtWarning,
               TMsgDlgButtons{mbOK}, 0);
  FFileName = FileName;
  FFileFormat = format;
  FModified = false;
  FUndo.clear();
  FRedo.clear();
  changed();
  return true;
}

bool TFormDesigner::Save(const AnsiString& FileName, TFormFileFormat Format) {
  try {
    SaveFileReplacing(FileName, [&](TStream& s) {
      if (Format == sfBinary)
        WriteComponentBinary(FForm.get(), s, true);
      else
        WriteComponentText(FForm.get(), s);
    });
  } catch (const Exception& e) {
    MessageDlg("Cannot save " + FileName + ": " + e.Message(), mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  // Reached only when writing succeeded; after a failure the design stays modified under its old
  // name. The undo list survives a save.
  FFileName = FileName;
  FFileFormat = Format;
  FModified = false;
  changed();
  return true;
}

// True means the designer may close. No gives up the changes, Cancel keeps it open, and Yes
// depends on whether saving worked. A form without a file name needs SaveAs; without that callback
// it stays open.
bool TFormDesigner::CloseQuery(const std::function<bool()>& SaveAs) {
  if (!FModified) return true;
  AnsiString name = FFileName.empty() ? FForm->Name() : ExtractFileName(FFileName);
  TModalResult r = MessageDlg("Save changes to " + name + "?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, 0);
  if (r == mrNo) return true;
  if (r != mrYes) return false;
  if (FFileName.empty()) return SaveAs ? SaveAs() : false;
  return Save();
}

std::unique_ptr<TForm> TFormDesigner::PreviewForm() const {
  auto f = std::unique_ptr<TForm>(TForm::CreateNew(Application));
  // Read as at design time, where handlers are names without code, then run as at run time.
  f->SetDesigning(true);
  TStringStream in(FormText());
  // Placeholders and kept values come along, so a form opened from elsewhere previews too.
  ReadComponent(in, f.get(), rmForgiving);
  // Leaving design mode for the form and its components makes the copy behave as when running; the
  // designed form is not touched.
  f->SetDesigning(false, true);
  return f;
}

// The temporary form lives until the end of the statement, so it is freed only after ShowModal has
// returned.
TModalResult TFormDesigner::Preview() { return PreviewForm()->ShowModal(); }

}  // namespace vcl
