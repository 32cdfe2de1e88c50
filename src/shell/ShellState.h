#pragma once
// The process-wide run state the shell reads and writes.
#include "records/RunState.h"
