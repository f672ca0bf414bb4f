// The four form helpers through form files: what is written reads back the same, and the
// properties without stream defaults are always written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "helpers/Kvhelp.h"
#include "helpers/Kvtip.h"
#include "helpers/Kvwave.h"
#include "helpers/kvFormg.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

// Writes the component and what it owns as form text into memory and returns that text.
std::string text(TComponent* Root) {
  TMemoryStream s;
  WriteComponentText(Root, s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

TEST(HelpersFormFile, WrittenAndReadBack) {
  InstallHeadlessHost();
  // Reading creates components from the class names in the text, so each class must be registered
  // before ReadComponent runs.
  RegisterClass<kvFormg::TkvFormGrow>();
  RegisterClass<Kvtip::TkvTip>();
  RegisterClass<Kvhelp::TkvHelp>();
  RegisterClass<Kvwave::TkvWavePlayer>();
  TForm form(nullptr);
  form.SetName("Form1");
  // The form owns the four components and frees them, so the test deletes none of them.
  auto* grow = new kvFormg::TkvFormGrow(&form);
  grow->SetName("Grow1");
  grow->SetGrowType(kvFormg::gtVert);
  grow->SetTagExclMove(3);
  auto* tip = new Kvtip::TkvTip(&form);
  tip->SetName("Tip1");
  tip->Tips()->Add("First");
  tip->SetSeparator('#');
  auto* help = new Kvhelp::TkvHelp(&form);
  help->SetName("Help1");
  help->SetProjectFile("/tmp/x.prj");
  auto* wave = new Kvwave::TkvWavePlayer(&form);
  wave->SetName("Wave1");
  wave->WaveFiles()->Add("ding.wav");
  const std::string t = text(&form);
  // Defaults of the grower stay out; the tip's and the help's properties are always there.
  EXPECT_EQ(t.find("AutoGrow"), std::string::npos) << t;
  EXPECT_NE(t.find("GrowType = gtVert"), std::string::npos) << t;
  EXPECT_NE(t.find("Caption = 'Welcome'"), std::string::npos) << t;
  EXPECT_NE(t.find("IniFile = 'TIPWIZ.INI'"), std::string::npos) << t;
  EXPECT_NE(t.find("AutoActive = True"), std::string::npos) << t;
  EXPECT_NE(t.find("Enabled = True"), std::string::npos) << t;
  TForm back(nullptr);
  TMemoryStream s;
  s.WriteBuffer(t.data(), static_cast<Longint>(t.size()));
  // Writing leaves the position at the end of the stream; without the rewind the reader would find
  // nothing.
  s.SetPosition(0);
  ReadComponent(s, &back);
  // Writing the copy again must give the same text. A property missing from both texts would slip
  // through this, so the values set above are also checked one by one below.
  EXPECT_EQ(text(&back), t);
  auto* g2 = dynamic_cast<kvFormg::TkvFormGrow*>(back.FindComponent("Grow1"));
  ASSERT_NE(g2, nullptr);
  // Reading this through the property shows that the number reached the new object.
  EXPECT_EQ(g2->TagExclMove(), 3);
  auto* t2 = dynamic_cast<Kvtip::TkvTip*>(back.FindComponent("Tip1"));
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(t2->Separator(), '#');
  EXPECT_EQ(t2->Tips()->Strings(0), "First");
  EXPECT_EQ(dynamic_cast<Kvwave::TkvWavePlayer*>(back.FindComponent("Wave1"))->WaveFiles()->Strings(0), "ding.wav");
  EXPECT_EQ(dynamic_cast<Kvhelp::TkvHelp*>(back.FindComponent("Help1"))->ProjectFile(), "/tmp/x.prj");
}

}  // namespace
