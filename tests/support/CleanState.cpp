// Linked into every test program that runs controls: before and after each test the application
// is put back to a fresh start, so a test that fails half-way (a menu left open, the mouse
// captured, a main form that was deleted, a timer still armed, a script of answers half used)
// fails alone instead of taking the tests after it down with it.
#include <gtest/gtest.h>

#include "platform/classes/DialogService.h"
#include "platform/controls/Application.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Menus.h"

namespace {

using namespace vcl;

void resetApplication() {
  if (!Application) return;
  CloseMenus();
  Application->ResetState();
  if (auto* host = dynamic_cast<THeadlessHost*>(Application->Host())) host->ClearScript();
  SetDialogService(nullptr);
  HeadlessDialogs().Reset();
}

class TCleanState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { resetApplication(); }
  void OnTestEnd(const ::testing::TestInfo&) override { resetApplication(); }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TCleanState);
  return true;
}();

}  // namespace
