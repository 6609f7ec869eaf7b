#include <gtest/gtest.h>

#include "host/shell/responder.h"

namespace tvk {
namespace {

TEST(Responder, AnswersExactlyOnceWhateverHappensToIt) {
  std::vector<Answer> got;
  auto sink = [&](Answer a) { got.push_back(std::move(a)); };
  {
    Responder r(sink);
    r.resolve("first");
    r.reject("second");
  }
  {
    Responder r(sink);  // destroyed unanswered
  }
  {
    Responder a(sink);
    Responder b(std::move(a));  // only the new owner answers
    Responder c(sink);
    c = std::move(b);  // c's own call is rejected as it is replaced
  }
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].value(), "first");
  for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i].error(), Responder::kUnanswered) << i;
}

}  // namespace
}  // namespace tvk
