#pragma once
// "macnetsim ctl …": the verbs tests use to set up and inspect the simulated Mac.
#include "Invocation.h"

namespace Control {
// `args` are the words after "ctl".
int main(const Arguments& args);
extern const char* usage;
}  // namespace Control
