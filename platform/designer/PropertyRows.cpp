// The object inspector's rows over the selection: sub-properties unfolded under their property,
// rows common to several selected components, and values set on all of them at once.
#include <algorithm>

#include "platform/classes/DialogService.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"

namespace vcl {

namespace {

std::vector<AnsiString> pathParts(const AnsiString& Path) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = Path.find('.', start);
    parts.push_back(Path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start));
    if (dot == AnsiString::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Two components' rows of one path are one row only when they edit the same kind of value: a
// Style that is a set on one and an enumeration on the other is not.
bool sameType(const TPropInfo* A, const TPropInfo* B) {
  return A && B && A->Kind == B->Kind && A->EnumType == B->EnumType && A->ClassType == B->ClassType;
}

// Unfolding deeper than this is a sub-object pointing back at itself.
constexpr Integer kMaxDepth = 8;

}  // namespace

std::vector<TComponent*> TFormDesigner::Inspected() const {
  if (FSelection.empty()) return {FForm.get()};
  return FSelection;
}

std::unique_ptr<TPropertyEditor> TFormDesigner::RowEditor(TComponent* Component, const AnsiString& Path) {
  if (!Component) return nullptr;
  std::vector<AnsiString> parts = pathParts(Path);
  const TPropInfo* p = GetPropInfo(Component, parts[0]);
  if (!p) return nullptr;
  std::unique_ptr<TPropertyEditor> e = GetPropertyEditor(Component, *p, this);
  for (size_t i = 1; i < parts.size() && e; ++i) {
    std::unique_ptr<TPropertyEditor> next;
    if (e->GetAttributes().Contains(paSubProperties))
      e->GetProperties([&](std::unique_ptr<TPropertyEditor> Sub) {
        if (!next && SameText(Sub->GetName(), parts[i])) next = std::move(Sub);
      });
    e = std::move(next);
  }
  return e;
}

bool TFormDesigner::IsExpanded(const AnsiString& Path) const {
  if (FExpandedFor != FSelection) return false;
  return std::any_of(FExpanded.begin(), FExpanded.end(), [&](const AnsiString& P) { return SameText(P, Path); });
}

void TFormDesigner::forgetUnfoldingOfOtherSelection() {
  if (FExpandedFor == FSelection) return;
  FExpanded.clear();
  FExpandedFor = FSelection;
}

void TFormDesigner::SetExpanded(const AnsiString& Path, bool Expanded) {
  forgetUnfoldingOfOtherSelection();
  auto it = std::find_if(FExpanded.begin(), FExpanded.end(), [&](const AnsiString& P) { return SameText(P, Path); });
  if (Expanded == (it != FExpanded.end())) return;
  if (Expanded)
    FExpanded.push_back(Path);
  else
    FExpanded.erase(it);
  changed();
}

void TFormDesigner::addRows(TPropertyEditor& Editor, const AnsiString& Path, Integer Depth, std::vector<TInspectorRow>& Rows) {
  TInspectorRow r;
  r.Path = Path;
  r.Name = Editor.GetName();
  r.Value = Editor.GetValue();
  r.Depth = Depth;
  r.Attributes = Editor.GetAttributes();
  r.Expandable = r.Attributes.Contains(paSubProperties);
  r.Expanded = r.Expandable && IsExpanded(Path);
  Rows.push_back(r);
  if (!Rows.back().Expanded || Depth >= kMaxDepth) return;
  Editor.GetProperties([&](std::unique_ptr<TPropertyEditor> Sub) { addRows(*Sub, Path + "." + Sub->GetName(), Depth + 1, Rows); });
}

std::vector<TInspectorRow> TFormDesigner::InspectorRows() {
  std::vector<TComponent*> comps = Inspected();
  std::vector<TInspectorRow> rows;
  for (auto& e : Inspect(comps[0])) addRows(*e, e->GetName(), 0, rows);
  if (comps.size() == 1) return rows;
  std::vector<TInspectorRow> common;
  Integer dropped = -1;  // the depth of the last row left out: what unfolds under it goes too
  for (TInspectorRow& r : rows) {
    if (dropped >= 0 && r.Depth > dropped) continue;
    dropped = -1;
    bool keep = r.Attributes.Contains(paMultiSelect) && !(r.Depth == 0 && SameText(r.Name, "Name"));
    auto first = keep ? RowEditor(comps[0], r.Path) : nullptr;
    for (size_t i = 1; keep && i < comps.size(); ++i) {
      auto e = RowEditor(comps[i], r.Path);
      keep = e && sameType(e->GetPropInfo(), first->GetPropInfo()) && e->GetAttributes().Contains(paMultiSelect);
      if (keep && e->GetValue() != r.Value) r.Value.clear();
    }
    if (!keep) {
      dropped = r.Depth;
      continue;
    }
    common.push_back(r);
  }
  return common;
}

bool TFormDesigner::SetRowValue(const AnsiString& Path, const AnsiString& Value) {
  struct Target {
    std::unique_ptr<TPropertyEditor> Editor;
    AnsiString Old;
  };
  std::vector<Target> targets;
  for (TComponent* c : Inspected())
    if (auto e = RowEditor(c, Path)) targets.push_back({std::move(e), AnsiString()});
  if (targets.empty()) {
    MessageDlg("There is no property " + Path + ".", mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  bool ok = true;
  const bool wasModified = FModified;
  changeBy([&] {
    for (Target& t : targets) t.Old = t.Editor->GetValue();
    size_t done = 0;
    while (ok && done < targets.size()) ok = ApplyPropertyValue(*targets[done++].Editor, Value);
    if (ok) return;
    // The ones before the refusal go back, so the selection does not end up half changed.
    for (size_t i = 0; i + 1 < done; ++i) {
      try {
        targets[i].Editor->SetValue(targets[i].Old);
      } catch (const Exception&) {
      }
    }
    // Their editors told of the change that was taken back; a form that differs still counts.
    FModified = wasModified;
  });
  return ok;
}

void TFormDesigner::EditRow(const AnsiString& Path) {
  std::vector<TComponent*> comps = Inspected();
  auto first = RowEditor(comps[0], Path);
  if (!first) return;
  changeBy([&] {
    Integer before = FModifiedCount;
    first->Edit();
    // A dialog that was cancelled changed nothing, and the others keep what they had.
    if (FModifiedCount == before) return;
    const TPropInfo* p = first->GetPropInfo();
    for (size_t i = 1; i < comps.size(); ++i) {
      auto e = RowEditor(comps[i], Path);
      if (!e || !sameType(e->GetPropInfo(), p)) continue;
      if (p->Kind == pkClass) {
        // A sub-object has no text form to copy: the others take it whole.
        auto* from = dynamic_cast<TPersistent*>(GetPropValue(first->GetComponent(), *p).AsObject());
        auto* to = dynamic_cast<TPersistent*>(GetPropValue(e->GetComponent(), *e->GetPropInfo()).AsObject());
        if (from && to) to->Assign(from);
        Modified();
      } else {
        ApplyPropertyValue(*e, first->GetValue());
      }
    }
  });
}

}  // namespace vcl
