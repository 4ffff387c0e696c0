// A stand-in for the random generator in the editor's picture tests: answers
// each RandomBelow(n) through a function of the call's number and n, and
// records every n asked for.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/random.h"

namespace testing_support {

class RecordedRandom {
 public:
  using Answer = std::function<int(int call, int n)>;

  // Installs the stand-in; it stays until the fixture restores the generator.
  explicit RecordedRandom(Answer answer) : state_(std::make_shared<State>()) {
    state_->answer = std::move(answer);
    platform::SetRandomSource([state = state_](int n) {
      const int call = static_cast<int>(state->asked.size());
      state->asked.push_back(n);
      return state->answer(call, n);
    });
  }

  // The n of every draw so far, in order.
  const std::vector<int>& Asked() const { return state_->asked; }

  static int AlwaysHighest(int, int n) { return n - 1; }
  static int AlwaysZero(int, int) { return 0; }

 private:
  struct State {
    Answer answer;
    std::vector<int> asked;
  };
  std::shared_ptr<State> state_;
};

}  // namespace testing_support
