#pragma once
#include <string>
#include <vector>

// The tests' guard (global_state_check.cpp), as its own test sees it: the globals
// it puts back after every test and those it checks a test gave back, by their
// names in the lists tests/support/globals_put_back.txt and globals_held.txt.
std::vector<std::string> GuardPutBackSymbols();
std::vector<std::string> GuardHeldSymbols();

// Whatever every held check finds held now beside the fresh process: empty when
// everything was given back.
std::string GuardHeldNow();
