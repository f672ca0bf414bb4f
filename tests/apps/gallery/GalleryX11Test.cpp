// The gallery's pages as a user meets them: in a real window of the SDL host on an X server the
// test starts itself, with real clicks, drags and keys from xdotool, and what the server shows
// read back from it. Skipped only where Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/gallery/Gallery.h"
#include "controls/Kvextra.h"
#include "controls/kvEdit.h"
#include "controls/kvListbx.h"
#include "controls/kvTabset.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/hosts/sdl/SdlHost.h"
#include "platform/system/FormatSettings.h"
#include "tests/platform/hosts/sdl/XServer.h"
#include "tests/platform/hosts/sdl/XSession.h"

using namespace vcl;
using xtest::pumpUntil;
using xtest::TXvfb;
using xtest::xdotool;

namespace {

TXvfb gXvfb;
std::string gSkip;

class GalleryX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gXvfb.Screen = "1280x1400x24";  // the tallest page whole on the screen
    gSkip = xtest::StartSession(gXvfb);
  }
  static void TearDownTestSuite() {
    if (Application) InstallHeadlessHost();
    gXvfb.Stop();
  }
  void SetUp() override {
    if (!gSkip.empty()) GTEST_SKIP() << gSkip;
    ASSERT_FALSE(gXvfb.Display.empty()) << gXvfb.Error;
    InitControls();
    auto created = TSdlHost::Create();
    ASSERT_TRUE(created) << SDL_GetError();
    Host = created.get();
    Application->SetHost(std::move(created));
    Owner = std::make_unique<TComponent>(nullptr);
  }
  void TearDown() override {
    Owner.reset();
    if (Application) InstallHeadlessHost();
  }

  // Shows the palette page whose caption starts with Name in its own window and gives it the
  // keyboard, as a window manager would.
  TForm* ShowPage(const std::string& Name) {
    TForm* page = nullptr;
    for (TForm* f : gallery::BuildPages(Owner.get()))
      if (f->Caption().rfind(Name + " - ", 0) == 0) page = f;
    if (!page) {
      ADD_FAILURE() << "no page " << Name;
      return nullptr;
    }
    page->SetLeft(0);
    page->SetTop(0);
    page->Show();
    if (!pumpUntil([&] { return !page->HasInvalid(); })) ADD_FAILURE() << "the page never painted";
    Window = xtest::WindowOf(Host->WindowOf(page));
    X = std::make_unique<xtest::TConnection>(gXvfb.Display);
    if (!Window || !X->Open() || !pumpUntil([&] { return X->Viewable(Window); })) {
      ADD_FAILURE() << "the page's window is not on the server";
      return nullptr;
    }
    if (xdotool({"windowfocus", "--sync", std::to_string(Window)}) != 0) ADD_FAILURE() << "no keyboard focus";
    Page = page;
    return page;
  }
  template <typename T>
  T* Find(const std::function<bool(T*)>& Which = nullptr) {
    for (Integer i = 0; i < Page->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<T*>(Page->Components(i)))
        if (!Which || Which(c)) return c;
    ADD_FAILURE() << "no such component on the page";
    return nullptr;
  }
  // A point of C's client area in the window's coordinates.
  TPoint InWindow(TControl* C, Integer CX, Integer CY) {
    return Page->ScreenToClient(C->ClientToScreen(Point(CX, CY)));
  }
  bool Click(TControl* C, Integer CX, Integer CY) {
    TPoint p = InWindow(C, CX, CY);
    return xdotool({"mousemove", "--window", std::to_string(Window), std::to_string(p.X), std::to_string(p.Y),
                    "click", "1"}) == 0;
  }
  bool Keys(const std::vector<std::string>& Names) {
    std::vector<std::string> args{"key", "--delay", "20"};
    args.insert(args.end(), Names.begin(), Names.end());
    return xdotool(args) == 0;
  }
  bool Type(const std::string& Text) { return xdotool({"type", "--delay", "20", "--", Text}) == 0; }
  // What the server shows of the page once it has stopped changing, as 0xRRGGBB.
  std::vector<std::uint32_t> Shown() {
    const int w = Page->ClientWidth(), h = Page->ClientHeight();
    std::vector<std::uint32_t> shown = X->Grab(Window, w, h), again;
    pumpUntil([&] {
      again = X->Grab(Window, w, h);
      const bool same = again == shown;
      shown = again;
      return same && !shown.empty() && !Page->HasInvalid();
    });
    if (shown.empty()) ADD_FAILURE() << "the server gave no picture of the page";
    shown.resize(static_cast<size_t>(w * h));
    return shown;
  }
  std::uint32_t PixelAt(const std::vector<std::uint32_t>& Shot, TPoint P) {
    return Shot[static_cast<size_t>(P.Y * Page->ClientWidth() + P.X)];
  }

  TSdlHost* Host = nullptr;
  std::unique_ptr<TComponent> Owner;
  std::unique_ptr<xtest::TConnection> X;
  unsigned long Window = 0;
  TForm* Page = nullptr;
};

