#pragma once
// A token that ends with its owner (a screen, a dialog), so that a callback
// that may run after the owner has gone (the answer to one of its requests)
// can tell whether there is still someone to tell.

#include <memory>
#include <utility>

#include "util/RequestOutcome.h"

class Lifetime {
  public:
    // `onAnswer`, run only while the owner lives.
    OnAnswer guard(OnAnswer onAnswer) const {
        std::weak_ptr<int> alive = token_;
        return [alive, onAnswer = std::move(onAnswer)](const RequestOutcome& outcome) {
            if (!alive.expired()) onAnswer(outcome);
        };
    }
    // For a callback that does part of its work whether the owner lives
    // or not.
    std::weak_ptr<int> watch() const { return token_; }

  private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};
