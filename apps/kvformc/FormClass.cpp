#include "apps/kvformc/FormClass.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"

namespace kvformc {

using namespace vcl;

namespace {

struct TClassHeader {
  const char* Class;
  const char* Header;
  const char* Namespaces;  // " vcl " : every namespace the header opens, space-separated
};

// Built from the installed headers: which one declares each class, so the generated header
// includes what its members need and nothing else.
const TClassHeader kClassHeaders[] = {
#include "ClassHeaders.inc"
};

std::string lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return S;
}

std::string headerOf(const std::string& QualifiedType) {
  size_t cut = QualifiedType.rfind("::");
  std::string name = cut == std::string::npos ? QualifiedType : QualifiedType.substr(cut + 2);
  std::string ns = cut == std::string::npos ? "" : QualifiedType.substr(0, QualifiedType.find("::"));
  for (const TClassHeader& h : kClassHeaders)
    if (name == h.Class && std::string(h.Namespaces).find(" " + ns + " ") != std::string::npos) return h.Header;
  return "";
}

// One component of the form, as the generated class sees it.
struct TMember {
  std::string Name, ClassName;
  Integer Line = 0;
  const TComponentClass* Registered = nullptr;  // null: a class of the application's own
  std::string CppType;                          // the member's type
  const TClassInfo* Info = nullptr;             // what the generator knows of it (the base, if unknown)
};

struct THandler {
  std::string Name;
  TSignature Sig;
  std::string SigText;
  Integer Line = 0;
  std::string Where;  // "Button1.OnClick"
};

class TGenerator {
 public:
  TGenerator(const TFormObject& Root, const TFormClassOptions& Options) : FRoot(Root), FOpt(Options) {}

  std::string Run(const std::string& Bytes);

 private:
  [[noreturn]] void fail(Integer Line, const std::string& Message) const {
    throw EFormClassError(FOpt.FormPath + (Line > 0 ? ":" + std::to_string(Line) : std::string()) + ": " + Message);
  }
  void collect(const TFormObject& Obj, const TClassInfo* ParentInfo);
  void checkReferences(const TFormObject& Obj);
  const TMember* member(const std::string& Name) const {
    auto it = FByName.find(lower(Name));
    return it == FByName.end() ? nullptr : &FMembers[it->second];
  }
  std::string lineDirective(Integer Line) const;

  const TFormObject& FRoot;
  const TFormClassOptions& FOpt;
  std::vector<TMember> FMembers;
  std::map<std::string, size_t> FByName;
  std::vector<THandler> FHandlers;
  std::map<std::string, size_t> FHandlerByName;
  const TComponentClass* FRootBase = nullptr;
};

std::string quoted(const std::string& S) {
  std::string r = "\"";
  for (char c : S) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

// A line of the form, then back to the header itself, so a compiler's message about a member
// or a handler points at the form and every other message at the header.
const char* const kBackToHeader = "#line KV_BACK\n";

// The parameters as a handler declares them; the sender gets its usual name.
std::string declaredParams(const TSignature& Sig) {
  std::string r;
  for (size_t i = 0; i < Sig.Params.size(); ++i)
    r += (i ? ", " : "") + Sig.Params[i] + (i == 0 && Sig.Params[i] == "vcl::TObject*" ? " Sender" : "");
  return r;
}

std::string TGenerator::lineDirective(Integer Line) const {
  return Line > 0 ? "#line " + std::to_string(Line) + " " + quoted(FOpt.FormPath) + "\n" : std::string();
}

std::string resolveBackLines(const std::string& Text, const std::string& HeaderPath) {
  std::string out;
  size_t line = 1;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l); ++line) {
    if (l == "#line KV_BACK") l = "#line " + std::to_string(line + 1) + " " + quoted(HeaderPath);
    out += l + "\n";
  }
  return out;
}

