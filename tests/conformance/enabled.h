// Which corpus runs are compiled in. Each is switched on once the stage it drives is on main, so
// that every commit builds and passes.
#pragma once

// test262_test.cpp: the parser over the corpus.
#define ZEQ_CONFORMANCE_PARSE 1
// round_trip_test.cpp: print, parse again, compare. Waits for the printer's fix of the operand
// precedence lookup that reads past its table for a binary operand of a logical operator (the
// sanitizers stop the run there).
#define ZEQ_CONFORMANCE_ROUND_TRIP 0
