/*
 * Gives each Responder's sink at most one answer: replacing or destroying an unanswered one
 * rejects it with kUnanswered first, and guarded turns a thrown exception into an error answer.
 */
#include "host/shell/responder.h"

#include <exception>

namespace tvk {

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (sink_) sink_(Answer(fail(kUnanswered)));
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Responder::~Responder() {
  if (sink_) sink_(Answer(fail(kUnanswered)));
}

void Responder::answer(Answer answer) {
  if (!sink_) return;
  // The sink is cleared before it is called, so an answer given from inside the sink does nothing.
  Sink sink = std::exchange(sink_, nullptr);
  sink(std::move(answer));
}

void guarded(const std::function<void(Answer)>& then, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    then(fail(e.what()));
  } catch (...) {
    then(fail("the command failed with an unknown error"));
  }
}

}  // namespace tvk
