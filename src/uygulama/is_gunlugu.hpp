#pragma once
// An install job's start and end in the support log: what it does, and at its end how it
// ended with its totals.
#include "kurulum/ilerleme.hpp"
#include "temel/json.hpp"

namespace oskan {

void is_basi_gunlukle(const IsGirdisi& is);

// `son` is the job's final "is" payload.
void is_sonu_gunlukle(const IsGirdisi& is, const Json& son);

}  // namespace oskan