// An application's own class keeps the nearest base the library knows by its place in the
// form: what holds controls is a windowed control, what has a size a control, the rest a
// plain component.
const std::type_info& guessBase(const TFormObject& Obj, const TClassInfo* ParentInfo) {
  auto has = [&](const char* Name) {
    return std::any_of(Obj.Props.begin(), Obj.Props.end(), [&](const TFormProperty& p) { return SameText(p.Name, Name); });
  };
  bool parentIsContainer = !ParentInfo || ParentInfo->InheritsFrom(TWinControl::StaticClass());
  if (parentIsContainer && !Obj.Children.empty()) return typeid(TWinControl);
  if (parentIsContainer && (has("Width") || has("Height"))) return typeid(TControl);
  return typeid(TComponent);
}

const TClassInfo& infoOf(const std::type_info& Base) {
  if (Base == typeid(TWinControl)) return TWinControl::StaticClass();
  if (Base == typeid(TControl)) return TControl::StaticClass();
  return TComponent::StaticClass();
}

void TGenerator::collect(const TFormObject& Obj, const TClassInfo* ParentInfo) {
  const bool root = &Obj == &FRoot;
  const TComponentClass* registered = root ? FRootBase : GetClass(Obj.ClassName);
  const std::type_info* type = registered ? registered->Type : &guessBase(Obj, ParentInfo);
  const TClassInfo* info = registered ? registered->Info : &infoOf(*type);
  if (!root) {
    if (registered && !type) fail(Obj.Line, "class " + Obj.ClassName + " is registered without its C++ type");
    if (!registered && !IsValidIdent(Obj.ClassName)) fail(Obj.Line, "'" + Obj.ClassName + "' is no class name");
  }
  if (!root && !Obj.Name.empty()) {
    if (!IsValidIdent(Obj.Name)) fail(Obj.Line, "'" + Obj.Name + "' is no name a member can have");
    if (FByName.count(lower(Obj.Name)) || SameText(Obj.Name, FRoot.Name))
      fail(Obj.Line, "a second component named " + Obj.Name);
    TMember m;
    m.Name = Obj.Name;
    m.ClassName = Obj.ClassName;
    m.Line = Obj.Line;
    m.Registered = registered;
    m.CppType = TypeText(*type);
    m.Info = info;
    if (registered && headerOf(m.CppType).empty())
      fail(Obj.Line, "class " + Obj.ClassName + " of " + Obj.Name + " is declared in no installed header");
    FByName[lower(m.Name)] = FMembers.size();
    FMembers.push_back(m);
  }
  const std::string self = root || !Obj.Name.empty() ? (root ? FRoot.Name : Obj.Name) : "a " + Obj.ClassName;
  {
    for (const TFormProperty& p : Obj.Props) {
      if (p.Name.find('.') != std::string::npos) continue;
      const TPropInfo* prop = GetPropInfo(*info, p.Name);
      if (!prop || prop->Kind != pkEvent) {
        // An event the library does not know on a class of the application's own: its
        // signature is nowhere to be read, so the binding cannot be written.
        if (!prop && !registered && p.Name.size() > 2 && p.Name.compare(0, 2, "On") == 0 && p.Value.Type == vaIdent)
          fail(p.Line, "event " + p.Name + " of " + self + " (" + Obj.ClassName + ") is not one of its base " +
                           info->Name + "; bind it in code");
        continue;
      }
      if (p.Value.Type == vaNil || (p.Value.Type == vaIdent && p.Value.Str.empty())) continue;
      std::string where = self + "." + p.Name;
      if (p.Value.Type != vaIdent) fail(p.Line, where + " names no handler");
      const std::string& name = p.Value.Str;
      if (!IsValidIdent(name)) fail(p.Line, where + ": '" + name + "' is no method name");
      if (!prop->EventType) fail(p.Line, where + ": the event's type is unknown");
      THandler h{name, EventSignature(*prop->EventType), "", p.Line, where};
      h.SigText = h.Sig.Result + "(";
      for (size_t i = 0; i < h.Sig.Params.size(); ++i) h.SigText += (i ? ", " : "") + h.Sig.Params[i];
      h.SigText += ")";
      auto it = FHandlerByName.find(lower(name));
      if (it != FHandlerByName.end()) {
        const THandler& first = FHandlers[it->second];
        if (first.Name != name)
          fail(p.Line, where + " names " + name + ", and " + first.Where + " names " + first.Name +
                           ": handlers are told apart by case only in C++");
        if (first.SigText != h.SigText)
          fail(p.Line, where + " takes " + h.SigText + ", but " + name + " is already " + first.SigText + " for " +
                           first.Where);
        continue;
      }
      FHandlerByName[lower(name)] = FHandlers.size();
      FHandlers.push_back(h);
    }
  }
  for (const TFormObject& c : Obj.Children) collect(c, info);
}

