/*
 * Runs the main window of a form designer: palette and menus at the top, an inspector at the left,
 * and a scrolling surface that shows a picture of the edited form. Input becomes calls on
 * FDesigner, which holds the form, the selection and the undo steps; its OnChange leads back to
 * Refresh, which takes a new picture and refills the inspector. A drag runs from mouseDown through
 * mouseMove to mouseUp, sharing FDrag, FHandle, FDown and FLast, and just draws outlines until the
 * release. Menu and shortcut commands meet in Command, which tells them apart by caption. build
 * has to run before the first Refresh, which uses the controls it makes.
 */
#include "apps/designer/DesignerWindow.h"

#include <algorithm>
#include <cstdlib>

#include "package/PaletteBitmaps.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Application.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/DesignSurface.h"
#include "platform/designer/OrderDialogs.h"
#include "platform/designer/StandardEditors.h"
#include "platform/designer/StdPalette.h"
#include "platform/classes/IniFiles.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/Splitter.h"

namespace kvdesign {

using namespace vcl;

namespace {
constexpr Integer kHandle = 5;  // grab handles are 5 x 5 pixels
constexpr Integer kMargin = 8;  // the form's picture stands this far into the surface
constexpr Word kPreviewKey = VK_F1 + 8;  // F9

// A class without a picture of its own still gets a button one can tell apart: a raised tile
// with the first letters of its name past the "T" and the "kv".
std::unique_ptr<TBitmap> defaultIcon(const AnsiString& ClassName) {
  // "TkvGrid" loses the "T", then the "kv", and ends as "Gr"; "TButton" ends as "Bu".
  AnsiString n = ClassName;
  if (!n.empty() && (n[0] == 'T' || n[0] == 't')) n.erase(0, 1);
  // The length test keeps a name that is just "kv" from being cut down to nothing.
  if (n.size() > 2 && (n[0] == 'k' || n[0] == 'K') && (n[1] == 'v' || n[1] == 'V')) n.erase(0, 2);
  n = n.substr(0, 2);
  auto b = std::make_unique<TBitmap>();
  b->SetWidth(24);
  b->SetHeight(24);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 24, 24));
  TRect r = Rect(2, 2, 22, 22);
  Frame3D(c, r, clWhite, clGray, 1);
  c->Font()->SetName("Arial");
  c->Font()->SetSize(8);
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->Font()->SetColor(clNavy);
  // With a clear brush the letters do not paint a box of background over the tile.
  c->Brush()->SetStyle(bsClear);
  c->TextOut((24 - c->TextWidth(n)) / 2, (24 - c->TextHeight(n)) / 2, n);
  return b;
}

// The platform's own picture wins over one from the package, and the drawn tile is the last
// resort.
std::unique_ptr<TBitmap> paletteIcon(const AnsiString& ClassName) {
  if (auto bmp = PlatformPaletteIcon(ClassName)) return bmp;
  if (auto bmp = PaletteBitmaps::Find(ClassName)) return bmp;
  return defaultIcon(ClassName);
}
}  // namespace

TDesignerWindow::TDesignerWindow(TComponent* Owner) {
  FWindow = TForm::CreateNew(Owner);
  build();
  // Hooked up after build, so no change can reach Refresh before the controls exist. The call
  // below then shows the first picture without waiting for a change.
  FDesigner.OnChange = [this](TObject*) { Refresh(); };
  Refresh();
}

TDesignerWindow::~TDesignerWindow() {
  // FDesigner is still alive while the window goes, so a change reported from here on must not
  // reach Refresh and its deleted controls.
  FDesigner.OnChange = nullptr;
  // Takes the panels, lists and menus with it, since they are owned by the window directly or
  // through another control it owns.
  delete FWindow;
}

