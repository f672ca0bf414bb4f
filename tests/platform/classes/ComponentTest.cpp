/*
 * Checks how components own, name, notify, assign and cast one another. A probe component writes
 * the notifications it gets and its own destruction to a log kept by the test, so the order of
 * events can be compared as a list of strings. Components are created under a root that frees
 * them, so a test seldom deletes one by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Classes.h"

using namespace vcl;

namespace {

// Logs the notifications it receives and clears its reference when the referenced one goes.
class TProbe : public TComponent {
  VCL_CLASS(TProbe, TComponent)
 public:
  TProbe(TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
  ~TProbe() override { log_->push_back("free " + Name()); }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (c != this) log_->push_back(Name() + (op == opInsert ? " +" : " -") + c->Name());
    if (op == opRemove && c == ref) ref = nullptr;
  }
  TComponent* ref = nullptr;

 private:
  std::vector<std::string>* log_;
};

}  // namespace

TEST(Component, OwnerDestroysLastCreatedFirstAndNotifiesSiblings) {
  std::vector<std::string> log;
  auto* root = new TComponent(nullptr);
  auto* a = new TProbe(root, &log);
  a->SetName("A");
  auto* b = new TProbe(root, &log);
  b->SetName("B");
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(root->FindComponent("b"), b);
  // Setting up may log insertions, so the log is emptied to leave only the destruction.
  log.clear();
  delete root;
  // B was created last and goes first. A hears of it before B's destructor body runs, while B's
  // name can still be read; no probe is left to hear A go.
  std::vector<std::string> want{"A -B", "free B", "free A"};
  EXPECT_EQ(log, want);
}

TEST(Component, FreeNotificationAcrossOwners) {
  std::vector<std::string> log;
  TComponent r1(nullptr), r2(nullptr);
  auto* a = new TProbe(&r1, &log);
  a->SetName("A");
  auto* b = new TProbe(&r2, &log);
  b->SetName("B");
  a->ref = b;
  // A and B have different owners, so A has to ask B itself for word of its end.
  b->FreeNotification(a);
  delete b;
  EXPECT_EQ(a->ref, nullptr);
}

TEST(Component, NameRules) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  a->SetName("Edit1");
  auto* b = new TComponent(&root);
  EXPECT_THROW(b->SetName("EDIT1"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  // Both refused names leave the old one, here empty, in place.
  EXPECT_EQ(b->Name(), "");
  b->SetName("_x9");
  EXPECT_EQ(b->Name(), "_x9");
}

TEST(Component, AssignErrorAndCasts) {
  TComponent c(nullptr);
  TPersistent p;
  try {
    p.Assign(&c);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TPersistent");
  }
  EXPECT_TRUE(is<TPersistent>(&c));
  EXPECT_FALSE(is<TComponent>(&p));
  EXPECT_THROW(as<TComponent>(&p), EInvalidCast);
  EXPECT_EQ(c.ClassName(), "TComponent");
}
