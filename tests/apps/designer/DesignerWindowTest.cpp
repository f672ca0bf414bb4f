// The designer's window driven through the headless host: the palette from the registry, a
// drop by clicking a palette button and then the surface, selecting and dragging with the mouse,
// the inspector's value line, the title mark, and the program's arguments.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "apps/designer/DesignerWindow.h"
#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Menus.h"
#include "tests/package/PaletteTestSupport.h"

using namespace vcl;

namespace {

class DesignerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = &InstallHeadlessHost();
    InitControls();
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
    win_ = std::make_unique<kvdesign::TDesignerWindow>(Application);
    win_->Window()->Show();
  }
  void TearDown() override {
    win_.reset();
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
  }
  // A point of the designed form's client area on the surface.
  TPoint at(Integer X, Integer Y) const {
    TPoint o = win_->ClientOffset();
    return TPoint{o.X + X, o.Y + Y};
  }
  void clickSurface(Integer X, Integer Y, TShiftState Shift = {}) {
    TPoint p = at(X, Y);
    host_->Click(win_->Surface(), p.X, p.Y, Shift);
  }
  // The button of a class on the page shown, or null.
  TSpeedButton* paletteButton(const char* Class) const {
    for (TSpeedButton* b : win_->PaletteButtons())
      if (b->Hint() == Class) return b;
    return nullptr;
  }
  THeadlessHost* host_ = nullptr;
  std::unique_ptr<kvdesign::TDesignerWindow> win_;
};

TEST_F(DesignerWindow, PaletteDropSelectDragAndInspect) {
  // The pages in registration order, the first one's buttons with the classes as hints.
  ASSERT_EQ(win_->PageBox()->Items()->Count(), 2);
  EXPECT_EQ(win_->PageBox()->Items()->Strings(0), "KVD");
  EXPECT_EQ(win_->PageBox()->Items()->Strings(1), "KV Extra");
  const auto& buttons = win_->PaletteButtons();
  ASSERT_FALSE(buttons.empty());
  kvdesign::TDesignerWindow& w = *win_;
  auto find = [&](const char* cls) -> TSpeedButton* {
    for (TSpeedButton* b : w.PaletteButtons())
      if (b->Hint() == cls) return b;
    return nullptr;
  };
  TSpeedButton* fly = find("TkvFlyOverButton");
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->Glyph()->Width(), 24);
  EXPECT_EQ(fly->Glyph()->Height(), 24);

  host_->Click(fly);
  clickSurface(40, 30);
  TComponent* made = win_->Designer().Form()->FindComponent("kvFlyOverButton1");
  ASSERT_NE(made, nullptr);
  auto* ctl = dynamic_cast<TControl*>(made);
  EXPECT_EQ(ctl->Left(), 40);
  EXPECT_EQ(ctl->Top(), 32);
  EXPECT_EQ(win_->Designer().Selection(), std::vector<TComponent*>{made});
  EXPECT_EQ(win_->Window()->Caption(), "Form1* - kvdesign");
  // The palette is disarmed: another click selects instead of dropping.
  clickSurface(5, 250);
  EXPECT_TRUE(win_->Designer().Selection().empty());
  EXPECT_EQ(win_->Designer().Form()->ComponentCount(), 1);

  // A drag of the control ends on the grid.
  TPoint from = at(ctl->Left() + 5, ctl->Top() + 5);
  host_->MouseDown(win_->Surface(), from.X, from.Y);
  host_->MouseMove(win_->Surface(), from.X + 30, from.Y + 11);
  host_->MouseUp(win_->Surface(), from.X + 30, from.Y + 11);
  EXPECT_EQ(ctl->Left(), 72);
  EXPECT_EQ(ctl->Top(), 40);
  // The bottom right handle sizes it.
  TPoint corner = at(ctl->Left() + ctl->Width(), ctl->Top() + ctl->Height());
  Integer width = ctl->Width();
  host_->MouseDown(win_->Surface(), corner.X, corner.Y);
  host_->MouseUp(win_->Surface(), corner.X + 16, corner.Y);
  // The right edge ends on the grid point nearest to where the mouse let go.
  Integer edge = 72 + width + 16;
  EXPECT_EQ(ctl->Left() + ctl->Width(), (edge + 4) / 8 * 8);
  EXPECT_EQ(ctl->Left(), 72);

  // The inspector lists the selection's properties sorted; the value line sets one.
  TListBox* insp = win_->Inspector();
  Integer caption = -1;
  for (Integer i = 0; i < insp->Items()->Count(); ++i)
    if (insp->Items()->Strings(i).rfind("Caption = ", 0) == 0) caption = i;
  ASSERT_GE(caption, 0);
  insp->SetItemIndex(caption);
  win_->ValueEdit()->SetText("Press");
  win_->ApplyValue();
  EXPECT_EQ(made->ClassName(), "TkvFlyOverButton");
  EXPECT_EQ(ctl->Caption(), "Press");
  EXPECT_EQ(insp->Items()->Strings(caption), "Caption = Press");
  // A value list: the property's values to choose from, the pick applied.
  Integer layout = -1;
  for (Integer i = 0; i < insp->Items()->Count(); ++i)
    if (insp->Items()->Strings(i).rfind("Layout = ", 0) == 0) layout = i;
  ASSERT_GE(layout, 0);
  host_->Click(insp, 5, insp->ItemRect(layout).Top + 2);
  TComboBox* values = win_->ValueList();
  EXPECT_TRUE(values->Enabled());
  EXPECT_EQ(values->Text(), "blGlyphTop");
  Integer left = values->Items()->IndexOf("blGlyphLeft");
  ASSERT_GE(left, 0);
  values->SetItemIndex(left);
  values->OnChange(values);
  EXPECT_EQ(win_->Designer().GetProperty(made, "Layout"), "blGlyphLeft");
  // A rubber band from the empty form selects what it meets.
  TPoint a = at(60, 20), b = at(100, 60);
  host_->MouseDown(win_->Surface(), a.X, a.Y);
  host_->MouseMove(win_->Surface(), b.X, b.Y);
  host_->MouseUp(win_->Surface(), b.X, b.Y);
  EXPECT_EQ(win_->Designer().Selection(), std::vector<TComponent*>{made});
  // Keys: an arrow steps by the grid, Ctrl+arrow by a pixel past it, Shift+arrow sizes by a
  // pixel; Delete removes, Ctrl+Z brings it back.
  struct {
    Word Key;
    TShiftState Shift;
    Integer Left, Top, Width;
  } keys[] = {
      {VK_RIGHT, {}, 80, 40, ctl->Width()},
      {VK_DOWN, {ssCtrl}, 80, 41, ctl->Width()},
      {VK_LEFT, {ssCtrl}, 79, 41, ctl->Width()},
      {VK_RIGHT, {ssShift}, 79, 41, ctl->Width() + 1},
  };
  for (auto& k : keys) {
    host_->PressKey(k.Key, k.Shift);
    EXPECT_EQ(ctl->Left(), k.Left) << k.Key;
    EXPECT_EQ(ctl->Top(), k.Top) << k.Key;
    EXPECT_EQ(ctl->Width(), k.Width) << k.Key;
  }
  host_->PressKey(VK_DELETE);
  EXPECT_EQ(win_->Designer().Form()->ComponentCount(), 0);
  host_->PressKey('Z', {ssCtrl});
  EXPECT_NE(win_->Designer().Form()->FindComponent("kvFlyOverButton1"), nullptr);
}