void TDesignerWindow::build() {
  FWindow->SetCaption("kvdesign");
  FWindow->SetBounds(40, 40, 900, 620);
  // Lets the window see a key before the focused control does; keyDown relies on this for its
  // second redo key.
  FWindow->SetKeyPreview(true);
  // The test covers a resize that arrives while build is still running and the surface has not
  // been made yet.
  FWindow->OnResize = [this](TObject*) {
    if (FSurface) sizeSurface();
  };
  FWindow->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { keyDown(Key, Shift); };
  // SaveAs is handed over as the way to save, and the answer decides whether the window may close.
  FWindow->OnCloseQuery = [this](TObject*, bool& CanClose) {
    CanClose = FDesigner.CloseQuery([this] { return SaveAs(); });
  };

  auto* top = new TPanel(FWindow);
  top->SetParent(FWindow);
  top->SetAlign(alTop);
  top->SetHeight(40);
  top->SetCaption("");
  FPages = new TComboBox(top);
  FPages->SetName("Pages");
  FPages->SetParent(top);
  FPages->SetStyle(csDropDownList);
  FPages->SetBounds(4, 8, 120, 21);
  // Added in the order of PalettePages, so the index of the chosen entry is also the page index
  // that ShowPage expects.
  for (const TPalettePage& p : PalettePages()) FPages->Items()->Add(p.Name);
  FPages->OnChange = [this](TObject*) { ShowPage(FPages->ItemIndex()); };
  FPalette = new TPanel(top);
  FPalette->SetParent(top);
  FPalette->SetBounds(130, 4, 760, 32);
  FPalette->SetBevelOuter(bvNone);
  FPalette->SetCaption("");

  auto* left = new TPanel(FWindow);
  left->SetParent(FWindow);
  left->SetAlign(alLeft);
  left->SetWidth(260);
  left->SetCaption("");
  // The value line over the rows, which take whatever height the window leaves them.
  auto* valueBar = new TPanel(left);
  valueBar->SetParent(left);
  valueBar->SetAlign(alTop);
  valueBar->SetHeight(82);
  valueBar->SetBevelOuter(bvNone);
  valueBar->SetCaption("");
  // Every component of the form by name and class, the way to one hidden under another.
  FComponents = new TComboBox(left);
  FComponents->SetName("Components");
  FComponents->SetParent(valueBar);
  FComponents->SetStyle(csDropDownList);
  FComponents->SetBounds(4, 4, 252, 21);
  FComponents->SetDropDownCount(16);
  // FListed runs parallel to the entries, so the index finds the component. It is -1 while the box
  // is blank, as with several components selected.
  FComponents->OnChange = [this](TObject*) {
    Integer i = FComponents->ItemIndex();
    if (i < 0 || size_t(i) >= FListed.size()) return;
    FDesigner.Select(FListed[size_t(i)]);
  };
  FValue = new TEdit(left);
  FValue->SetName("Value");
  FValue->SetParent(valueBar);
  FValue->SetBounds(4, 30, 220, 21);
  FValue->SetText("");
  // Enter writes the text to the current property. Setting Key to 0 marks the key as used, so
  // nothing further acts on it.
  FValue->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
      ApplyValue();
      Key = 0;
    } else if (Key == VK_ESCAPE) {
      // What was typed is dropped: the line shows the property's value again.
      inspectorClick();
      FValue->SelectAll();
      Key = 0;
    }
  };
  FEllipsis = new TButton(left);
  FEllipsis->SetName("Ellipsis");
  FEllipsis->SetParent(valueBar);
  FEllipsis->SetCaption("...");
  FEllipsis->SetBounds(228, 30, 28, 21);
  // An empty path means that no row is current, and the click does nothing.
  FEllipsis->OnClick = [this](TObject*) {
    AnsiString path = currentPath();
    if (!path.empty()) FDesigner.EditRow(path);
  };
  FValues = new TComboBox(left);
  FValues->SetName("Values");
  FValues->SetParent(valueBar);
  FValues->SetStyle(csDropDownList);
  FValues->SetBounds(4, 56, 252, 21);
  FValues->OnChange = [this](TObject*) {
    AnsiString path = currentPath();
    Integer v = FValues->ItemIndex();
    if (!path.empty() && v >= 0) FDesigner.SetRowValue(path, FValues->Items()->Strings(v));
  };
  FInspector = new TListBox(left);
  FInspector->SetName("Inspector");
  FInspector->SetParent(left);
  FInspector->SetAlign(alClient);
  // Owner drawing makes the list ask drawInspectorRow for its rows; the "Name = Value" strings
  // that inspect adds are not what is painted.
  FInspector->SetStyle(lbOwnerDrawFixed);
  FInspector->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
    drawInspectorRow(Index, Rect, State);
  };
  FInspector->OnClick = [this](TObject*) { inspectorClick(); };
  FInspector->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
    if (Button == mbLeft) inspectorMouseDown(X, Y);
  };
  FInspector->OnKeyPress = [this](TObject*, char& Key) { inspectorKeyPress(Key); };
  FInspector->OnDblClick = [this](TObject*) {
    // A row that unfolds folds and unfolds; the others run their editor as the ellipsis does.
    Integer i = FInspector->ItemIndex();
    if (i < 0 || size_t(i) >= FRows.size()) return;
    if (FRows[size_t(i)].Expandable)
      ToggleRow(i);
    else
      FDesigner.EditRow(AnsiString(FRows[size_t(i)].Path));
  };

  // The inspector's width is the user's: a bar between it and the surface sizes it.
  auto* splitter = new TSplitter(FWindow);
  splitter->SetName("InspectorSplitter");
  // Controls aligned to the same side line up by position. Starting at the panel's right edge, 0 +
  // 260, docks the bar to the right of the panel and not before it.
  splitter->SetBounds(left->Left() + left->Width(), 40, 4, 100);
  splitter->SetParent(FWindow);
  splitter->SetAlign(alLeft);
  splitter->SetMinSize(160);
  splitter->SetResizeStyle(rsUpdate);
  FSplitter = splitter;
  FSurfaceBox = new TScrollBox(FWindow);
  FSurfaceBox->SetParent(FWindow);
  FSurfaceBox->SetAlign(alClient);
  FSurface = new TPaintBox(FSurfaceBox);
  FSurface->SetName("Surface");
  FSurface->SetParent(FSurfaceBox);
  FSurface->SetBounds(0, 0, 600, 500);
  FSurface->OnPaint = [this](TObject*) { paintSurface(); };
  FSurface->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, Integer X, Integer Y) { mouseDown(B, S, X, Y); };
  FSurface->OnMouseMove = [this](TObject*, TShiftState S, Integer X, Integer Y) { mouseMove(S, X, Y); };
  FSurface->OnMouseUp = [this](TObject*, TMouseButton B, TShiftState S, Integer X, Integer Y) { mouseUp(B, S, X, Y); };
  // A double click brings no position of its own, so the point that mouseDown stored in FDown is
  // used; it is already in client coordinates.
  FSurface->OnDblClick = [this](TObject*) {
    TComponent* c = FDesigner.ComponentAt(FDown.X, FDown.Y);
    if (c) FDesigner.DoubleClick(c);
  };
  FVerbs = new TPopupMenu(FWindow);
  FMenu = new TMainMenu(FWindow);
  // The shortcuts belong to the menu, which takes them before the control with the focus: they
  // work from the inspector and the value line as from the surface.
  struct TItem {
    // Without its "&" this text is also the name that Command compares, so a new wording here
    // needs the same wording there.
    const char* Caption;
    // Zero stands for no shortcut.
    TShortCut Key;
  };
  const std::vector<std::pair<const char*, std::vector<TItem>>> menus{
      {"&File",
       {{"&New", ShortCut('N', {ssCtrl})}, {"&Open...", ShortCut('O', {ssCtrl})}, {"&Save", ShortCut('S', {ssCtrl})},
        {"Save &As...", 0}, {"-", 0}, {"&Preview", ShortCut(kPreviewKey, {})}, {"-", 0}, {"E&xit", 0}}},
      {"&Edit",
       {{"&Undo", ShortCut('Z', {ssCtrl})}, {"&Redo", ShortCut('Y', {ssCtrl})}, {"-", 0},
        {"Cu&t", ShortCut('X', {ssCtrl})}, {"&Copy", ShortCut('C', {ssCtrl})}, {"&Paste", ShortCut('V', {ssCtrl})},
        {"&Delete", ShortCut(VK_DELETE, {})}, {"Select &All", ShortCut('A', {ssCtrl})}, {"-", 0},
        {"Tab &Order...", 0}, {"Creation O&rder...", 0}}},
      {"&Align",
       {{"Align &Left Edges", 0}, {"Align &Right Edges", 0}, {"Align &Tops", 0}, {"Align &Bottoms", 0},
        {"Align Horizontal &Centres", 0}, {"Align &Vertical Centres", 0}, {"-", 0}, {"Space Evenly &Across", 0},
        {"Space Evenly &Down", 0}, {"-", 0}, {"Same &Width", 0}, {"Same &Height", 0}, {"-", 0},
        {"Bring to &Front", 0}, {"Send to Bac&k", 0}}},
  };
  for (const auto& [title, items] : menus) {
    auto* top = new TMenuItem(FMenu);
    top->SetCaption(title);
    for (const TItem& it : items) {
      const char* caption = it.Caption;
      auto* item = new TMenuItem(FMenu);
      item->SetCaption(caption);
      item->SetShortCut(it.Key);
      // "Save &As..." becomes "Save As...", the spelling Command tests for.
      AnsiString name = StripHotkey(caption);
      // The name is captured by value, because the handler runs long after this loop has ended.
      item->OnClick = [this, name](TObject*) { Command(name); };
      top->Add(item);
    }
    FMenu->Items()->Add(top);
  }
  // Relies on File being the first menu in the table above. It must be set before showRecent,
  // which inserts into it.
  FFileMenu = FMenu->Items()->Items(0);
  showRecent();
  if (FPages->Items()->Count() > 0) {
    FPages->SetItemIndex(0);
    // Called directly, so the first page's buttons do not depend on whether setting the index from
    // code raises OnChange.
    ShowPage(0);
  }
}