// The column list box: a click on "Baker & Sons" selects it, Space checks it (and no other row,
// though the items' texts begin with spaces a search would find).
TEST_F(GalleryX11Test, SpaceChecksTheSelectedRowOfTheColumnListBox) {
  ASSERT_TRUE(ShowPage("KVD"));
  auto* l = Find<kvListbx::TkvListBox>();
  ASSERT_TRUE(l);
  const Integer baker = 1, brown = 5;
  ASSERT_NE(l->Items()->Strings(baker).find("Baker & Sons"), AnsiString::npos);
  ASSERT_NE(l->Items()->Strings(brown).find("Brown"), AnsiString::npos);
  const TRect row = l->ItemRect(baker);
  // On the name, clear of the check box a click at the left would toggle.
  ASSERT_TRUE(Click(l, 120, (row.Top + row.Bottom) / 2));
  ASSERT_TRUE(pumpUntil([&] { return l->ItemIndex() == baker; })) << "selected " << l->ItemIndex();
  const bool was = l->GetChecks(baker);
  ASSERT_TRUE(Keys({"space"}));
  EXPECT_TRUE(pumpUntil([&] { return l->GetChecks(baker) != was; })) << "Baker & Sons not toggled";
  EXPECT_EQ(l->ItemIndex(), baker);
  EXPECT_FALSE(l->GetChecks(brown));
  ASSERT_TRUE(Keys({"space"}));
  EXPECT_TRUE(pumpUntil([&] { return l->GetChecks(baker) == was; })) << "a second Space toggles it back";
  EXPECT_EQ(l->ItemIndex(), baker);
}

// Dragged far across its page, the image follows the pointer while it has room, stops at the edge
// of a control with a window of its own (an image would slide under it and be lost from view)
// and at the page's edges, and is shown where it ends.
TEST_F(GalleryX11Test, TheDragImageStaysInViewThroughALongDrag) {
  ASSERT_TRUE(ShowPage("KV Extra"));
  auto* img = Find<Kvextra::TkvDragImage>();
  auto* box = Find<Kvextra::TkvScrollBox>();
  ASSERT_TRUE(img && box);
  const TPoint home = Point(img->Left(), img->Top());
  const struct {
    const char* why;
    Integer dx, dy;
    Integer wantLeft, wantTop;  // where the image ends, from where it started
  } cases[] = {
      {"across free ground", 200, 90, home.X + 200, home.Y + 90},
      {"into the scroll box on its left", -150, 20, box->Left() + box->Width(), home.Y + 20},
      {"down past the page's bottom", 0, 400, home.X, Page->ClientHeight() - img->Height()},
  };
  const std::string w = std::to_string(Window);
  for (const auto& c : cases) {
    img->SetBounds(home.X, home.Y, img->Width(), img->Height());
    const TPoint start = InWindow(img, 40, 40);
    ASSERT_EQ(xdotool({"mousemove", "--window", w, std::to_string(start.X), std::to_string(start.Y), "mousedown", "1"}), 0);
    // In steps, as a hand moves.
    for (int k = 1; k <= 10; ++k)
      ASSERT_EQ(xdotool({"mousemove", "--window", w, std::to_string(start.X + c.dx * k / 10),
                         std::to_string(start.Y + c.dy * k / 10)}),
                0);
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return img->Left() == c.wantLeft && img->Top() == c.wantTop; }))
        << c.why << ": the image is at " << img->Left() << "," << img->Top() << ", not " << c.wantLeft << "," << c.wantTop;
    // What the server shows there: the yellow ground and the red disc of the gallery's picture.
    auto shot = Shown();
    EXPECT_EQ(PixelAt(shot, InWindow(img, 3, img->Height() - 3)), 0xFFFF00u) << c.why << ": yellow ground";
    EXPECT_EQ(PixelAt(shot, InWindow(img, img->Width() / 2, img->Height() / 2)), 0xFF0000u) << c.why << ": red disc";
    // Released, the next press starts a drag of its own: a pause keeps it from being a double click.
    pumpUntil([] { return false; }, 600);
  }
}