TEST_F(DesignerWindow, NonVisualComponentsShowAsIconsAndDoubleClickEdits) {
  kvdesign::TDesignerWindow& w = *win_;
  TSpeedButton* dyn = nullptr;
  for (TSpeedButton* b : w.PaletteButtons())
    if (b->Hint() == "TkvDynComp") dyn = b;
  ASSERT_NE(dyn, nullptr);
  host_->Click(dyn);
  clickSurface(16, 16);
  TComponent* c = w.Designer().Form()->FindComponent("kvDynComp1");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(w.Designer().IconPos(c).X, 16);
  // A double-click on its icon runs its editor.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "1\n2"}});
  TPoint p = at(20, 20);
  TPoint s = w.Surface()->ClientToScreen(p);
  TPoint f = w.Window()->ScreenToClient(s);
  host_->DoubleClick(w.Window(), f.X, f.Y);
  ASSERT_FALSE(HeadlessDialogs().SettingsShown().empty());
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Caption, "kvDynComp1.Defaults");
  EXPECT_EQ(w.Designer().GetProperty(c, "Defaults"), "(TStringList)");
}

TEST(KvdesignProgram, ArgumentsAndNoDisplay) {
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"--help", 0, "usage: kvdesign"},
      {"--version", 0, ""},
      {"--bogus", 2, "kvdesign:"},
      {"a.dfm b.dfm", 2, "unexpected argument 'b.dfm'"},
      {"a.dfm", 1, "no display"},
  };
  for (const Case& c : cases) {
    std::string cmd = std::string("KV_HOST=headless ") + KVDESIGN + " " + c.args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int st = pclose(p);
    EXPECT_EQ(WEXITSTATUS(st), c.status) << c.args << ": " << out;
    EXPECT_NE(out.find(c.out), std::string::npos) << c.args << ": " << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') <= 1 || c.args == "--help", true) << out;
  }
}

}  // namespace