namespace {
// The limit for both reading and writing, so the keys run from File1 to File6.
constexpr int kRecent = 6;

// The list of recent files lives with the user's settings, not beside the forms.
AnsiString recentStore() {
  // An empty variable counts as unset. With just HOME=/home/user the result is
  // /home/user/.config/kvdesign/recent.ini; "/.config" is not added to a path taken from
  // XDG_CONFIG_HOME.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  AnsiString base = xdg && *xdg ? AnsiString(xdg) : AnsiString(home && *home ? home : "/tmp") + "/.config";
  return base + "/kvdesign/recent.ini";
}
}  // namespace

// Reads the list afresh from the settings file, newest first. A missing or empty key is skipped,
// so the result may be shorter than kRecent or empty.
std::vector<AnsiString> TDesignerWindow::RecentFiles() const {
  std::vector<AnsiString> out;
  TIniFile ini(recentStore());
  for (int i = 1; i <= kRecent; ++i) {
    AnsiString f = ini.ReadString("Recent", "File" + IntToStr(i), "");
    if (!f.empty()) out.push_back(f);
  }
  return out;
}

void TDesignerWindow::rememberFile(const AnsiString& FileName) {
  std::vector<AnsiString> files = RecentFiles();
  // Taking the name out before putting it in front moves a known file up and does not list it
  // twice: a, b, c with b opened again becomes b, a, c.
  files.erase(std::remove(files.begin(), files.end(), FileName), files.end());
  files.insert(files.begin(), FileName);
  if (files.size() > size_t(kRecent)) files.resize(size_t(kRecent));
  AnsiString store = recentStore();
  ForceDirectories(ExtractFilePath(store));
  try {
    TIniFile ini(store);
    // The old numbering is dropped first, so no key from the earlier list can survive beside the
    // new ones.
    ini.EraseSection("Recent");
    for (size_t i = 0; i < files.size(); ++i) ini.WriteString("Recent", "File" + IntToStr(Integer(i) + 1), files[i]);
  } catch (const Exception&) {
    // A settings folder that cannot be written leaves the list as it was; the save itself stands.
  }
  showRecent();
}

void TDesignerWindow::showRecent() {
  // The earlier entries go before Count is read below; otherwise the index would be too high by
  // their number.
  for (TMenuItem* m : FRecentItems) {
    FFileMenu->Remove(m);
    delete m;
  }
  FRecentItems.clear();
  // Above the separator before Exit, numbered for the keyboard.
  Integer at = FFileMenu->Count() - 2;
  std::vector<AnsiString> files = RecentFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    auto* item = new TMenuItem(FMenu);
    item->SetCaption("&" + IntToStr(Integer(i) + 1) + " " + files[i]);
    AnsiString file = files[i];
    item->OnClick = [this, file](TObject*) {
      if (FDesigner.CloseQuery([this] { return SaveAs(); })) Open(file);
    };
    FFileMenu->Insert(at + Integer(i), item);
    FRecentItems.push_back(item);
  }
  if (!files.empty()) {
    auto* sep = new TMenuItem(FMenu);
    sep->SetCaption("-");
    FFileMenu->Insert(at + Integer(files.size()), sep);
    FRecentItems.push_back(sep);
  }
}

// Replaces the palette's buttons with those of one page. FButtons and FButtonClasses are filled
// together, so the same index names a button and its class.
void TDesignerWindow::ShowPage(Integer Index) {
  for (TSpeedButton* b : FButtons) delete b;
  FButtons.clear();
  FButtonClasses.clear();
  std::vector<TPalettePage> pages = PalettePages();
  // A combo box without a choice gives -1, which leaves the palette empty.
  if (Index < 0 || size_t(Index) >= pages.size()) return;
  Integer x = 0;
  for (const TPaletteItem& item : pages[size_t(Index)].Items) {
    auto* b = new TSpeedButton(FPalette);
    b->SetParent(FPalette);
    b->SetBounds(x, 0, 30, 30);
    // One shared group lets a single button be down at a time, and AllowAllUp lets a second click
    // release it again.
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    b->SetHint(item.Class.ClassName());
    b->SetShowHint(true);
    if (auto bmp = paletteIcon(item.Class.ClassName())) b->SetGlyph(bmp.get());
    TComponentClass cls = item.Class;
    // Arming follows the button's state after the click: down arms its class for the next press on
    // the surface, up disarms it.
    b->OnClick = [this, b, cls](TObject*) {
      FArmed = b->Down();
      FArmedClass = cls;
    };
    FButtons.push_back(b);
    FButtonClasses.push_back(item.Class);
    // Buttons are 30 wide with a gap of one pixel, so the third one stands at x = 62.
    x += 31;
  }
  // The new buttons all start up, so nothing may stay armed from the page before.
  FArmed = false;
}

TPoint TDesignerWindow::FrameOffset() const { return TPoint{kMargin, kMargin}; }

// The picture starts inside the form's border. With insets of 4 at the left and 23 at the top it
// stands at (12, 31).
TPoint TDesignerWindow::PictureOffset() const {
  TRect in = FDesigner.Form()->BorderInsets();
  return TPoint{kMargin + in.Left, kMargin + in.Top};
}

// This is the origin for FDown, FLast and the icon positions. Mouse positions have it subtracted,
// and drawing adds it back.
TPoint TDesignerWindow::ClientOffset() const {
  // The form's picture has its menu bar above the client area.
  TPoint p = PictureOffset(), c = FDesigner.Form()->ClientInSurface();
  return TPoint{p.X + c.X, p.Y + c.Y};
}

