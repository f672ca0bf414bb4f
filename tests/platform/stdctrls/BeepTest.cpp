// MessageBeep and the application's beep reach the host, which the headless host counts.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

TEST(MessageBeep, ReachesTheHost) {
  THeadlessHost& host = InstallHeadlessHost();
  const Integer before = host.Beeps();
  EXPECT_TRUE(MessageBeep(0));
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  Application->Beep();
  EXPECT_EQ(host.Beeps() - before, 3);
}