// A reference to a component of the wrong class would fail when the program reads its form;
// the build says so first, where the form says it.
void TGenerator::checkReferences(const TFormObject& Obj) {
  const TMember* self = &Obj == &FRoot ? nullptr : member(Obj.Name);
  const TClassInfo* info = &Obj == &FRoot ? FRootBase->Info : (self ? self->Info : nullptr);
  if (info) {
    for (const TFormProperty& p : Obj.Props) {
      if (p.Name.find('.') != std::string::npos || p.Value.Type != vaIdent) continue;
      const TPropInfo* prop = GetPropInfo(*info, p.Name);
      if (!prop || prop->Kind != pkComponent || !prop->ClassType) continue;
      const std::string& target = p.Value.Str;
      if (target.find('.') != std::string::npos) continue;  // a component of another form
      const TClassInfo* targetInfo = nullptr;
      std::string targetClass;
      if (SameText(target, FRoot.Name)) {
        targetInfo = FRootBase->Info;
        targetClass = FRoot.ClassName;
      } else if (const TMember* m = member(target)) {
        targetInfo = m->Info;
        targetClass = m->ClassName;
      } else {
        fail(p.Line, (self ? self->Name : FRoot.Name) + "." + p.Name + " names " + target + ", which the form does not hold");
      }
      if (!targetInfo->InheritsFrom(*prop->ClassType) && !prop->ClassType->InheritsFrom(*targetInfo))
        fail(p.Line, (self ? self->Name : FRoot.Name) + "." + p.Name + " takes a " + prop->ClassType->Name + ", but " +
                         target + " is a " + targetClass);
    }
  }
  for (const TFormObject& c : Obj.Children) checkReferences(c);
}

// The base of the application's class: the root's own class where the library has it (the
// designer writes TForm or TDataModule), else what the file shows the root to be, as a
// forgiving reader decides it: a data module when its properties are a data module's and none
// of its objects has bounds, else a form.
const TComponentClass* rootBase(const TFormObject& Root) {
  if (const TComponentClass* own = GetClass(Root.ClassName)) return own;
  const TComponentClass* module = GetClass("TDataModule");
  static const char* const moduleProps[] = {"Left", "Top", "Width", "Height", "HorizontalOffset", "VerticalOffset",
                                            "OldCreateOrder", "PixelsPerInch", "Tag", "OnCreate", "OnDestroy"};
  auto moduleProp = [](const TFormProperty& p) {
    return std::any_of(std::begin(moduleProps), std::end(moduleProps), [&](const char* n) { return SameText(p.Name, n); });
  };
  auto hasBounds = [](const TFormObject& o) {
    return std::any_of(o.Props.begin(), o.Props.end(),
                       [](const TFormProperty& p) { return SameText(p.Name, "Width") || SameText(p.Name, "Height"); });
  };
  if (module && std::all_of(Root.Props.begin(), Root.Props.end(), moduleProp) &&
      std::none_of(Root.Children.begin(), Root.Children.end(), hasBounds))
    return module;
  return GetClass("TForm");
}

