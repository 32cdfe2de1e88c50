#pragma once
// The process-wide run state the shell reads and writes.
#include "PendingRunState.h"