namespace {

TEST_F(DesignerWindow, ClosingANewFormWithChangesAsksForItsName) {
  kvdesign::TDesignerWindow& w = *win_;
  host_->Click(w.PaletteButtons().front());
  clickSurface(8, 8);
  ASSERT_TRUE(w.Designer().IsModified());
  std::string file = ::testing::TempDir() + "kvdesign_close_" + std::to_string(::getpid()) + ".dfm";
  std::remove(file.c_str());
  // Cancel stays open; Yes asks for a name, and the form is written there.
  HeadlessDialogs().QueueAnswer(mrCancel);
  bool can = true;
  w.Window()->OnCloseQuery(nullptr, can);
  EXPECT_FALSE(can);
  HeadlessDialogs().QueueAnswer(mrYes);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", file}});
  w.Window()->OnCloseQuery(nullptr, can);
  EXPECT_TRUE(can);
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "SaveFile");
  EXPECT_FALSE(w.Designer().IsModified());
  EXPECT_EQ(w.Window()->Caption(), "kvdesign_close_" + std::to_string(::getpid()) + ".dfm - kvdesign");
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::remove(file.c_str());
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

TEST_F(DesignerWindow, MenuCommandsAndTheFocus) {
  kvdesign::TDesignerWindow& w = *win_;
  ASSERT_NE(w.MainMenu(), nullptr);
  ASSERT_EQ(w.MainMenu()->Items()->Count(), 3);
  EXPECT_EQ(w.MainMenu()->Items()->Items(0)->Caption(), "&File");
  EXPECT_EQ(w.MainMenu()->Items()->Items(2)->Caption(), "&Align");
  host_->Click(w.PaletteButtons().front());
  clickSurface(8, 8);
  ASSERT_EQ(w.Designer().Form()->ComponentCount(), 1);
  // Copy and paste through the host's clipboard.
  w.Command("Copy");
  EXPECT_EQ(host_->ClipboardText().rfind("object ", 0), 0u);
  w.Command("Paste");
  EXPECT_EQ(w.Designer().Form()->ComponentCount(), 2);
  // Keys typed into the value line stay there.
  w.Window()->SetActiveControl(w.ValueEdit());
  host_->PressKey(VK_DELETE);
  EXPECT_EQ(w.Designer().Form()->ComponentCount(), 2);
  clickSurface(300, 250);  // the surface takes the keys back
  w.Designer().Select(w.Designer().Form()->Components(1));
  host_->PressKey(VK_DELETE);
  EXPECT_EQ(w.Designer().Form()->ComponentCount(), 1);
  // New asks about the changes first; No drops them.
  HeadlessDialogs().QueueAnswer(mrNo);
  w.Command("New");
  EXPECT_EQ(w.Designer().Form()->ComponentCount(), 0);
  EXPECT_FALSE(w.Designer().IsModified());
  EXPECT_EQ(w.Window()->Caption(), "Form1 - kvdesign");
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

}  // namespace

namespace {

Integer rowIndex(const kvdesign::TDesignerWindow& W, const char* Path) {
  const auto& rows = W.InspectorRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Path == Path) return Integer(i);
  return -1;
}

TEST_F(DesignerWindow, TheInspectorUnfoldsTheFontAndItsStyle) {
  kvdesign::TDesignerWindow& w = *win_;
  TSpeedButton* flyButton = nullptr;
  for (TSpeedButton* b : w.PaletteButtons())
    if (b->Hint() == "TkvFlyOverButton") flyButton = b;
  ASSERT_NE(flyButton, nullptr);
  host_->Click(flyButton);
  clickSurface(40, 30);
  TListBox* insp = w.Inspector();
  Integer font = rowIndex(w, "Font");
  ASSERT_GE(font, 0);
  EXPECT_EQ(insp->Items()->Strings(font), "Font = (TFont)");
  EXPECT_EQ(rowIndex(w, "Font.Size"), -1);

  // What the inspector draws: a "+" box on a folded row, a "-" box once unfolded, and the
  // sub-rows' names further in.
  auto pixels = [&] { return host_->Screenshot(w.Window()); };
  auto toWindow = [&](TPoint P) { return w.Window()->ScreenToClient(insp->ClientToScreen(P)); };
  auto dark = [&](TBitmap& Shot, Integer X, Integer Y) {
    // The window's picture has the menu bar above the client area.
    TPoint p = toWindow(TPoint{X, Y}), o = w.Window()->ClientInSurface();
    TColor c = ColorToRGB(Shot.Canvas()->Pixels(p.X + o.X, p.Y + o.Y));
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
  };
  TRect m = w.MarkerRect(font);
  Integer cx = (m.Left + m.Right) / 2, cy = (m.Top + m.Bottom) / 2;
  {
    auto shot = pixels();
    EXPECT_TRUE(dark(*shot, m.Left + 2, cy));  // the bar of the "+"
    EXPECT_TRUE(dark(*shot, cx, m.Top + 2));   // its upright
  }
  host_->Click(insp, cx, cy);  // the box unfolds
  EXPECT_TRUE(w.InspectorRows()[size_t(font)].Expanded);
  EXPECT_EQ(insp->Items()->Strings(font + 1), "Charset = DEFAULT_CHARSET");
  Integer size = rowIndex(w, "Font.Size"), style = rowIndex(w, "Font.Style");
  ASSERT_GT(size, font);
  EXPECT_EQ(w.MarkerRect(style).Left, m.Left + 12);
  {
    auto shot = pixels();
    EXPECT_TRUE(dark(*shot, m.Left + 2, cy));
    EXPECT_FALSE(dark(*shot, cx, m.Top + 2));  // "-": no upright
    // The depth-0 row's name starts right after its box; a sub-row's only a level further in.
    auto inkFrom = [&](Integer Row) {
      TRect r = insp->ItemRect(Row);
      for (Integer x = r.Left; x < r.Left + 60; ++x)
        for (Integer y = r.Top; y < r.Bottom; ++y)
          if (dark(*shot, x, y)) return x;
      return Integer(-1);
    };
    Integer top = inkFrom(rowIndex(w, "Caption")), sub = inkFrom(size);
    EXPECT_GE(top, m.Right);
    EXPECT_GE(sub, top + 12);
  }

  // The Size row through the value line: taken, refused when out of range.
  host_->Click(insp, 60, insp->ItemRect(size).Top + 2);
  EXPECT_EQ(w.ValueEdit()->Text(), "8");
  w.ValueEdit()->SetText("12");
  w.ApplyValue();
  TComponent* fly = w.Designer().Form()->FindComponent("kvFlyOverButton1");
  EXPECT_EQ(w.Designer().GetProperty(fly, "Font.Height"), "-16");
  EXPECT_EQ(insp->ItemIndex(), size);  // the refresh keeps the row and the unfolding
  EXPECT_TRUE(w.InspectorRows()[size_t(font)].Expanded);
  EXPECT_EQ(insp->Items()->Strings(size), "Size = 12");
  w.ValueEdit()->SetText("5000");
  HeadlessDialogs().QueueAnswer(mrOk);
  w.ApplyValue();
  EXPECT_EQ(HeadlessDialogs().Shown().back().Text, "'5000' is not a valid font size.");
  EXPECT_EQ(w.Designer().GetProperty(fly, "Font.Size"), "12");
  EXPECT_EQ(w.ValueEdit()->Text(), "12");

  // Style: a double-click on its name unfolds it, "-" and "+" fold and unfold it.
  TPoint name = toWindow(TPoint{60, insp->ItemRect(style).Top + 2});
  host_->DoubleClick(w.Window(), name.X, name.Y);
  ASSERT_TRUE(w.InspectorRows()[size_t(style)].Expanded);
  w.Window()->SetActiveControl(insp);
  host_->TypeText("-");
  EXPECT_FALSE(w.InspectorRows()[size_t(style)].Expanded);
  EXPECT_EQ(rowIndex(w, "Font.Style.fsBold"), -1);
  host_->TypeText("+");
  ASSERT_TRUE(w.InspectorRows()[size_t(style)].Expanded);

  // Its elements as True / False from the value list; one set, then one set and cleared.
  auto pick = [&](const char* Path, const char* Value) {
    Integer row = rowIndex(w, Path);
    ASSERT_GE(row, 0) << Path;
    host_->Click(insp, 60, insp->ItemRect(row).Top + 2);
    TComboBox* values = w.ValueList();
    ASSERT_TRUE(values->Enabled()) << Path;
    values->SetItemIndex(values->Items()->IndexOf(Value));
    values->OnChange(values);
  };
  pick("Font.Style.fsBold", "True");
  pick("Font.Style.fsItalic", "True");
  EXPECT_EQ(insp->Items()->Strings(style), "Style = [fsBold,fsItalic]");
  pick("Font.Style.fsItalic", "False");
  EXPECT_EQ(insp->Items()->Strings(style), "Style = [fsBold]");
  EXPECT_EQ(w.Window()->Caption(), "Form1* - kvdesign");

  std::string file = ::testing::TempDir() + "kvdesign_font_" + std::to_string(::getpid()) + ".dfm";
  ASSERT_TRUE(w.Designer().Save(file));
  std::string text;
  {
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, f)) text.append(buf, n);
    std::fclose(f);
  }
  std::remove(file.c_str());
  const char* block =
      "  object kvFlyOverButton1: TkvFlyOverButton\r\n"
      "    Left = 40\r\n"
      "    Top = 32\r\n"
      "    Width = 50\r\n"
      "    Height = 40\r\n"
      "    Color = clBtnFace\r\n"
      "    Font.Charset = DEFAULT_CHARSET\r\n"
      "    Font.Color = clWindowText\r\n"
      "    Font.Height = -16\r\n"
      "    Font.Name = 'MS Sans Serif'\r\n"
      "    Font.Style = [fsBold]\r\n"
      "    ParentFont = False\r\n"
      "    Caption = 'kvFlyOverButton1'\r\n"
      "  end\r\n";
  EXPECT_NE(text.find(block), std::string::npos) << text;
  // The parent row's ellipsis is the font dialog still.
  Integer fontRow = rowIndex(w, "Font");
  host_->Click(insp, 60, insp->ItemRect(fontRow).Top + 2);
  EXPECT_TRUE(w.EllipsisButton()->Enabled());
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Size", "10"}});
  host_->Click(w.EllipsisButton());
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "FontDialog");
  EXPECT_EQ(w.Designer().GetProperty(fly, "Font.Size"), "10");
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

}  // namespace

