// Answers one command call exactly once.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/shell/result.h"

namespace tvk {

using Json = nlohmann::json;
using Answer = Result<Json>;

// Move-only; answering twice is a no-op, and one destroyed unanswered rejects with kUnanswered.
// The sink decides on which thread the answer reaches the page.
class Responder {
 public:
  using Sink = std::function<void(Answer)>;
  static constexpr const char* kUnanswered = "the command ended without an answer";

  Responder() = default;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(Responder&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void answer(Answer answer);
  void resolve(Json value) { answer(Answer(std::move(value))); }
  void reject(std::string text) { answer(Answer(fail(std::move(text)))); }
  bool answered() const { return !sink_; }

 private:
  Sink sink_;
};

// Runs `body`; whatever it throws is answered through `then` as an error with its text.
void guarded(const std::function<void(Answer)>& then, const std::function<void()>& body);

}  // namespace tvk