// Adds up the positions of the parents below the form. A button at (10, 20) in a panel at (30,
// 40), with the client area at (12, 31), stands at (52, 91) on the surface.
TRect TDesignerWindow::surfaceRect(TControl* C) const {
  TPoint o = ClientOffset();
  Integer x = C->Left(), y = C->Top();
  for (TWinControl* p = C->Parent(); p && p != FDesigner.Form(); p = p->Parent()) {
    x += p->Left();
    y += p->Top();
  }
  return TRect{o.X + x, o.Y + y, o.X + x + C->Width(), o.Y + y + C->Height()};
}

void TDesignerWindow::sizeSurface() {
  TForm* f = FDesigner.Form();
  // The grey round the form fills the box, so a click anywhere past the form lands on the surface.
  FSurface->SetBounds(0, 0, std::max<Integer>(f->Width() + 2 * kMargin, FSurfaceBox->ClientWidth()),
                      std::max<Integer>(f->Height() + 2 * kMargin, FSurfaceBox->ClientHeight()));
}

// The form is rendered once here and kept in FPicture, so the many repaints of a drag reuse the
// picture.
void TDesignerWindow::Refresh() {
  FPicture = FDesigner.Form()->Snapshot();
  sizeSurface();
  FSurface->Invalidate();
  FWindow->SetCaption(FDesigner.Title() + " - kvdesign");
  inspect();
}

// Draws from back to front: grey ground, frame, picture, icons, grab handles, and last the
// outlines of a drag, which have to stay visible over the rest.
void TDesignerWindow::paintSurface() {
  TCanvas* c = FSurface->Canvas();
  c->Brush()->SetColor(clAppWorkSpace);
  c->FillRect(TRect{0, 0, FSurface->Width(), FSurface->Height()});
  TForm* f = FDesigner.Form();
  PaintFormFrame(*c, *f, FrameOffset().X, FrameOffset().Y);
  TPoint o = ClientOffset();
  if (FPicture) c->Draw(PictureOffset().X, PictureOffset().Y, FPicture.get());
  // Components without a window: their palette icons.
  for (Integer i = 0; i < f->ComponentCount(); ++i) {
    // Controls are already part of the form's picture, so what gets an icon here is the components
    // that are not controls.
    TComponent* comp = f->Components(i);
    // Objects kept inside an unknown component travel with it and have no icon of their own.
    if (dynamic_cast<TControl*>(comp) || comp->GetParentComponent()) continue;
    TPoint p = FDesigner.IconPos(comp);
    c->Brush()->SetColor(clBtnFace);
    c->Pen()->SetColor(clBtnShadow);
    // The tile of 28 leaves two pixels on each side of a picture 24 wide. The handles below use
    // the same 28 for a selected icon.
    c->Rectangle(o.X + p.X, o.Y + p.Y, o.X + p.X + 28, o.Y + p.Y + 28);
    if (auto bmp = paletteIcon(comp->ClassName())) {
      c->Draw(o.X + p.X + 2, o.Y + p.Y + 2, bmp.get());
    } else {
      // A class this program does not know: a question mark, its name in the inspector.
      c->Brush()->SetStyle(bsClear);
      c->Font()->SetColor(clGray);
      c->TextOut(o.X + p.X + 10, o.Y + p.Y + 7, "?");
      c->Brush()->SetStyle(bsSolid);
    }
  }
  // Grab handles round each selected control.
  c->Brush()->SetColor(FDesigner.Selection().size() > 1 ? clGray : clBlack);
  for (TComponent* s : FDesigner.Selection()) {
    TRect r;
    // The form itself gets no handles, since it is sized by the edges of its frame.
    if (auto* ctl = dynamic_cast<TControl*>(s); ctl && s != f) {
      r = surfaceRect(ctl);
    } else if (s != f) {
      TPoint p = FDesigner.IconPos(s);
      r = TRect{o.X + p.X, o.Y + p.Y, o.X + p.X + 28, o.Y + p.Y + 28};
    } else {
      continue;
    }
    Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    // Clockwise from the top left, in the order handleAt numbers them. With kHandle / 2 = 2, a
    // handle centred on x = 50 fills 48 up to but not including 53.
    for (TPoint h : {TPoint{r.Left, r.Top}, TPoint{mx, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, my},
                     TPoint{r.Right, r.Bottom}, TPoint{mx, r.Bottom}, TPoint{r.Left, r.Bottom}, TPoint{r.Left, my}})
      c->FillRect(TRect{h.X - kHandle / 2, h.Y - kHandle / 2, h.X + kHandle / 2 + 1, h.Y + kHandle / 2 + 1});
  }
  if (FDrag == Band) {
    // The mouse may have gone up or left of the press, so the corners are put in order first.
    // FDown and FLast are client coordinates and need the offset added.
    c->DrawFocusRect(TRect{std::min(FDown.X, FLast.X) + o.X, std::min(FDown.Y, FLast.Y) + o.Y,
                           std::max(FDown.X, FLast.X) + o.X, std::max(FDown.Y, FLast.Y) + o.Y});
  }
  // While the mouse drags, the outlines show where the controls will stand, snapped as they will be.
  for (const TRect& r : DragOutlines()) c->DrawFocusRect(r);
}

// Works out where a release would put things, in surface coordinates. Without a drag, or with a
// move or sizing that has not left the starting point, the result is empty.
std::vector<TRect> TDesignerWindow::DragOutlines() const {
  std::vector<TRect> out;
  const Integer dx = FLast.X - FDown.X, dy = FLast.Y - FDown.Y;
  if ((FDrag == Moving || FDrag == Sizing) && (dx || dy)) {
    for (TComponent* s : FDesigner.Selection()) {
      auto* ctl = dynamic_cast<TControl*>(s);
      if (!ctl || s == FDesigner.Form()) continue;
      // Handle -1 stands for a move of the whole control, the same value mouseUp hands to
      // DragSelection.
      TRect now = surfaceRect(ctl), to = FDesigner.DraggedBounds(ctl, dx, dy, FDrag == Moving ? -1 : FHandle);
      // The parent's client origin on the surface.
      Integer px = now.Left - ctl->Left(), py = now.Top - ctl->Top();
      // DraggedBounds answers in the parent's coordinates. A control with Left 10 seen at 52 has
      // its parent's origin at 42, so a new Left of 18 is outlined at 60.
      out.push_back(TRect{to.Left + px, to.Top + py, to.Right + px, to.Bottom + py});
    }
  } else if (FDrag == Placing) {
    TRect r = placingRect();
    TPoint o = ClientOffset();
    out.push_back(TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y});
  } else if (FDrag == SizingForm && (dx || dy)) {
    TForm* f = FDesigner.Form();
    TPoint fo = FrameOffset();
    // Handle 5 is the bottom edge and keeps the width, 3 is the right edge and keeps the height, 4
    // is the corner and changes both. mouseUp repeats this sum and its lower limits of 40 and 30,
    // so the two must change together.
    Integer w = std::max<Integer>(f->Width() + (FHandle == 5 ? 0 : dx), 40);
    Integer h = std::max<Integer>(f->Height() + (FHandle == 3 ? 0 : dy), 30);
    out.push_back(Bounds(fo.X, fo.Y, w, h));
  }
  return out;
}