namespace {

TEST_F(DesignerWindow, TheHelpAssistantsVerbsFromItsContextMenu) {
  kvdesign::TDesignerWindow& w = *win_;
  auto button = [&](const char* Class) -> TSpeedButton* {
    for (TSpeedButton* b : w.PaletteButtons())
      if (b->Hint() == Class) return b;
    return nullptr;
  };
  ASSERT_NE(button("TkvListBox"), nullptr);
  host_->Click(button("TkvListBox"));
  clickSurface(16, 64);
  w.ShowPage(1);
  ASSERT_NE(button("TkvHelp"), nullptr);
  host_->Click(button("TkvHelp"));
  clickSurface(200, 16);
  TComponent* help = w.Designer().Form()->FindComponent("kvHelp1");
  ASSERT_NE(help, nullptr);
  std::string project = ::testing::TempDir() + "kvdesign_help_" + std::to_string(::getpid()) + ".prj";
  {
    // One topic for the list box, numbered 31 by the author.
    std::string r(605, '\0');
    const std::string name = "kvListBox1", form = "Form1";
    r[0] = char(name.size());
    r.replace(1, name.size(), name);
    r[101] = 31;
    r[462] = char(form.size());
    r.replace(463, form.size(), form);
    FILE* f = std::fopen(project.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(r.data(), 1, r.size(), f);
    std::fclose(f);
  }
  ASSERT_TRUE(w.Designer().SetProperty(help, "ProjectFile", project));
  ASSERT_TRUE(w.Designer().Save(::testing::TempDir() + "kvdesign_help_" + std::to_string(::getpid()) + ".dfm"));
  std::remove((::testing::TempDir() + "kvdesign_help_" + std::to_string(::getpid()) + ".dfm").c_str());

  // A right click on its icon lists the three verbs; choosing the last one runs it.
  std::vector<std::string> captions;
  host_->QueueStep([&] {
    auto open = OpenMenuWindows();
    ASSERT_EQ(open.size(), 1u);
    TMenuItem* chosen = nullptr;
    // The verbs come first, before the designer's own entries.
    bool verbs = true;
    for (TMenuItem* i : open[0]->Shown()) {
      captions.push_back(i->Caption());
      verbs = verbs && i->Caption() != "-";
      if (verbs) chosen = i;
    }
    ASSERT_NE(chosen, nullptr);
    TRect r = open[0]->ItemRect(chosen);
    host_->MouseMove(open[0], r.Left + 4, r.Top + 4);
    host_->Click(open[0], r.Left + 4, r.Top + 4);
  });
  TPoint p = at(204, 20);
  host_->MouseDown(w.Surface(), p.X, p.Y, mbRight);
  host_->MouseUp(w.Surface(), p.X, p.Y, mbRight);
  EXPECT_EQ(host_->PendingSteps(), 0u);
  EXPECT_EQ(captions, (std::vector<std::string>{"Build project topics for this form", "Remove project topics for this form",
                                                "Set component context numbers", "-", "Tab &Order...",
                                                "Creation O&rder..."}));
  EXPECT_EQ(w.Designer().GetProperty(w.Designer().Form()->FindComponent("kvListBox1"), "HelpContext"), "31");
  EXPECT_EQ(w.Window()->Caption().rfind('*'), w.Window()->Caption().find(" - kvdesign") - 1);
  std::remove(project.c_str());
}

}  // namespace

namespace {

TEST_F(DesignerWindow, SeveralSelectedShowTheRowsTheyShare) {
  kvdesign::TDesignerWindow& w = *win_;
  TSpeedButton* fly = nullptr;
  for (TSpeedButton* b : w.PaletteButtons())
    if (b->Hint() == "TkvFlyOverButton") fly = b;
  ASSERT_NE(fly, nullptr);
  host_->Click(fly);
  clickSurface(16, 16);
  host_->Click(fly);
  clickSurface(160, 16);
  clickSurface(20, 20);
  clickSurface(164, 20, {ssShift});
  ASSERT_EQ(w.Designer().Selection().size(), 2u);
  EXPECT_EQ(rowIndex(w, "Name"), -1);
  Integer width = rowIndex(w, "Width");
  ASSERT_GE(width, 0);
  // The last rows are in reach: the list ends inside the window.
  w.Inspector()->SetTopIndex(width);
  TPoint bottom = w.Window()->ScreenToClient(w.Inspector()->ClientToScreen(TPoint{0, w.Inspector()->ClientHeight()}));
  EXPECT_LE(bottom.Y, w.Window()->ClientHeight());
  host_->Click(w.Inspector(), 60, w.Inspector()->ItemRect(width).Top + 2);
  EXPECT_EQ(w.ValueEdit()->Text(), "50");
  w.ValueEdit()->SetText("72");
  w.ApplyValue();
  for (const char* name : {"kvFlyOverButton1", "kvFlyOverButton2"})
    EXPECT_EQ(dynamic_cast<TControl*>(w.Designer().Form()->FindComponent(name))->Width(), 72) << name;
}

}  // namespace

namespace {

std::string firstBytes(const std::string& File, size_t N) {
  std::string out(N, '\0');
  FILE* f = std::fopen(File.c_str(), "rb");
  if (!f) return std::string();
  out.resize(std::fread(out.data(), 1, N, f));
  std::fclose(f);
  return out;
}

TEST_F(DesignerWindow, SaveKeepsTheFileFormatAndSaveAsWithTheOtherFilterChangesIt) {
  kvdesign::TDesignerWindow& w = *win_;
  const std::string file = ::testing::TempDir() + "kvdesign_format_" + std::to_string(::getpid()) + ".dfm";
  // Binary files open with the resource header's $FF, text ones with "object".
  struct {
    const char* Filter;
    char First;
  } cases[] = {{"2", '\xFF'}, {"1", 'o'}, {"2", '\xFF'}};
  for (auto& c : cases) {
    HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", file}, {"FilterIndex", c.Filter}});
    if (&c != cases) HeadlessDialogs().QueueAnswer(mrYes);  // replace the file
    w.Command("Save As...");
    ASSERT_EQ(firstBytes(file, 1), std::string(1, c.First)) << c.Filter;
    // A change saved with Ctrl+S from the value line keeps that form; nothing is typed there.
    host_->Click(w.PaletteButtons().front());
    clickSurface(8, 8);
    w.Window()->SetActiveControl(w.ValueEdit());
    AnsiString typed = w.ValueEdit()->Text();
    host_->PressKey('S', {ssCtrl});
    EXPECT_FALSE(w.Designer().IsModified()) << c.Filter;
    EXPECT_EQ(firstBytes(file, 1), std::string(1, c.First)) << c.Filter;
    EXPECT_EQ(w.ValueEdit()->Text(), typed);
    // Opened again, the file's form is what the next save keeps.
    ASSERT_TRUE(w.Open(file));
    host_->Click(w.PaletteButtons().front());
    clickSurface(40, 40);
    w.Command("Save");
    EXPECT_EQ(firstBytes(file, 1), std::string(1, c.First)) << c.Filter;
  }
  std::remove(file.c_str());
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

TEST_F(DesignerWindow, ShortcutsWorkWhereverTheFocusIsAndTheMenusShowThem) {
  kvdesign::TDesignerWindow& w = *win_;
  struct {
    const char* Item;
    const char* Text;
  } shown[] = {{"New", "Ctrl+N"}, {"Open...", "Ctrl+O"}, {"Save", "Ctrl+S"}, {"Preview", "F9"},
               {"Undo", "Ctrl+Z"}, {"Redo", "Ctrl+Y"},  {"Cut", "Ctrl+X"},   {"Copy", "Ctrl+C"},
               {"Paste", "Ctrl+V"}, {"Delete", "Del"},  {"Select All", "Ctrl+A"}};
  for (auto& s : shown) {
    TMenuItem* found = nullptr;
    for (Integer m = 0; m < w.MainMenu()->Items()->Count(); ++m)
      for (Integer i = 0; i < w.MainMenu()->Items()->Items(m)->Count(); ++i)
        if (StripHotkey(w.MainMenu()->Items()->Items(m)->Items(i)->Caption()) == s.Item)
          found = w.MainMenu()->Items()->Items(m)->Items(i);
    ASSERT_NE(found, nullptr) << s.Item;
    EXPECT_EQ(ShortCutToText(found->ShortCut()), s.Text) << s.Item;
  }
  for (Integer x : {8, 40, 72}) {
    host_->Click(w.PaletteButtons().front());
    clickSurface(x, 8);
  }
  ASSERT_EQ(w.Designer().Form()->ComponentCount(), 3);
  // In the value line Ctrl+A selects its text and Ctrl+O opens the Open dialog without typing.
  w.Window()->SetActiveControl(w.ValueEdit());
  w.ValueEdit()->SetText("abc");
  host_->PressKey('A', {ssCtrl});
  EXPECT_EQ(w.ValueEdit()->SelLength(), 3);
  EXPECT_EQ(w.Designer().Selection().size(), 1u);
  HeadlessDialogs().QueueAnswer(mrNo);  // the changes: asked about before the dialog
  HeadlessDialogs().QueueSettingsAnswer(mrCancel, {});
  host_->PressKey('O', {ssCtrl});
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "OpenFile");
  EXPECT_EQ(w.ValueEdit()->Text(), "abc");
  // Ctrl+Z from there undoes the last drop.
  host_->PressKey('Z', {ssCtrl});
  EXPECT_EQ(w.Designer().Form()->ComponentCount(), 2);
  // A click on the grey area past the form takes the keys back: Ctrl+A selects every component.
  TForm* f = w.Designer().Form();
  host_->Click(w.Surface(), w.FrameOffset().X + f->Width() + 20, w.FrameOffset().Y + f->Height() + 20);
  EXPECT_EQ(w.Window()->ActiveControl(), nullptr);
  host_->PressKey('A', {ssCtrl});
  EXPECT_EQ(w.Designer().Selection().size(), 2u);
  host_->PressKey(VK_DELETE);
  EXPECT_EQ(f->ComponentCount(), 0);
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

TEST_F(DesignerWindow, UndoAndRedoManyStepsKeepTheSelectionAndPasteStepsOffTheOriginal) {
  kvdesign::TDesignerWindow& w = *win_;
  TSpeedButton* fly = paletteButton("TkvFlyOverButton");
  ASSERT_NE(fly, nullptr);
  host_->Click(fly);
  clickSurface(8, 8);
  auto* ctl = dynamic_cast<TControl*>(w.Designer().Selection().at(0));
  ASSERT_NE(ctl, nullptr);
  const AnsiString name = ctl->Name();
  clickSurface(300, 250);
  w.Designer().Select(ctl);
  const int steps = 120;
  for (int i = 0; i < steps; ++i) host_->PressKey(i % 2 ? VK_DOWN : VK_RIGHT, {ssCtrl});
  ASSERT_EQ(ctl->Left(), 8 + steps / 2);
  for (int i = 0; i < steps; ++i) host_->PressKey('Z', {ssCtrl});
  ctl = dynamic_cast<TControl*>(w.Designer().Form()->FindComponent(name));
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->Left(), 8);
  EXPECT_EQ(ctl->Top(), 8);
  EXPECT_EQ(w.Designer().Selection(), std::vector<TComponent*>{ctl});
  // Both spellings of redo, half each.
  for (int i = 0; i < steps; ++i) host_->PressKey(i < steps / 2 ? 'Y' : 'Z', i < steps / 2 ? TShiftState{ssCtrl} : TShiftState{ssCtrl, ssShift});
  ctl = dynamic_cast<TControl*>(w.Designer().Form()->FindComponent(name));
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->Left(), 8 + steps / 2);
  EXPECT_EQ(ctl->Top(), 8 + steps / 2);
  EXPECT_EQ(w.Designer().Selection(), std::vector<TComponent*>{ctl});
  EXPECT_FALSE(w.Designer().CanRedo());
  // Paste over the original steps off it by the grid, and again past the first copy.
  w.Command("Copy");
  for (Integer n = 1; n <= 2; ++n) {
    w.Command("Paste");
    ASSERT_EQ(w.Designer().Selection().size(), 1u);
    auto* copy = dynamic_cast<TControl*>(w.Designer().Selection()[0]);
    ASSERT_NE(copy, ctl);
    EXPECT_EQ(copy->Left(), ctl->Left() + n * w.Designer().GridSize);
    EXPECT_EQ(copy->Top(), ctl->Top() + n * w.Designer().GridSize);
  }
}

}  // namespace

