/*
 * Registers handlers with a router, passes replies in and counts what reaches each handler. A
 * Registration ties its handler to the router for as long as it lives, so the tests steer delivery
 * by scopes and by resetting pointers. They cover the ordinary case, a router destroyed before its
 * registration, and a registration ended from inside a reply.
 */
#include "servicetool/core/ReplyRouter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingHandlers : public ReplyHandlers
{
public:
  void TransferStatusOk() override { ++statusOk; }
  void ExeModeReply(int mode) override { lastExeMode = mode; }
  int statusOk = 0;
  int lastExeMode = -1;
};

} // namespace

TEST(ReplyRouter, HandsRepliesToRegisteredFeaturesOnlyWhileTheyAreRegistered)
{
  auto router = std::make_shared<ReplyRouter>();
  CountingHandlers config, firmware;
  {
    ReplyRouter::Registration a(*router, config);
    ReplyRouter::Registration b(*router, firmware);
    router->TransferStatusOk();
    router->ExeModeReply(2);
    EXPECT_EQ(config.statusOk, 1);
    EXPECT_EQ(firmware.statusOk, 1);
    EXPECT_EQ(firmware.lastExeMode, 2);
  }
  router->TransferStatusOk();
  EXPECT_EQ(config.statusOk, 1) << "a feature that left hears nothing more";
}

TEST(ReplyRouter, RegistrationMayOutliveTheRouter)
{
  // The window frees its router before its child objects, whose registrations
  // then end with the router gone.
  CountingHandlers feature;
  auto router = std::make_shared<ReplyRouter>();
  auto registration = std::make_unique<ReplyRouter::Registration>(*router, feature);
  router.reset();
  registration.reset(); // the sanitizer would report a use after free
  SUCCEED();
}

TEST(ReplyRouter, AFeatureLeavingDuringAReplyIsNotCalledAfterwards)
{
  auto router = std::make_shared<ReplyRouter>();
  CountingHandlers second;
  std::unique_ptr<ReplyRouter::Registration> secondRegistration;
  struct Leaver : ReplyHandlers
  {
    std::unique_ptr<ReplyRouter::Registration>* other = nullptr;
    void TransferStatusOk() override { other->reset(); }
  } first;
  first.other = &secondRegistration;
  ReplyRouter::Registration firstRegistration(*router, first);
  // Registered after first, so that first's handler has already ended this registration when
  // second's turn comes. Called in the other order, second would count the reply before it left.
  secondRegistration = std::make_unique<ReplyRouter::Registration>(*router, second);
  router->TransferStatusOk();
  EXPECT_EQ(second.statusOk, 0);
}