// The result is in client coordinates; DragOutlines adds the offset for drawing, and place uses it
// as it is.
TRect TDesignerWindow::placingRect() const {
  // From the press to the mouse, on the grid: the size the dropped control will have.
  auto g = [this](Integer V) {
    // Rounds to the nearest grid line. With a grid of 8, 13 gives 17 / 8 * 8 = 16 and 11 gives 15
    // / 8 * 8 = 8. A grid of 1 or less leaves the value alone.
    return FDesigner.SnapToGrid && FDesigner.GridSize > 1 ? (V + FDesigner.GridSize / 2) / FDesigner.GridSize * FDesigner.GridSize : V;
  };
  Integer l = g(std::min(FDown.X, FLast.X)), t = g(std::min(FDown.Y, FLast.Y));
  Integer r = g(std::max(FDown.X, FLast.X)), b = g(std::max(FDown.Y, FLast.Y));
  // Both edges may round to the same line, so the rectangle is kept at least one pixel wide and
  // high.
  return TRect{l, t, std::max(r, l + 1), std::max(b, t + 1)};
}

// Gives 0 to 7, clockwise from the top left corner, or -1 for no handle. The number goes into
// FHandle and from there to DraggedBounds and DragSelection.
int TDesignerWindow::handleAt(Integer X, Integer Y) const {
  if (FDesigner.Selection().size() != 1) return -1;
  auto* ctl = dynamic_cast<TControl*>(FDesigner.Selection()[0]);
  if (!ctl || ctl == FDesigner.Form()) return -1;
  TRect r = surfaceRect(ctl);
  Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
  const TPoint hs[] = {{r.Left, r.Top}, {mx, r.Top}, {r.Right, r.Top}, {r.Right, my},
                       {r.Right, r.Bottom}, {mx, r.Bottom}, {r.Left, r.Bottom}, {r.Left, my}};
  // The reach is 3 pixels, one more than is painted: a handle at x = 50 answers from 47 to 53. On
  // a very small control the handles overlap, and the lowest number wins.
  for (int i = 0; i < 8; ++i)
    if (std::abs(X - hs[i].X) <= kHandle / 2 + 1 && std::abs(Y - hs[i].Y) <= kHandle / 2 + 1) return i;
  return -1;
}

void TDesignerWindow::mouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Takes the focus from the inspector and the value line; keyDown reads the missing active
  // control as leave to use the arrows.
  FWindow->SetActiveControl(nullptr);
  TPoint o = ClientOffset();
  TPoint p{X - o.X, Y - o.Y};
  // Both points start equal, so a press without movement gives a distance of zero and mouseUp
  // moves nothing.
  FDown = FLast = p;
  // The title bar, the menu bar and the frame edges stand for the form; nothing drops there.
  TForm* form = FDesigner.Form();
  TRect in = form->BorderInsets();
  TPoint fo = FrameOffset();
  // True inside the form's outer rectangle but outside its client area. A press on the grey beyond
  // the form is not on the frame and goes on to the tests below.
  bool onFrame = PtInRect(Bounds(fo.X, fo.Y, form->Width(), form->Height()), Point(X, Y)) &&
                 !PtInRect(Bounds(o.X, o.Y, form->Width() - in.Left - in.Right,
                                  form->Height() - in.Top - in.Bottom - form->MenuBarHeight()),
                           Point(X, Y));
  if (Button == mbRight) {
    TComponent* c = onFrame ? form : FDesigner.ComponentAt(p.X, p.Y);
    // Selected before the menu is built, so that the entries concern the component under the
    // mouse.
    FDesigner.Select(c);
    FVerbs->Items()->Clear();
    auto add = [this](const AnsiString& Caption, std::function<void()> Run) {
      auto* item = new TMenuItem(FVerbs);
      item->SetCaption(Caption);
      // The separator comes without an action and gets no handler.
      if (Run) item->OnClick = [Run](TObject*) { Run(); };
      FVerbs->Items()->Add(item);
    };
    std::vector<AnsiString> verbs = FDesigner.Verbs(c);
    // The position in the list is the number ExecuteVerb expects, so it is captured by value with
    // the component.
    for (size_t i = 0; i < verbs.size(); ++i) add(verbs[i], [this, c, i] { FDesigner.ExecuteVerb(c, Integer(i)); });
    if (!verbs.empty()) add("-", nullptr);
    add("Tab &Order...", [this] { Command("Tab Order..."); });
    add("Creation O&rder...", [this] { Command("Creation Order..."); });
    TPoint s = FSurface->ClientToScreen(Point(X, Y));
    FVerbs->Popup(s.X, s.Y);
    return;
  }
  if (onFrame) {
    FDesigner.Select(form);
    // The right and bottom edges of the frame size the form, as a window's frame does.
    const Integer right = fo.X + form->Width(), bottom = fo.Y + form->Height();
    // The sensitive strip is 4 pixels wide and lies inside the frame: a form at x = 8 with a width
    // of 400 is sized from 404 to 407.
    const bool atRight = X >= right - 4, atBottom = Y >= bottom - 4;
    if (atRight || atBottom) {
      // The numbers are those of handleAt: 4 the bottom right corner, 3 the right edge, 5 the
      // bottom edge.
      FHandle = atRight && atBottom ? 4 : atRight ? 3 : 5;
      FDrag = SizingForm;
    }
    return;
  }
  // Tested before handles and controls, so an armed class can be dropped on top of what is already
  // there.
  if (FArmed) {
    // The drop happens where the mouse is let go: a click drops at the default size, a drag
    // out sizes the new control to the rectangle.
    FDrag = Placing;
    return;
  }
  // Comes before the search for a component, because handles reach past the control's edge, where
  // ComponentAt would find something else.
  FHandle = handleAt(X, Y);
  if (FHandle >= 0) {
    FDrag = Sizing;
    return;
  }
  // A press on a page control's tab turns its page before it selects the control.
  FDesigner.TurnPageAt(p.X, p.Y);
  TComponent* c = FDesigner.ComponentAt(p.X, p.Y);
  // The form as the answer means empty ground, where a drag pulls a selection band.
  if (c == FDesigner.Form()) {
    FDesigner.ClearSelection();
    FDrag = Band;
    return;
  }
  // Pressing a control that is already selected keeps the selection as it is, so a group can be
  // dragged by one of its members.
  bool selected = std::find(FDesigner.Selection().begin(), FDesigner.Selection().end(), c) != FDesigner.Selection().end();
  if (Shift.Contains(ssShift))
    FDesigner.Select(c, true);
  else if (!selected)
    FDesigner.Select(c);
  // Set for a plain click too; without movement mouseUp leaves the control where it is.
  FDrag = Moving;
}