namespace {

// Every palette button shows a 24 x 24 picture, drawn (not one flat colour), the classes without
// a bitmap of their own included, and no two classes of a page look the same.
TEST_F(DesignerWindow, EveryPaletteButtonHasAnIconOfItsOwn) {
  kvdesign::TDesignerWindow& w = *win_;
  for (Integer page = 0; page < w.PageBox()->Items()->Count(); ++page) {
    w.ShowPage(page);
    std::vector<std::vector<TColor>> seen;
    for (TSpeedButton* b : w.PaletteButtons()) {
      TBitmap* g = b->Glyph();
      ASSERT_NE(g, nullptr) << b->Hint();
      EXPECT_EQ(g->Width(), 24) << b->Hint();
      EXPECT_EQ(g->Height(), 24) << b->Hint();
      std::vector<TColor> px;
      for (Integer y = 0; y < g->Height(); ++y)
        for (Integer x = 0; x < g->Width(); ++x) px.push_back(g->Canvas()->Pixels(x, y));
      EXPECT_GT(std::set<TColor>(px.begin(), px.end()).size(), 2u) << b->Hint() << " is blank";
      EXPECT_EQ(std::find(seen.begin(), seen.end(), px), seen.end()) << b->Hint() << " looks like another";
      seen.push_back(px);
    }
  }
}

}  // namespace

