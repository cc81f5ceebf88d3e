// Which corpus runs are compiled in. Each is switched on once the stage it drives is on main, so
// that every commit builds and passes.
#pragma once

// test262_test.cpp: the parser over the corpus.
#define ZEQ_CONFORMANCE_PARSE 1
// round_trip_test.cpp: print, parse again, compare.
#define ZEQ_CONFORMANCE_ROUND_TRIP 1
// typescript_corpus_test.cpp: the TypeScript test data through the parser and the transform.
#define ZEQ_CONFORMANCE_TYPESCRIPT 1
// typescript_round_trip_test.cpp: print, parse again, compare, over the TypeScript test data.
#define ZEQ_CONFORMANCE_TYPESCRIPT_ROUND_TRIP 1
