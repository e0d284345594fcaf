// Test support for the story's start lists, written in the tests as text:
// "charId x y" triples, and lists of ids.
//
//   for (int id : testsupport::ParseNumbers("1 8 -3")) ...
//   testsupport::ExpectGridHoldsJustTheList("1 16 15 8 15 15");
#pragma once

#include <vector>

namespace testsupport {

// The numbers of a text in order, in the base; anything else separates them.
std::vector<int> ParseNumbers(const char* text, int base = 10);
// Every character of the triples that is in the table stands at its cell,
// on the map and in the grid, and the grid holds no other unit (the scene's
// actors have gone). Returns how many of them are in the table.
int ExpectGridHoldsTheList(const std::vector<int>& triples);
// The same, and every character of the triples is in the table.
void ExpectGridHoldsJustTheList(const char* triples);

}  // namespace testsupport