namespace {

// A file named on the command line that is not there yet: a new form of its name, said in a
// message, which Save writes there; one that is there opens.
TEST_F(DesignerWindow, AMissingFileOpensANewFormOfItsName) {
  kvdesign::TDesignerWindow& w = *win_;
  const std::string file = ::testing::TempDir() + "Orders_" + std::to_string(::getpid()) + ".dfm";
  std::remove(file.c_str());
  size_t before = HeadlessDialogs().Shown().size();
  HeadlessDialogs().QueueAnswer(mrOk);
  ASSERT_TRUE(w.OpenOrCreate(file));
  ASSERT_EQ(HeadlessDialogs().Shown().size(), before + 1);
  EXPECT_NE(HeadlessDialogs().Shown().back().Text.find("does not exist"), std::string::npos);
  EXPECT_EQ(w.Designer().Form()->Name(), "Orders_" + std::to_string(::getpid()));
  EXPECT_EQ(w.Designer().FileName(), file);
  EXPECT_FALSE(w.Designer().IsModified());
  host_->Click(w.PaletteButtons().front());
  clickSurface(8, 8);
  host_->PressKey('S', {ssCtrl});  // no dialog: the name is known
  EXPECT_EQ(firstBytes(file, 6), "object");
  ASSERT_TRUE(w.OpenOrCreate(file));
  EXPECT_EQ(HeadlessDialogs().Shown().size(), before + 1);
  EXPECT_EQ(w.Designer().Form()->ComponentCount(), 1);
  std::remove(file.c_str());
}

}  // namespace

