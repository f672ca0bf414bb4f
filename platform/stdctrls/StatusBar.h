// The status bar: a strip along the bottom of a form that shows one line of text (SimplePanel)
// or a row of panels, each with its width, bevel, alignment and text, and a grip in the corner.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TStatusBar;

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
VCL_ENUM_NAMES(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")
enum TStatusPanelStyle { psText, psOwnerDraw };
VCL_ENUM_NAMES(TStatusPanelStyle, "psText", "psOwnerDraw")

class TStatusPanel {
 public:
  explicit TStatusPanel(TStatusBar* Bar) : FBar(Bar) {}
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer Index() const;

 private:
  void changed();
  TStatusBar* FBar;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
  AnsiString FText;
  Integer FWidth = 50;
};

// The bar's panels, in order; the bar owns them.
class TStatusPanels {
 public:
  explicit TStatusPanels(TStatusBar* Bar) : FBar(Bar) {}
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Null for an index outside the panels.
  TStatusPanel* Items(Integer Index) const;
  TStatusPanel* Add();
  void Delete(Integer Index);
  void Clear();

 private:
  friend class TStatusPanel;
  TStatusBar* FBar;
  std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  VCL_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  // Where panel Index stands in the client area (the last one reaches the grip); empty for none.
  TRect PanelRect(Integer Index) const;

  TDrawPanelEvent OnDrawPanel;

  void DefineProperties(TFiler* Filer) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);

 private:
  friend class TStatusPanel;
  friend class TStatusPanels;
  void panelsChanged() { Invalidate(); }
  void paintText(const TRect& R, const AnsiString& Text, TAlignment Alignment, TStatusPanelBevel Bevel);
  Integer gripSize() const;
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
  bool FSizeGrip = true;
};

}  // namespace vcl
