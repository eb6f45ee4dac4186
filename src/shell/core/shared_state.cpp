/*
 * Holds the one G; the reset assigns a freshly default-built SharedState over it.
 */
#include "shared_state.h"

SharedState G;

void resetSharedState() { G = SharedState{}; }