std::string TGenerator::Run(const std::string& Bytes) {
  if (!IsValidIdent(FRoot.Name)) fail(FRoot.Line, "the form's root has no name a class can be named after");
  if (!IsValidIdent(FRoot.ClassName)) fail(FRoot.Line, "'" + FRoot.ClassName + "' is no class name");
  if (FRoot.Flags & ffInherited)
    fail(FRoot.Line, "an inherited form needs the form it inherits from, and kvformc reads one form file alone");
  FRootBase = rootBase(FRoot);
  if (!FRootBase) fail(FRoot.Line, "this program knows no TForm");
  if (!FRootBase->Info->InheritsFrom(TComponent::StaticClass()) || !FRootBase->Type)
    fail(FRoot.Line, "the root's class " + FRoot.ClassName + " cannot be derived from");
  collect(FRoot, nullptr);
  for (const THandler& h : FHandlers)
    if (member(h.Name) || SameText(h.Name, FRoot.Name)) fail(h.Line, h.Where + ": " + h.Name + " is the name of a component");
  checkReferences(FRoot);

  const std::string base = "T" + FRoot.Name + "Base";
  const std::string rootType = TypeText(*FRootBase->Type);
  std::set<std::string> headers{headerOf(rootType), "platform/classes/ClassRegistry.h", "platform/classes/Filer.h"};
  for (const TMember& m : FMembers) headers.insert(headerOf(m.CppType));

  std::ostringstream o;
  o << "// Generated by kvformc from " << FOpt.FormPath << "; it is written again when the form changes.\n"
    << "// The application derives its form from " << base << " and implements its handlers:\n"
    << "//   class T" << FRoot.Name << " : public " << base << " { ... };\n"
    << "#pragma once\n\n#include <string>\n#include <typeinfo>\n#include <type_traits>\n#include <functional>\n"
    << "#include <utility>\n#include <vector>\n\n";
  for (const std::string& h : headers) o << "#include \"" << h << "\"\n";
  for (const std::string& h : FOpt.Includes) o << "#include " << quoted(h) << "\n";
  if (!FHandlers.empty()) {
    // For an application's class that declares every handler at once, as a designer that
    // writes the empty methods into the unit expects: class TForm1 : public TForm1Base {
    // KVFORM_HANDLERS(TForm1Base) }; a handler then missing is named by the linker.
    o << "\n#ifndef KVFORM_HANDLERS\n#define KVFORM_HANDLERS(Base) KVFORM_HANDLERS_##Base\n#endif\n"
      << "#define KVFORM_HANDLERS_" << base << " \\\n public: \\\n";
    for (size_t k = 0; k < FHandlers.size(); ++k) {
      const THandler& h = FHandlers[k];
      o << "  " << h.Sig.Result << " " << h.Name << "(" << declaredParams(h.Sig) << ") override;" << (k + 1 < FHandlers.size() ? " \\" : "") << "\n";
    }
  }
  o << "\nclass " << base << " : public " << rootType << " {\n public:\n";
  // The run-time class is the one the file names (TForm1 rather than the library's TForm), so
  // the form writes itself back as it was read.
  if (!GetClass(FRoot.ClassName))
    o << "  static const vcl::TClassInfo& StaticClass() {\n"
      << "    static const vcl::TClassInfo info{" << quoted(FRoot.ClassName) << ", &" << rootType << "::StaticClass(), nullptr};\n"
      << "    return info;\n  }\n"
      << "  const vcl::TClassInfo& ClassInfo() const override { return StaticClass(); }\n\n";
  o << "  // The form's components, bound by name once the form is read.\n";
  for (const TMember& m : FMembers) {
    o << lineDirective(m.Line) << "  " << m.CppType << "* " << m.Name << " = nullptr;";
    if (!m.Registered) o << "  // a " << m.ClassName << " of the application's own";
    o << "\n" << (m.Line > 0 ? kBackToHeader : "");
  }
  if (!FHandlers.empty()) {
    o << "\n  // The handlers the form names; each is bound to its events by name.\n";
    for (const THandler& h : FHandlers) {
      o << lineDirective(h.Line) << "  virtual " << h.Sig.Result << " " << h.Name << "(" << declaredParams(h.Sig)
        << ") = 0;  // " << h.Where << "\n" << (h.Line > 0 ? kBackToHeader : "");
    }
  }
  o << "\n  explicit " << base << "(vcl::TComponent* AOwner) : " << rootType << "(AOwner) {\n";
  // The classes the form names are registered here, so that a program never lacks one at run
  // time; one of the application's own that the program does not declare fails to compile on
  // the form's line.
  std::set<std::string> registered;
  for (const TMember& m : FMembers) {
    if (!registered.insert(m.Registered ? m.CppType : m.ClassName).second) continue;
    if (m.Registered) {
      o << "    vcl::RegisterClass<" << m.CppType << ">();\n";
    } else {
      o << lineDirective(m.Line) << "    static_assert(std::is_base_of_v<" << m.CppType << ", ::" << m.ClassName
        << ">, " << quoted(m.Name + " is a " + m.ClassName + ", which is no " + m.Info->Name) << ");\n"
        << lineDirective(m.Line) << "    vcl::RegisterClass<::" << m.ClassName << ">();\n"
        << (m.Line > 0 ? kBackToHeader : "");
    }
  }
  for (const THandler& h : FHandlers) {
    o << "    RegisterMethod(" << quoted(h.Name) << ", [this](";
    for (size_t i = 0; i < h.Sig.Params.size(); ++i) o << (i ? ", " : "") << h.Sig.Params[i] << " a" << i;
    o << ") -> " << h.Sig.Result << " {\n";
    // While this constructor runs the application's override does not exist yet; a handler
    // the reading itself fires (the form's OnCreate) runs once the object is complete.
    bool deferrable = h.Sig.Result == "void" &&
                      std::none_of(h.Sig.Params.begin(), h.Sig.Params.end(), [](const std::string& p) {
                        return p.find('&') != std::string::npos;
                      });
    o << "      if (KvConstructing()) {\n";
    if (deferrable) {
      o << "        KvPending.push_back([this";
      for (size_t i = 0; i < h.Sig.Params.size(); ++i) o << ", a" << i;
      o << "] { " << h.Name << "(";
      for (size_t i = 0; i < h.Sig.Params.size(); ++i) o << (i ? ", " : "") << "a" << i;
      o << "); });\n        return;\n";
    } else {
      o << "        return " << (h.Sig.Result == "void" ? "" : h.Sig.Result + "()") << ";\n";
    }
    o << "      }\n      return " << h.Name << "(";
    for (size_t i = 0; i < h.Sig.Params.size(); ++i) o << (i ? ", " : "") << "std::forward<decltype(a" << i << ")>(a" << i << ")";
    o << ");\n    });\n";
  }
  o << "    vcl::TStringStream form(std::string(reinterpret_cast<const char*>(KvFormData), sizeof KvFormData));\n"
    << "    vcl::ReadComponent(form, this);\n";
  for (const TMember& m : FMembers) o << "    " << m.Name << " = KvMember<" << m.CppType << ">(" << quoted(m.Name) << ");\n";
  o << "  }\n\n";
  o << "  // Handlers the reading fired before the object was complete (its OnCreate) run here, once:\n"
    << "  // Application->CreateForm calls it; a form shown first runs it as it shows.\n"
    << "  void AfterConstruction() {\n"
    << "    std::vector<std::function<void()>> calls;\n"
    << "    calls.swap(KvPending);\n"
    << "    for (auto& call : calls) call();\n  }\n";
  if (FRootBase->Info->InheritsFrom(TControl::StaticClass()))
    o << "  void SetVisible(bool Value) override {\n"
      << "    if (Value) AfterConstruction();\n"
      << "    " << rootType << "::SetVisible(Value);\n  }\n";
  o << "\n"
    << " private:\n"
    << "  bool KvConstructing() const { return typeid(*this) == typeid(" << base << "); }\n"
    << "  template <typename T>\n"
    << "  T* KvMember(const char* Name) {\n"
    << "    vcl::TComponent* c = FindComponent(Name);\n"
    << "    if (T* t = dynamic_cast<T*>(c)) return t;\n"
    << "    throw vcl::EComponentError(std::string(" << quoted(FOpt.FormPath + ": component ") << ") + Name +\n"
    << "                               (c ? \" is a \" + c->ClassName() + \", not a \" + T::StaticClass().Name\n"
    << "                                  : std::string(\" was not read\")));\n  }\n\n"
    << "  std::vector<std::function<void()>> KvPending;\n";
  o << "  static constexpr unsigned char KvFormData[] = {";
  for (size_t i = 0; i < Bytes.size(); ++i) {
    if (i % 20 == 0) o << "\n     ";
    o << " " << static_cast<unsigned>(static_cast<unsigned char>(Bytes[i])) << ",";
  }
  o << "\n  };\n};\n";
  return resolveBackLines(o.str(), FOpt.HeaderPath);
}