namespace {

// The value line: Escape drops what was typed and shows the value again; a row without values
// leaves the value list empty and disabled, not showing the row before's value.
TEST_F(DesignerWindow, EscapeRevertsTheValueLineAndARowWithoutValuesShowsNone) {
  kvdesign::TDesignerWindow& w = *win_;
  Integer enabled = -1, height = -1;
  for (size_t i = 0; i < w.InspectorRows().size(); ++i) {
    if (w.InspectorRows()[i].Path == "Enabled") enabled = Integer(i);
    if (w.InspectorRows()[i].Path == "Height") height = Integer(i);
  }
  ASSERT_GE(enabled, 0);
  ASSERT_GE(height, 0);
  host_->Click(w.Inspector(), 5, w.Inspector()->ItemRect(enabled).Top + 2);
  EXPECT_EQ(w.ValueList()->Text(), "True");
  w.Inspector()->SetTopIndex(height);
  host_->Click(w.Inspector(), 5, w.Inspector()->ItemRect(height).Top + 2);
  EXPECT_FALSE(w.ValueList()->Enabled());
  EXPECT_EQ(w.ValueList()->Text(), "");
  const AnsiString shown = w.ValueEdit()->Text();
  w.Window()->SetActiveControl(w.ValueEdit());
  host_->TypeText("123");
  EXPECT_NE(w.ValueEdit()->Text(), shown);
  host_->PressKey(VK_ESCAPE);
  EXPECT_EQ(w.ValueEdit()->Text(), shown);
  EXPECT_FALSE(w.Designer().IsModified());
}

}  // namespace

namespace {

// The component list above the inspector names the form and each component with its class,
// follows the selection, and a pick from it selects that component.
TEST_F(DesignerWindow, TheComponentListFollowsAndMakesTheSelection) {
  kvdesign::TDesignerWindow& w = *win_;
  for (Integer x : {8, 48}) {
    host_->Click(w.PaletteButtons().at(size_t(x / 40)));
    clickSurface(x, 40);
  }
  TComboBox* list = w.ComponentList();
  TForm* f = w.Designer().Form();
  ASSERT_EQ(list->Items()->Count(), 1 + f->ComponentCount());
  EXPECT_EQ(list->Items()->Strings(0), "Form1: TForm");
  for (Integer i = 0; i < f->ComponentCount(); ++i)
    EXPECT_EQ(list->Items()->Strings(i + 1), f->Components(i)->Name() + ": " + f->Components(i)->ClassName());
  // The last drop is selected and shown there.
  EXPECT_EQ(list->ItemIndex(), 2);
  // A pick by the keyboard selects the first component.
  w.Window()->SetActiveControl(list);
  host_->PressKey(VK_UP);
  ASSERT_EQ(w.Designer().Selection().size(), 1u);
  EXPECT_EQ(w.Designer().Selection()[0], f->Components(0));
  EXPECT_EQ(list->ItemIndex(), 1);
  // Two selected: no single name to show.
  w.Designer().Select(f->Components(1), true);
  EXPECT_EQ(list->ItemIndex(), -1);
}

}  // namespace

namespace {

// Every colour row has the ellipsis, which opens the colour dialog; the font's opens the font
// dialog of the installed families.
TEST_F(DesignerWindow, ColourAndFontRowsOpenTheirDialogs) {
  kvdesign::TDesignerWindow& w = *win_;
  struct {
    const char* Row;
    const char* Kind;
    std::vector<std::pair<AnsiString, AnsiString>> Answer;
    const char* Check;  // the row afterwards
    const char* Want;
  } cases[] = {
      {"Color", "Color", {{"Color", "clRed"}}, "Color", "clRed"},
      {"Font", "FontDialog", {{"Name", "DejaVu Sans"}, {"Size", "15"}, {"Style", ""}, {"Color", "clBlack"}}, "Font.Size", "15"},
  };
  for (auto& c : cases) {
    Integer i = -1;
    for (size_t r = 0; r < w.InspectorRows().size(); ++r)
      if (w.InspectorRows()[r].Path == c.Row) i = Integer(r);
    ASSERT_GE(i, 0) << c.Row;
    w.Inspector()->SetItemIndex(i);
    w.Inspector()->OnClick(w.Inspector());
    EXPECT_TRUE(w.EllipsisButton()->Enabled()) << c.Row;
    HeadlessDialogs().QueueSettingsAnswer(mrOk, c.Answer);
    host_->Click(w.EllipsisButton());
    ASSERT_FALSE(HeadlessDialogs().SettingsShown().empty());
    EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, c.Kind) << c.Row;
    EXPECT_EQ(w.Designer().GetProperty(w.Designer().Form(), c.Check), c.Want) << c.Row;
  }
}

}  // namespace