// Scrolled to its end, the tab set shows the last tabs side by side up to the scroll buttons,
// and never part of a caption under them.
TEST_F(GalleryX11Test, ATabSetScrolledToItsEndFillsItsRow) {
  ASSERT_TRUE(ShowPage("KVD"));
  auto* t = Find<kvTabset::TkvTabset>([](kvTabset::TkvTabset* T) { return !T->MultiLine(); });
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->RButton()->Visible()) << "the gallery's tabs are meant to overflow";
  TCanvas* c = t->Canvas();
  const Integer count = t->Tabs()->Count(), room = t->LButton()->Left();
  // Caption pixels (dark, the font is black) in [From, To) of the tab row, as the server shows
  // it, and the pixels anything was drawn on there (not the row's face colour).
  auto pixels = [&](const std::vector<std::uint32_t>& Shot, Integer From, Integer To, bool Dark) {
    int n = 0;
    for (Integer x = std::max<Integer>(From, 0); x < To; ++x)
      for (Integer y = 2; y < t->Height() - 3; ++y) {
        const std::uint32_t p = PixelAt(Shot, InWindow(t, x, y));
        n += Dark ? ((p >> 16 & 0xFF) < 0x80 && (p >> 8 & 0xFF) < 0x80 && (p & 0xFF) < 0x80) : p != 0xC0C0C0u;
      }
    return n;
  };
  auto ink = [&](const std::vector<std::uint32_t>& Shot, Integer From, Integer To) { return pixels(Shot, From, To, true); };
  auto drawn = [&](const std::vector<std::uint32_t>& Shot, Integer From, Integer To) { return pixels(Shot, From, To, false); };
  auto rightOf = [&](Integer I) {
    c->SetFont(t->Font());
    return t->GetTabLeft(c, static_cast<Smallint>(I)) + t->GetTabWidth(c, static_cast<Smallint>(I)) - t->ScrollOffset();
  };
  auto leftOf = [&](Integer I) {
    c->SetFont(t->Font());
    return t->GetTabLeft(c, static_cast<Smallint>(I)) - t->ScrollOffset();
  };
  // The first tab selected, so that scrolling puts it out of view.
  ASSERT_TRUE(Click(t, 20, t->Height() / 2));
  ASSERT_TRUE(pumpUntil([&] { return t->TabIndex() == 0; }));
  std::vector<int> alone(static_cast<size_t>(count), -1);  // each tab's ink while nothing is scrolled
  for (int clicks = 0; clicks <= count; ++clicks) {
    if (clicks > 0) {
      const Smallint before = t->ScrollOffset();
      ASSERT_TRUE(Click(t->RButton(), 8, 8));
      pumpUntil([&] { return t->ScrollOffset() != before; }, 400);
    }
    auto shot = Shown();
    Integer first = 0;
    while (first < count && leftOf(first) < 0) ++first;
    Integer last = first;
    while (last + 1 < count && rightOf(last + 1) <= room) ++last;
    SCOPED_TRACE("after " + std::to_string(clicks) + " clicks, tabs " + std::to_string(first) + ".." + std::to_string(last));
    // The tabs in view show their own captions, nothing drawn over them; nothing is drawn from
    // the last one to the buttons.
    for (Integer i = first; i <= last; ++i) {
      const int n = ink(shot, leftOf(i) + 4, rightOf(i) - 4);
      EXPECT_GT(n, 0) << "tab " << i;
      if (clicks == 0) {
        alone[static_cast<size_t>(i)] = n;
      } else if (alone[static_cast<size_t>(i)] >= 0) {
        EXPECT_EQ(n, alone[static_cast<size_t>(i)]) << "tab " << i << " is not drawn alone";
      }
    }
    EXPECT_EQ(drawn(shot, rightOf(last) + 1, room), 0) << "part of a tab cut by the scroll buttons";
    // At the end no room is left for the tab before the first one.
    if (last == count - 1 && first > 0) {
      EXPECT_GT(rightOf(last) + leftOf(first) - leftOf(first - 1), room) << "blank space left";
    }
  }
  EXPECT_LE(rightOf(count - 1), room) << "the last tab is in view at the end";
}