// The readers end their messages with " on line N"; the build's messages start with the place.
[[noreturn]] void failRead(const std::string& Path, const std::string& Message) {
  static const std::string tag = " on line ";
  size_t at = Message.rfind(tag);
  if (at != std::string::npos && at + tag.size() < Message.size() &&
      Message.find_first_not_of("0123456789", at + tag.size()) == std::string::npos)
    throw EFormClassError(Path + ":" + Message.substr(at + tag.size()) + ": " + Message.substr(0, at));
  throw EFormClassError(Path + ": " + Message);
}

}  // namespace

std::string TypeText(const std::type_info& Type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && d ? d.get() : Type.name();
  // The library's string type by its own name, not libstdc++'s spelling of it.
  for (const char* spelled : {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
                              "std::basic_string<char, std::char_traits<char>, std::allocator<char> >"}) {
    for (size_t at; (at = s.find(spelled)) != std::string::npos;) s.replace(at, std::string(spelled).size(), "std::string");
  }
  return s;
}

TSignature EventSignature(const std::type_info& FunctionType) {
  std::string s = TypeText(FunctionType);
  const std::string open = "std::function<";
  if (s.compare(0, open.size(), open) != 0 || s.back() != '>') throw EFormClassError("not an event type: " + s);
  s = s.substr(open.size(), s.size() - open.size() - 1);
  // The parameter list is the last parenthesised group at the outermost level.
  int depth = 0;
  size_t paren = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (c == '(' && depth == 0) paren = i;
  }
  if (paren == std::string::npos || s.back() != ')') throw EFormClassError("not a function type: " + s);
  TSignature sig;
  sig.Result = s.substr(0, paren);
  while (!sig.Result.empty() && sig.Result.back() == ' ') sig.Result.pop_back();
  std::string params = s.substr(paren + 1, s.size() - paren - 2);
  depth = 0;
  std::string cur;
  for (char c : params) {
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ',' && depth == 0) {
      sig.Params.push_back(cur);
      cur.clear();
      continue;
    }
    if (c == ' ' && cur.empty()) continue;
    cur += c;
  }
  if (!cur.empty()) sig.Params.push_back(cur);
  return sig;
}

std::string GenerateFormClass(const std::string& FormBytes, const TFormClassOptions& Options) {
  TFormObject root;
  try {
    TStringStream in(FormBytes);
    if (DetectFormFormat(in) == sfText) {
      root = ReadFormText(in);
    } else {
      SkipResourceHeader(in);
      root = ReadFormBinary(in);
    }
  } catch (const EFormClassError&) {
    throw;
  } catch (const Exception& e) {
    failRead(Options.FormPath, e.Message());
  }
  return TGenerator(root, Options).Run(FormBytes);
}

}  // namespace kvformc
