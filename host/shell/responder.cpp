#include "host/shell/responder.h"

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
  Sink sink = std::exchange(sink_, nullptr);
  sink(std::move(answer));
}

}  // namespace tvk