void TDesignerWindow::mouseMove(TShiftState, Integer X, Integer Y) {
  TPoint o = ClientOffset();
  // Recorded even without a drag, but the repaint that moves the outlines is needed just while one
  // runs.
  FLast = TPoint{X - o.X, Y - o.Y};
  if (FDrag != None) FSurface->Invalidate();
}

// Turns the finished press into a new component. FLast must already hold the point of release,
// because placingRect reads it.
void TDesignerWindow::place() {
  const TRect r = placingRect();
  // Up to 2 pixels of movement count as an unsteady click: the exact press point is used, and the
  // control keeps its default size.
  const bool dragged = std::abs(FLast.X - FDown.X) > 2 || std::abs(FLast.Y - FDown.Y) > 2;
  const Integer px = dragged ? r.Left : FDown.X, py = dragged ? r.Top : FDown.Y;
  TWinControl* parent = FDesigner.ContainerAt(px, py);
  // Drop into a container under the mouse, in its own coordinates.
  Integer x = px, y = py;
  if (parent && parent != FDesigner.Form()) {
    TRect pr = surfaceRect(parent);
    TPoint o = ClientOffset();
    // From the form's client area to the surface and then into the container: 100 with an offset
    // of 12, in a container seen at 42, gives 70.
    x = px + o.X - pr.Left;
    y = py + o.Y - pr.Top;
  } else {
    // Null tells Drop to use the form, for which x and y are already right.
    parent = nullptr;
  }
  // One press of a palette button is good for one component, so the button is released and the
  // arming ends.
  for (TSpeedButton* b : FButtons) b->SetDown(false);
  FArmed = false;
  TComponent* made = FDesigner.Drop(FArmedClass, parent, x, y);
  if (auto* c = dynamic_cast<TControl*>(made); c && dragged) {
    // The size joins the drop's undo step: an undo takes the whole control away.
    FDesigner.SizeSelection(r.Width() - c->Width(), r.Height() - c->Height());
    FDesigner.MergeLastUndoSteps();
  }
}

void TDesignerWindow::mouseUp(TMouseButton, TShiftState, Integer X, Integer Y) {
  TPoint o = ClientOffset();
  TPoint p{X - o.X, Y - o.Y};
  Integer dx = p.X - FDown.X, dy = p.Y - FDown.Y;
  FLast = p;
  auto drag = FDrag;
  // Cleared before the designer is called, so that a repaint caused by the change no longer draws
  // outlines. The branches work from the copy.
  FDrag = None;
  if (drag == Moving && (dx || dy)) {
    FDesigner.DragSelection(dx, dy, -1);
  } else if (drag == Sizing && (dx || dy)) {
    FDesigner.DragSelection(dx, dy, FHandle);
  } else if (drag == Placing) {
    place();
  } else if (drag == SizingForm && (dx || dy)) {
    TForm* f = FDesigner.Form();
    Integer w = std::max<Integer>(f->Width() + (FHandle == 5 ? 0 : dx), 40);
    Integer h = std::max<Integer>(f->Height() + (FHandle == 3 ? 0 : dy), 30);
    // mouseDown selected the form when it took hold of the frame, so this sizes the form. The
    // limits are applied first and the differences taken after.
    FDesigner.SizeSelection(w - f->Width(), h - f->Height());
  } else if (drag == Band) {
    FDesigner.SelectRect(nullptr, TRect{FDown.X, FDown.Y, p.X, p.Y});
  }
  FSurface->Invalidate();
}

void TDesignerWindow::keyDown(Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  // The second spelling of redo, which a menu item cannot show beside Ctrl+Y.
  if (ctrl && shift && Key == 'Z') {
    Command("Redo");
    Key = 0;
    return;
  }
  // Arrows belong to the surface once it was clicked; an edit or list with the focus keeps them.
  if (FWindow->ActiveControl()) return;
  // Other keys pass through untouched, with Key left as it was.
  if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN) return;
  // Plain arrows step by the grid, Ctrl by a pixel past it; Shift sizes by a pixel.
  const Integer step = shift || ctrl || !FDesigner.SnapToGrid ? 1 : FDesigner.GridSize;
  Integer dx = Key == VK_LEFT ? -step : Key == VK_RIGHT ? step : 0;
  Integer dy = Key == VK_UP ? -step : Key == VK_DOWN ? step : 0;
  if (shift)
    FDesigner.SizeSelection(dx, dy);
  else
    FDesigner.MoveSelection(dx, dy);
  Key = 0;
}

// An empty path stands for no current row, and callers take it as nothing to do. The list index
// fits FRows because inspect fills both in the same order.
AnsiString TDesignerWindow::currentPath() const {
  Integer i = FInspector->ItemIndex();
  return i >= 0 && size_t(i) < FRows.size() ? FRows[size_t(i)].Path : AnsiString();
}

void TDesignerWindow::listComponents() {
  TForm* f = FDesigner.Form();
  FListed.clear();
  // The form comes first, then its components, in the same order as the entries below; the
  // OnChange handler depends on that match.
  FListed.push_back(f);
  for (Integer i = 0; i < f->ComponentCount(); ++i) FListed.push_back(f->Components(i));
  auto onChange = FComponents->OnChange;
  // The handler is taken off while the box is refilled, so the refill cannot change the selection,
  // and is put back at the end.
  FComponents->OnChange = nullptr;
  FComponents->Items()->BeginUpdate();
  FComponents->Items()->Clear();
  for (TComponent* c : FListed) FComponents->Items()->Add(c->Name() + ": " + c->ClassName());
  FComponents->Items()->EndUpdate();
  // One selected shows there; several or none leave it blank (none inspects the form).
  const auto& sel = FDesigner.Selection();
  TComponent* shown = sel.size() == 1 ? sel[0] : sel.empty() ? f : nullptr;
  // Null is not in the list, so several selected components end at -1.
  auto at = std::find(FListed.begin(), FListed.end(), shown);
  FComponents->SetItemIndex(at == FListed.end() ? -1 : Integer(at - FListed.begin()));
  FComponents->OnChange = onChange;
}