// The formatted edit: Ctrl+A selects the whole text whatever the format, and an amount typed into
// a money edit stays when Tab leaves it.
TEST_F(GalleryX11Test, FormattedEditsSelectAllAndKeepTypedMoney) {
  ASSERT_TRUE(ShowPage("KVD"));
  for (kvEdit::TFormat f : {kvEdit::foText, kvEdit::foDollar, kvEdit::foPhone}) {
    auto* e = Find<kvEdit::TkvSuperEdit>([f](kvEdit::TkvSuperEdit* E) { return E->Format() == f && E->ClassName() == "TkvSuperEdit"; });
    ASSERT_TRUE(e);
    ASSERT_TRUE(Click(e, 30, e->Height() / 2));
    ASSERT_TRUE(pumpUntil([&] { return e->Focused() && e->SelLength() == 0; })) << "a click leaves a caret";
    ASSERT_TRUE(Keys({"ctrl+a"}));
    const Integer n = static_cast<Integer>(e->EditText().size());
    EXPECT_TRUE(pumpUntil([&] { return e->SelStart() == 0 && e->SelLength() == n; }))
        << VclEnumInfo(f).NameOf(f) << ": selected " << e->SelStart() << "+" << e->SelLength() << " of " << n;
  }
  auto* money = Find<kvEdit::TkvSuperEdit>([](kvEdit::TkvSuperEdit* E) { return E->Format() == kvEdit::foDollar && E->ClassName() == "TkvSuperEdit"; });
  ASSERT_TRUE(money);
  for (const char* typed : {"12", "99.5", "-5"}) {
    ASSERT_TRUE(Click(money, 30, money->Height() / 2));
    ASSERT_TRUE(pumpUntil([&] { return money->Focused(); }));
    ASSERT_TRUE(Keys({"ctrl+a"}));
    ASSERT_TRUE(Type(typed));
    ASSERT_TRUE(pumpUntil([&] { return money->Text() == typed; })) << money->Text();
    ASSERT_TRUE(Keys({"Tab"}));
    ASSERT_TRUE(pumpUntil([&] { return !money->Focused(); }));
    const AnsiString want = FloatToStrF(StrToFloat(typed), ffCurrency, money->Digits(), money->Decimals());
    EXPECT_TRUE(pumpUntil([&] { return money->Text() == want; })) << typed << " shows '" << money->Text() << "'";
    EXPECT_DOUBLE_EQ(static_cast<double>(money->Value()), static_cast<double>(StrToFloat(typed)));
  }
}

}  // namespace