namespace {

// The Align menu on three controls of different sizes: the first selected is the one the others
// line up on; spacing keeps the outer two and spreads the middle one; the order tools restack.
TEST_F(DesignerWindow, AlignmentSizeAndOrderToolsForSeveralControls) {
  kvdesign::TDesignerWindow& w = *win_;
  TFormDesigner& d = w.Designer();
  struct TStart {
    Integer L, T, W, H;
  };
  const TStart start[] = {{40, 40, 80, 30}, {100, 120, 40, 20}, {200, 64, 60, 50}};
  auto setUp = [&] {
    d.New();
    std::vector<TControl*> made;
    for (const TStart& s : start) {
      auto* c = dynamic_cast<TControl*>(d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, s.L, s.T));
      c->SetBounds(s.L, s.T, s.W, s.H);
      made.push_back(c);
    }
    d.Select(made[0]);
    d.Select(made[1], true);
    d.Select(made[2], true);
    return made;
  };
  struct {
    const char* Command;
    TRect Want[3];
  } cases[] = {
      {"Align Left Edges", {Bounds(40, 40, 80, 30), Bounds(40, 120, 40, 20), Bounds(40, 64, 60, 50)}},
      {"Align Right Edges", {Bounds(40, 40, 80, 30), Bounds(80, 120, 40, 20), Bounds(60, 64, 60, 50)}},
      {"Align Tops", {Bounds(40, 40, 80, 30), Bounds(100, 40, 40, 20), Bounds(200, 40, 60, 50)}},
      {"Align Bottoms", {Bounds(40, 40, 80, 30), Bounds(100, 50, 40, 20), Bounds(200, 20, 60, 50)}},
      {"Align Horizontal Centres", {Bounds(40, 40, 80, 30), Bounds(60, 120, 40, 20), Bounds(50, 64, 60, 50)}},
      {"Align Vertical Centres", {Bounds(40, 40, 80, 30), Bounds(100, 45, 40, 20), Bounds(200, 30, 60, 50)}},
      {"Space Evenly Across", {Bounds(40, 40, 80, 30), Bounds(120, 120, 40, 20), Bounds(200, 64, 60, 50)}},
      {"Space Evenly Down", {Bounds(40, 40, 80, 30), Bounds(100, 120, 40, 20), Bounds(200, 80, 60, 50)}},
      {"Same Width", {Bounds(40, 40, 80, 30), Bounds(100, 120, 80, 20), Bounds(200, 64, 80, 50)}},
      {"Same Height", {Bounds(40, 40, 80, 30), Bounds(100, 120, 40, 30), Bounds(200, 64, 60, 30)}},
  };
  for (auto& c : cases) {
    std::vector<TControl*> made = setUp();
    const size_t steps = d.UndoSteps();
    w.Command(c.Command);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(made[i]->BoundsRect(), c.Want[i]) << c.Command << " #" << i;
    EXPECT_EQ(d.UndoSteps(), steps + 1) << c.Command;
  }
  // Bring to front and send to back restack among the form's controls.
  std::vector<TControl*> made = setUp();
  TForm* f = d.Form();
  auto place = [f](TControl* C) {
    for (Integer i = 0; i < f->ControlCount(); ++i)
      if (f->Controls(i) == C) return i;
    return Integer(-1);
  };
  d.Select(made[0]);
  w.Command("Bring to Front");
  EXPECT_EQ(place(made[0]), f->ControlCount() - 1);
  d.Select(made[2]);
  w.Command("Send to Back");
  EXPECT_EQ(place(made[2]), 0);
}

}  // namespace

namespace {

// Files opened and saved are listed in the File menu, newest first and each once; one picked
// from there opens. The list is kept with the settings, so a new window shows it too.
TEST_F(DesignerWindow, RecentFilesInTheFileMenu) {
  const std::string config = ::testing::TempDir() + "kvdesign_config_" + std::to_string(::getpid());
  const char* was = std::getenv("XDG_CONFIG_HOME");
  const std::string before = was ? was : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::remove((config + "/kvdesign/recent.ini").c_str());
  auto fresh = std::make_unique<kvdesign::TDesignerWindow>(Application);
  kvdesign::TDesignerWindow& w = *fresh;
  EXPECT_TRUE(w.RecentFiles().empty());
  const std::string a = ::testing::TempDir() + "kvdesign_recent_a_" + std::to_string(::getpid()) + ".dfm";
  const std::string b = ::testing::TempDir() + "kvdesign_recent_b_" + std::to_string(::getpid()) + ".dfm";
  for (const std::string& f : {a, b}) {
    HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", f}});
    if (FileExists(f)) HeadlessDialogs().QueueAnswer(mrYes);
    ASSERT_TRUE(w.SaveAs());
  }
  ASSERT_TRUE(w.Open(a));
  EXPECT_EQ(w.RecentFiles(), (std::vector<AnsiString>{a, b}));
  TMenuItem* file = w.MainMenu()->Items()->Items(0);
  std::vector<AnsiString> captions;
  for (Integer i = 0; i < file->Count(); ++i) captions.push_back(file->Items(i)->Caption());
  auto at = std::find(captions.begin(), captions.end(), "&1 " + a);
  ASSERT_NE(at, captions.end());
  ASSERT_NE(at + 1, captions.end());
  EXPECT_EQ(*(at + 1), "&2 " + b);
  // The second entry opens b, which then leads the list.
  file->Items(Integer(at - captions.begin()) + 1)->Click();
  EXPECT_EQ(w.Designer().FileName(), b);
  EXPECT_EQ(w.RecentFiles().front(), b);
  fresh.reset();
  kvdesign::TDesignerWindow again(Application);
  EXPECT_EQ(again.RecentFiles(), (std::vector<AnsiString>{b, a}));
  std::remove(a.c_str());
  std::remove(b.c_str());
  if (was)
    setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

namespace {

// The bar between the inspector and the surface sizes the inspector by the mouse, and the
// surface takes what is left.
TEST_F(DesignerWindow, TheInspectorIsSizedByItsSplitter) {
  kvdesign::TDesignerWindow& w = *win_;
  TControl* bar = w.InspectorSplitter();
  ASSERT_NE(bar, nullptr);
  TWinControl* side = w.Inspector()->Parent();
  const Integer before = side->Width(), surfaceLeft = w.Surface()->ClientToScreen(Point(0, 0)).X;
  EXPECT_EQ(bar->Left(), side->Left() + side->Width());
  const TPoint down{bar->Left() + 1, bar->Top() + 40};
  host_->MouseDown(w.Window(), down.X, down.Y);
  host_->MouseMove(w.Window(), down.X + 30, down.Y, {ssLeft});
  host_->MouseMove(w.Window(), down.X + 60, down.Y, {ssLeft});
  host_->MouseUp(w.Window(), down.X + 60, down.Y);
  EXPECT_EQ(side->Width(), before + 60);
  EXPECT_EQ(w.Surface()->ClientToScreen(Point(0, 0)).X, surfaceLeft + 60);
}

}  // namespace