void TDesignerWindow::inspect() {
  listComponents();
  // The current row stays current by its path, wherever unfolding moved it.
  AnsiString keep = currentPath();
  FRows = FDesigner.InspectorRows();
  FInspector->Items()->BeginUpdate();
  FInspector->Items()->Clear();
  for (const TInspectorRow& r : FRows) FInspector->Items()->Add(r.Name + " = " + r.Value);
  FInspector->Items()->EndUpdate();
  for (size_t i = 0; i < FRows.size(); ++i)
    if (!keep.empty() && SameText(FRows[i].Path, keep)) FInspector->SetItemIndex(Integer(i));
  // Called directly, because the value may have changed even though the current row has not.
  inspectorClick();
}

// Brings the value line, the ellipsis button and the value list in step with the current row.
// Without a row, or without an editor for it, they are emptied or disabled.
void TDesignerWindow::inspectorClick() {
  AnsiString path = currentPath();
  std::vector<TComponent*> inspected = FDesigner.Inspected();
  auto e = path.empty() ? nullptr : FDesigner.RowEditor(inspected.front(), path);
  // An editor exists just when the path was not empty, which means the list index was checked
  // against FRows and can be used here.
  const TInspectorRow* row = e ? &FRows[size_t(FInspector->ItemIndex())] : nullptr;
  FValue->SetText(row ? row->Value : AnsiString());
  FEllipsis->SetEnabled(row && row->Attributes.Contains(paDialog));
  auto onChange = FValues->OnChange;
  // Without its handler the list can be refilled and set without writing a value back to the
  // property.
  FValues->OnChange = nullptr;
  FValues->Items()->Clear();
  if (row && row->Attributes.Contains(paValueList)) {
    std::vector<AnsiString> values;
    e->GetValues([&](const AnsiString& v) { values.push_back(v); });
    if (row->Attributes.Contains(paSortList))
      std::sort(values.begin(), values.end(), [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
    for (const AnsiString& v : values) FValues->Items()->Add(v);
    // A value that is not among the choices gives -1 and leaves the list without a choice.
    FValues->SetItemIndex(FValues->Items()->IndexOf(row->Value));
  }
  FValues->SetEnabled(FValues->Items()->Count() > 0);
  // A row without values shows none, not the text the list kept from the row before.
  if (!FValues->Enabled()) FValues->SetText("");
  FValues->OnChange = onChange;
}

namespace {
constexpr Integer kIndent = 12;       // each level of sub-properties stands this much further in
constexpr Integer kMarker = 9;        // the "+" / "-" box
constexpr Integer kValueColumn = 120;  // where values start
}  // namespace

namespace {
// Shared by drawing and hit testing, so the box is clicked where it is seen. A row from 16 to 32
// at depth 1, with its left at 0, puts it at x = 2 + 12 = 14 and y = (48 - 9) / 2 = 19.
TRect markerIn(const TRect& Row, Integer Depth) {
  Integer x = Row.Left + 2 + Depth * kIndent, y = (Row.Top + Row.Bottom - kMarker) / 2;
  return TRect{x, y, x + kMarker, y + kMarker};
}
}  // namespace

// Gives an empty rectangle for a row that does not exist or has no height on screen.
TRect TDesignerWindow::MarkerRect(Integer Row) {
  TRect r = FInspector->ItemRect(Row);
  if (Row < 0 || size_t(Row) >= FRows.size() || r.Bottom <= r.Top) return TRect{};
  return markerIn(r, FRows[size_t(Row)].Depth);
}

void TDesignerWindow::drawInspectorRow(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = FInspector->Canvas();
  c->Font()->Assign(FInspector->Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : FInspector->Color());
  // Filled before the index is tested, so a row that is no longer in FRows still gets its
  // background.
  c->FillRect(Rect);
  if (Index < 0 || size_t(Index) >= FRows.size()) return;
  const TInspectorRow& row = FRows[size_t(Index)];
  TRect m = markerIn(Rect, row.Depth);
  if (row.Expandable) {
    c->Brush()->SetColor(clWindow);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(m);
    Integer cx = (m.Left + m.Right) / 2, cy = (m.Top + m.Bottom) / 2;
    c->Pen()->SetColor(clWindowText);
    c->MoveTo(m.Left + 2, cy);
    c->LineTo(m.Right - 2, cy);
    // A folded row gets the upright stroke as well, which turns the minus into a plus.
    if (!row.Expanded) {
      c->MoveTo(cx, m.Top + 2);
      c->LineTo(cx, m.Bottom - 2);
    }
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
  Integer valueX = Rect.Left + kValueColumn;
  // Names start past the place of the marker even where none is drawn, so rows of one depth line
  // up. The clip ends 2 pixels before the value column, so a long name cannot run into it.
  c->TextRect(TRect{m.Right + 3, Rect.Top, valueX - 2, Rect.Bottom}, m.Right + 3, Rect.Top, row.Name);
  c->TextRect(TRect{valueX, Rect.Top, Rect.Right, Rect.Bottom}, valueX, Rect.Top, row.Value);
}

void TDesignerWindow::inspectorMouseDown(Integer X, Integer Y) {
  Integer i = FInspector->ItemAtPos(TPoint{X, Y}, true);
  if (i < 0 || size_t(i) >= FRows.size() || !FRows[size_t(i)].Expandable) return;
  // The box and a little round it: it is small to hit.
  TRect m = MarkerRect(i);
  // Just X is compared, so the full height of the row counts. A box from 14 to 23 answers from 12
  // to 24.
  if (X >= m.Left - 2 && X < m.Right + 2) ToggleRow(i);
}

void TDesignerWindow::inspectorKeyPress(char& Key) {
  Integer i = FInspector->ItemIndex();
  if ((Key != '+' && Key != '-') || i < 0 || size_t(i) >= FRows.size()) return;
  // Plus acts on a folded row and minus on an unfolded one; a row already in the wanted state is
  // left alone.
  if (FRows[size_t(i)].Expandable && FRows[size_t(i)].Expanded != (Key == '+')) ToggleRow(i);
  // Used up even when nothing was toggled, so the list does not take the sign as typed text.
  Key = 0;
}

void TDesignerWindow::ToggleRow(Integer Row) {
  if (Row < 0 || size_t(Row) >= FRows.size() || !FRows[size_t(Row)].Expandable) return;
  // Makes the row current, so that inspect finds it again by its path after the rows below it have
  // come or gone.
  FInspector->SetItemIndex(Row);
  // Copied, because a change that leads to Refresh replaces FRows and the strings in it.
  AnsiString path = FRows[size_t(Row)].Path;
  FDesigner.SetExpanded(path, !FRows[size_t(Row)].Expanded);
}

void TDesignerWindow::ApplyValue() {
  AnsiString path = currentPath();
  if (!path.empty()) FDesigner.SetRowValue(path, FValue->Text());
}

bool TDesignerWindow::Open(const AnsiString& FileName) {
  if (!FDesigner.Open(FileName)) return false;
  // A file that failed to load does not get this far and stays out of the recent list.
  rememberFile(FileName);
  return true;
}

// A name without a file still counts as success. It joins the recent files when Save has written
// it.
bool TDesignerWindow::OpenOrCreate(const AnsiString& FileName) {
  if (FileExists(FileName)) return Open(FileName);
  FDesigner.NewFile(FileName);
  MessageDlg(FileName + " does not exist yet: this is a new form, and Save writes it there.", mtInformation,
             TMsgDlgButtons{mbOK}, 0);
  return true;
}

// Names are the menu captions without "&"; one that matches no branch does nothing. The designer's
// own OnChange brings the window up to date after a command.
void TDesignerWindow::Command(const AnsiString& Name) {
  auto askFirst = [this] { return FDesigner.CloseQuery([this] { return SaveAs(); }); };
  THost* host = Application->Host();
  if (Name == "New") {
    if (askFirst()) FDesigner.New();
  } else if (Name == "Open...") {
    TOpenDialog d(nullptr);
    d.Filter = "Form files|*.dfm|All files|*.*";
    d.Options << ofFileMustExist;
    // The question about unsaved changes comes first, and a refusal there means the file dialog
    // does not appear.
    if (askFirst() && d.Execute()) Open(d.FileName);
  } else if (Name == "Save") {
    Save();
  } else if (Name == "Save As...") {
    SaveAs();
  } else if (Name == "Preview") {
    FDesigner.Preview();
  } else if (Name == "Exit") {
    // Closing goes through OnCloseQuery, so unsaved changes are asked about there and not here.
    FWindow->Close();
  } else if (Name == "Undo") {
    FDesigner.Undo();
  } else if (Name == "Redo") {
    FDesigner.Redo();
  } else if (FWindow->ActiveControl() == FValue && (Name == "Cut" || Name == "Copy" || Name == "Paste" || Name == "Delete" ||
                                   Name == "Select All")) {
    // In the value line these keys edit its text, as in any edit.
    if (Name == "Cut") FValue->CutToClipboard();
    if (Name == "Copy") FValue->CopyToClipboard();
    if (Name == "Paste") FValue->PasteFromClipboard();
    if (Name == "Select All") FValue->SelectAll();
    // Sent as a key press, so the edit itself decides between its selected text and the character
    // after the caret.
    if (Name == "Delete") FValue->Perform(WM_KEYDOWN, VK_DELETE, 1);
  } else if (Name == "Cut") {
    // Without a host there is no clipboard to hold the text, so nothing is cut either.
    if (host) host->SetClipboardText(FDesigner.CutSelection());
  } else if (Name == "Copy") {
    if (host) host->SetClipboardText(FDesigner.CopySelection());
  } else if (Name == "Paste") {
    if (host) FDesigner.Paste(host->ClipboardText());
  } else if (Name == "Delete") {
    FDesigner.DeleteSelection();
  } else if (Name == "Select All") {
    FDesigner.SelectAll();
  } else if (Name == "Bring to Front") {
    FDesigner.BringSelectionToFront();
  } else if (Name == "Send to Back") {
    FDesigner.SendSelectionToBack();
  } else if (Name.rfind("Align ", 0) == 0 || Name.rfind("Space Evenly ", 0) == 0 || Name.rfind("Same ", 0) == 0) {
    static const std::pair<const char*, TFormDesigner::TAlignTool> tools[] = {
        {"Align Left Edges", TFormDesigner::atLefts},           {"Align Right Edges", TFormDesigner::atRights},
        {"Align Tops", TFormDesigner::atTops},                  {"Align Bottoms", TFormDesigner::atBottoms},
        {"Align Horizontal Centres", TFormDesigner::atHorzCentres}, {"Align Vertical Centres", TFormDesigner::atVertCentres},
        {"Space Evenly Across", TFormDesigner::atSpaceAcross},  {"Space Evenly Down", TFormDesigner::atSpaceDown},
        {"Same Width", TFormDesigner::atSameWidth},             {"Same Height", TFormDesigner::atSameHeight},
    };
    for (const auto& [caption, tool] : tools)
      if (Name == caption) FDesigner.AlignSelection(tool);
  } else if (Name == "Tab Order...") {
    EditTabOrder(FDesigner, TabOrderContainer(FDesigner));
  } else if (Name == "Creation Order...") {
    EditCreationOrder(FDesigner);
  }
}

bool TDesignerWindow::Save() {
  // A form that has no file name yet has to ask for one first.
  if (FDesigner.FileName().empty()) return SaveAs();
  if (!FDesigner.Save()) return false;
  rememberFile(FDesigner.FileName());
  return true;
}

// Returns false for a cancelled dialog as well as a failed save. CloseQuery gets this answer too,
// when it saves before closing or opening.
bool TDesignerWindow::SaveAs() {
  TSaveDialog d(nullptr);
  d.Filter = "Form files (text)|*.dfm|Form files (binary)|*.dfm";
  // Both filters show the same files, so the filter chosen is what tells text from binary.
  // FilterIndex counts from 1, and the form's present format is offered first.
  d.FilterIndex = FDesigner.FileFormat() == sfBinary ? 2 : 1;
  d.DefaultExt = "dfm";
  d.Options << ofOverwritePrompt;
  if (!d.Execute()) return false;
  if (!FDesigner.Save(d.FileName, d.FilterIndex == 2 ? sfBinary : sfText)) return false;
  rememberFile(d.FileName);
  return true;
}

}  // namespace kvdesign
