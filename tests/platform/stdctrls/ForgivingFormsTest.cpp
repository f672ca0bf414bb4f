// Forms made by other programs, read as a designer or a viewer reads them: they open whole, what
// this library lacks is kept (placeholders, properties, values, handlers) and writing them back
// gives the file as it was; an application reading its own forms still meets the classic errors.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/classes/DataModule.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StandIn.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

std::string fixture(const std::string& Name) {
  std::ifstream f(std::string(KV_TEST_DATA) + "/forms/" + Name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The text writer ends lines with CR LF, as the classic designer does; the fixtures are kept
// with LF in the tree.
std::string crlf(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string textOf(TComponent* Root) {
  TMemoryStream s;
  WriteComponentText(Root, s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

std::string binaryOf(TComponent* Root) {
  TMemoryStream s;
  WriteComponentBinary(Root, s, true);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

std::unique_ptr<TComponent> readForgiving(const std::string& Data, TFormReadReport* Report = nullptr,
                                          TComponent* Root = nullptr) {
  TStringStream s(Data);
  return std::unique_ptr<TComponent>(ReadComponent(s, Root, rmForgiving, Report));
}

std::string toBinary(const std::string& Text) {
  TStringStream in(Text), out;
  ObjectTextToResource(in, out);
  return out.DataString();
}

int count(const TFormReadReport& R, TFormReadNote::TKind Kind) {
  int n = 0;
  for (const auto& note : R.Notes) n += note.Kind == Kind;
  return n;
}

class ForgivingForms : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessHost();
    RegisterStdControls();
  }
};

// Open and write back: the same bytes, in both forms, for a form, a data module and an inherited
// form whose ancestor is missing, each full of what this library does not know.
TEST_F(ForgivingForms, OpenAndSaveGivesTheFileBackTokenForToken) {
  // Beside those: deep nesting with collections and many handlers, a data module of fields and
  // queries, a look-alike designer's file, pictures of each kind (one damaged), a form of the
  // oldest layout and an inherited one with child positions; apostrophes and long strings in
  // the places the classic designer puts them.
  for (const char* name : {"orders.dfm", "stock.dfm", "child.dfm", "frames.dfm", "reports.dfm", "ledger.dfm",
                           "setup.lfm", "pictures.dfm", "oldstyle.dfm", "invoice_child.dfm"}) {
    SCOPED_TRACE(name);
    const std::string text = crlf(fixture(name));
    ASSERT_FALSE(text.empty());
    auto root = readForgiving(text);
    EXPECT_EQ(textOf(root.get()), text);
    const std::string bin = toBinary(text);
    auto fromBinary = readForgiving(bin);
    EXPECT_EQ(binaryOf(fromBinary.get()), bin);
  }
  // The binary fixture was made with formconv from the text one.
  const std::string bin = fixture("orders-binary.dfm");
  EXPECT_EQ(bin, toBinary(crlf(fixture("orders.dfm"))));
  EXPECT_EQ(binaryOf(readForgiving(bin).get()), bin);
}

TEST_F(ForgivingForms, WhatTheFileHoldsBecomesRealComponentsAndPlaceholders) {
  TFormReadReport report;
  auto root = readForgiving(crlf(fixture("orders.dfm")), &report);
  // The program's own form class is not here: a form it is, under the file's name.
  auto* form = dynamic_cast<TForm*>(root.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->StreamedClassName(), "TOrderForm");
  EXPECT_EQ(form->Caption(), "Order entry");
  EXPECT_EQ(form->ClientWidth(), 420);

  // An unknown control is a placeholder at its bounds holding its known children as controls.
  auto* chart = dynamic_cast<TStandInControl*>(form->FindComponent("SalesChart"));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->StreamedClassName(), "TSalesChart");
  EXPECT_EQ((TRect{chart->Left(), chart->Top(), chart->Width(), chart->Height()}), (TRect{8, 40, 300, 160}));
  auto* title = dynamic_cast<TLabel*>(form->FindComponent("ChartTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Parent(), chart);
  EXPECT_EQ(title->Caption(), "Quarter");

  // One without bounds is a windowless placeholder; what nests in it stays in it.
  auto* link = dynamic_cast<TStandInComponent*>(form->FindComponent("ReportLink"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->DesignInfo(), (48 << 16) | 360);
  auto* band = form->FindComponent("HeaderBand");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetParentComponent(), link);

  // Known classes take what they know and keep the rest.
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("ButtonPanel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Align(), alBottom);
  EXPECT_EQ(panel->BevelOuter(), bvRaised);  // bvEtched is no value of ours: kept, not taken

  EXPECT_EQ(count(report, TFormReadNote::nkClass), 5);
  EXPECT_EQ(count(report, TFormReadNote::nkHandler), 5);
  EXPECT_EQ(count(report, TFormReadNote::nkAncestor), 0);
  EXPECT_EQ(report.Summary(),
            "Unknown classes, shown as placeholders: TSalesChart (1), TReportLink (1), TReportBand (2), TRefreshTimer (1)\n"
            "Unknown properties, kept: TLabel.GlowSize, TCheckBox.WordWrapMode\n"
            "Values not understood, kept: TOrderForm.Position = poNearPointer, TPanel.BevelOuter = bvEtched");
}

TEST_F(ForgivingForms, DataModulesAndInheritedForms) {
  TFormReadReport report;
  auto root = readForgiving(crlf(fixture("stock.dfm")), &report);
  auto* module = dynamic_cast<TDataModule*>(root.get());
  ASSERT_NE(module, nullptr) << root->ClassName();
  EXPECT_EQ(module->StreamedClassName(), "TStockModule");
  EXPECT_EQ(module->DesignSize(), (TPoint{330, 210}));
  EXPECT_EQ(module->DesignInfo(), (140 << 16) | 300);
  EXPECT_EQ(module->ComponentCount(), 4);
  // The reference between two placeholders is kept by name, not resolved and not lost.
  EXPECT_EQ(count(report, TFormReadNote::nkReference), 0);

  // A file that names a form's properties is a form even without controls.
  auto form = readForgiving(crlf("object F: TSettingsForm\n  Caption = 'Settings'\n  object T: TTickTimer\n    Left = 8\n  end\nend\n"));
  EXPECT_NE(dynamic_cast<TForm*>(form.get()), nullptr) << form->ClassName();

  TFormReadReport inherited;
  auto child = readForgiving(crlf(fixture("child.dfm")), &inherited);
  ASSERT_NE(dynamic_cast<TForm*>(child.get()), nullptr);
  EXPECT_EQ(count(inherited, TFormReadNote::nkAncestor), 1);
  auto* button = dynamic_cast<TButton*>(child->FindComponent("CloseButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Left(), 240);
  EXPECT_NE(inherited.Summary().find("not at hand"), std::string::npos) << inherited.Summary();
}

// Frames put on a form own what they hold, so two frames of one kind hold the same names.
TEST_F(ForgivingForms, FramesOnAFormOwnTheirComponents) {
  auto root = readForgiving(crlf(fixture("frames.dfm")));
  auto* work = dynamic_cast<TStandInControl*>(root->FindComponent("WorkFrame"));
  ASSERT_NE(work, nullptr);
  auto* city = dynamic_cast<TEdit*>(work->FindComponent("CityEdit"));
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->Owner(), work);
  EXPECT_EQ(city->Parent(), work);
  EXPECT_EQ(city->Text(), "Shelbyville");
  EXPECT_EQ(city->Left(), 120);
  auto* home = dynamic_cast<TStandInControl*>(root->FindComponent("HomeFrame"));
  ASSERT_NE(home, nullptr);
  EXPECT_NE(home->FindComponent("CityEdit"), city);
  EXPECT_EQ(root->FindComponent("CityEdit"), nullptr);
}

TEST_F(ForgivingForms, DataModuleRunsItsEventsAtRunTime) {
  int created = 0, destroyed = 0;
  {
    TDataModule module(nullptr);
    module.RegisterMethod("ModCreate", [&](TObject*) { ++created; });
    module.RegisterMethod("ModDestroy", [&](TObject*) { ++destroyed; });
    TStringStream s(crlf("object M: TDataModule\n  OldCreateOrder = False\n  OnCreate = ModCreate\n"
                         "  OnDestroy = ModDestroy\n  Height = 90\n  Width = 120\nend\n"));
    ReadComponent(s, &module);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(module.DesignSize(), (TPoint{120, 90}));
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

// Each snippet fails a strict read with the classic message and reads forgivingly with one
// note, coming back unchanged.
TEST_F(ForgivingForms, StrictReadsKeepTheClassicErrorsForgivingOnesKeepTheValue) {
  struct Case {
    const char* What;
    std::string Text;
    const char* StrictMessage;
    TFormReadNote::TKind Kind;
    size_t Notes = 1;  // the program's own form class is no news
  } cases[] = {
      {"form class", "object Form1: TForm1\n  Caption = 'x'\nend\n", "Class TForm1 not found", TFormReadNote::nkClass, 0},
      {"handler", "object Form1: TForm\n  object Button1: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n"
                  "    Height = 25\n    TabOrder = 0\n    OnClick = Button1Click\n  end\nend\n",
       "Method Button1Click not found", TFormReadNote::nkHandler},
      {"unknown property", "object Form1: TForm\n  Caption = 'x'\n  Sparkle = True\nend\n",
       "Error reading Form1.Sparkle: Property Sparkle does not exist on line 3", TFormReadNote::nkProperty},
      {"unknown sub-property", "object Form1: TForm\n  Caption = 'x'\n  Halo.Width = 2\nend\n",
       "Property Halo does not exist", TFormReadNote::nkProperty},
      {"enumeration value", "object Form1: TForm\n  Caption = 'x'\n  Position = poNearPointer\nend\n",
       "Error reading Form1.Position: Invalid property value poNearPointer on line 3", TFormReadNote::nkValue},
      {"value of another kind", "object Form1: TForm\n  Caption = 'x'\n  KeyPreview = 'yes'\nend\n",
       "Error reading Form1.KeyPreview: Invalid property value 'yes' on line 3", TFormReadNote::nkValue},
      {"set element", "object Form1: TForm\n  BorderIcons = [biSystemMenu, biRollUp]\n  Caption = 'x'\nend\n",
       "Error reading Form1.BorderIcons: Invalid property value [biSystemMenu, biRollUp] on line 2", TFormReadNote::nkValue},
      {"sub-object value", "object Form1: TForm\n  Caption = 'x'\n  Font.Charset = DEFAULT_CHARSET\n  Font.Color = clWindowText\n"
                           "  Font.Height = -11\n  Font.Name = 'Tahoma'\n  Font.Style = [fsBold, fsShadow]\nend\n",
       "Error reading Form1.Font.Style: Invalid property value [fsBold, fsShadow] on line 7", TFormReadNote::nkValue},
      {"reference", "object Form1: TForm\n  ActiveControl = Missing1\n  Caption = 'x'\nend\n",
       "Unresolved reference to 'Missing1' on line 2", TFormReadNote::nkReference},
      {"control class", "object Form1: TForm\n  Caption = 'x'\n  object G: TSalesGauge\n    Left = 1\n    Top = 2\n"
                        "    Width = 30\n    Height = 9\n    Progress = 40\n  end\nend\n",
       "Class TSalesGauge not found on line 3", TFormReadNote::nkClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string text = crlf(c.Text);
    try {
      TStringStream s(text);
      delete ReadComponent(s, nullptr);
      ADD_FAILURE() << "a strict read took it";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.StrictMessage), std::string::npos) << e.Message();
    }
    TFormReadReport report;
    auto root = readForgiving(text, &report);
    ASSERT_EQ(report.Notes.size(), c.Notes) << report.Summary();
    if (!report.Notes.empty()) {
      EXPECT_EQ(report.Notes[0].Kind, c.Kind);
    }
    EXPECT_EQ(textOf(root.get()), text);
    EXPECT_EQ(binaryOf(readForgiving(toBinary(text)).get()), toBinary(text));
  }
}

// Names only the binary reader lets through cannot be kept, as the text form could not hold them:
// such a file is damaged, in either mode.
TEST_F(ForgivingForms, NamesTheTextFormCannotHoldMakeTheFileDamaged) {
  struct Case {
    const char* What;
    const char* ClassName;
    const char* PropName;
  } cases[] = {
      {"property name with a line break", "TSalesGauge", "Bad\nName"},
      {"property name of a known class", "TButton", "Bad Name"},
      {"class name with a blank", "TSales Gauge", "Width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TFormObject root;
    root.ClassName = "TForm";
    root.Name = "F";
    TFormObject child;
    child.ClassName = c.ClassName;
    child.Name = "G";
    child.Props.push_back(TFormProperty{c.PropName, TFormValue::Integer64(5), 0});
    root.Children.push_back(child);
    TMemoryStream bin;
    WriteFormBinary(root, bin);
    const std::string bytes(static_cast<const char*>(bin.Memory()), static_cast<size_t>(bin.Size()));
    EXPECT_THROW(readForgiving(bytes), EReadError);
  }
}

// "inherited" names an ancestor's component; one this very read made is a second object of the
// name, refused in both modes (and undoing the read frees each component once).
TEST_F(ForgivingForms, InheritedNamingAComponentOfTheSameReadIsRefused) {
  const std::string text = crlf("object F: TForm\n  object P1: TPanel\n    object B1: TButton\n    end\n  end\n"
                                "  object P2: TPanel\n    inherited B1: TButton\n    end\n  end\n  object P3: TPanel\n  end\nend\n");
  for (TReadMode mode : {rmStrict, rmForgiving}) {
    TStringStream s(text);
    EXPECT_THROW(delete ReadComponent(s, nullptr, mode), EReadError);
  }
}

TEST_F(ForgivingForms, ChangesAfterOpeningWinOverWhatWasKept) {
  auto root = readForgiving(crlf(fixture("orders.dfm")));
  auto* form = dynamic_cast<TForm*>(root.get());
  ASSERT_NE(form, nullptr);
  // The user picks a value of ours: the kept one goes.
  SetPropText(form, "Position", "poScreenCenter");
  // A placeholder moved in the designer is written at its new place, everything else as read.
  auto* chart = dynamic_cast<TControl*>(form->FindComponent("SalesChart"));
  ASSERT_NE(chart, nullptr);
  chart->SetLeft(24);
  std::string expected = crlf(fixture("orders.dfm"));
  auto replace = [&](const std::string& From, const std::string& To) {
    size_t at = expected.find(From);
    ASSERT_NE(at, std::string::npos) << From;
    expected.replace(at, From.size(), To);
  };
  replace("Position = poNearPointer", "Position = poScreenCenter");
  replace("TSalesChart\r\n    Left = 8", "TSalesChart\r\n    Left = 24");
  EXPECT_EQ(textOf(form), expected);
}

TEST_F(ForgivingForms, HandlersAreKeptByNameAndNotBound) {
  // At design time the inspector shows the name; a viewer leaves the event empty.
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing ? "designing" : "viewing");
    TForm form(nullptr);
    if (designing) form.SetDesigning(true);
    readForgiving(crlf(fixture("orders.dfm")), nullptr, &form).release();
    auto* ok = dynamic_cast<TButton*>(form.FindComponent("OkButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(static_cast<bool>(ok->OnClick));
    EXPECT_EQ(GetPropText(ok, "OnClick"), designing ? "OkButtonClick" : "");
    EXPECT_NE(textOf(&form).find("OnClick = OkButtonClick"), std::string::npos);
  }
}

// The placeholder draws a grey double frame at its bounds with its name and class.
TEST_F(ForgivingForms, PlaceholdersAreDrawnAtTheirBounds) {
  auto root = readForgiving(crlf(fixture("orders.dfm")));
  auto* form = dynamic_cast<TForm*>(root.get());
  ASSERT_NE(form, nullptr);
  form->Show();
  std::unique_ptr<TBitmap> shot = form->Snapshot();
  // The snapshot is the client area; the chart sits right on the form at (8, 40), 300 x 160.
  const Integer x = 8, y = 40;
  auto px = [&](Integer X, Integer Y) { return shot->Canvas()->Pixels(X, Y); };
  const TColor face = 0xC0C0C0;
  EXPECT_EQ(px(x, y + 80), clGray);
  EXPECT_EQ(px(x + 1, y + 80), clGray);
  EXPECT_EQ(px(x + 2, y + 80), face);
  EXPECT_EQ(px(x + 299, y + 80), clGray);
  EXPECT_EQ(px(x + 150, y + 159), clGray);
  EXPECT_EQ(px(x + 150, y + 120), face);
  EXPECT_NE(px(x - 1, y + 80), clGray);
  EXPECT_NE(px(x + 300, y + 80), clGray);
  // The chart's own label covers its top left, so its name stands in the bottom line.
  auto darkIn = [&](Integer Top, Integer Bottom) {
    for (Integer i = x + 4; i < x + 120; ++i)
      for (Integer j = Top; j < Bottom; ++j)
        if (px(i, j) == clBlack) return true;
    return false;
  };
  EXPECT_TRUE(darkIn(y + 160 - 17, y + 160 - 3));
  EXPECT_FALSE(darkIn(y + 20, y + 140));
}

}  // namespace


// A bar read from a file keeps the thickness the file gives, whichever side it is aligned to,
// and the control beside it takes the rest of the parent.
TEST_F(ForgivingForms, ASplitterKeepsTheThicknessItsFileGives) {
  struct Case {
    const char* Align;
    const char* Cursor;
    TRect Bar, Rest;  // Left, Top, Width, Height
  } cases[] = {
      {"alTop", "crVSplit", {0, 0, 300, 3}, {0, 3, 300, 197}},
      {"alBottom", "crVSplit", {0, 197, 300, 3}, {0, 0, 300, 197}},
      {"alLeft", "crHSplit", {0, 0, 3, 200}, {3, 0, 297, 200}},
      {"alRight", "crHSplit", {297, 0, 3, 200}, {0, 0, 297, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Align);
    const bool across = std::string(c.Align) == "alTop" || std::string(c.Align) == "alBottom";
    const std::string text = std::string("object F: TForm\n  ClientHeight = 200\n  ClientWidth = 300\n") +
                             "  object Bar: TSplitter\n    Left = 0\n    Top = 0\n" +
                             (across ? "    Width = 300\n    Height = 3\n" : "    Width = 3\n    Height = 200\n") +
                             "    Cursor = " + c.Cursor + "\n    Align = " + c.Align + "\n  end\n" +
                             "  object Rest: TMemo\n    Left = 0\n    Top = 0\n    Width = 300\n    Height = 200\n" +
                             "    Align = alClient\n    TabOrder = 0\n  end\nend\n";
    auto root = readForgiving(crlf(text));
    auto* form = dynamic_cast<TForm*>(root.get());
    ASSERT_NE(form, nullptr);
    auto bounds = [&](const char* Name) {
      auto* k = static_cast<TControl*>(form->FindComponent(Name));
      return TRect{k->Left(), k->Top(), k->Width(), k->Height()};
    };
    EXPECT_EQ(bounds("Bar"), c.Bar);
    EXPECT_EQ(bounds("Rest"), c.Rest);
  }
}
