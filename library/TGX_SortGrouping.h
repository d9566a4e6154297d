#pragma once
// The grouping step of the library sort: brings the titles of one group in front of the
// others the way the repeated marker passes do, computed in one walk.
//
// One marker pass walks the list with a front flag (set) and a marker: every title outside
// the group clears the flag and becomes the marker; a group title met while the flag is
// clear is taken out and inserted at the marker (the marker stays where it is). Passes
// repeat until one moves nothing.
//
// Effect of that process: the group titles that already lead the list stay where they are.
// Every later run of adjacent group titles jumps, per pass, over the one outside title just
// before it and is reversed by the jump (each title of the run is inserted in front of the
// one before it). Runs never meet before they reach the front, so a run preceded by p
// outside titles arrives after p passes, reversed p times. The result is therefore: the
// leading group titles, then every later run in list order (reversed when p is odd), then
// the outside titles in their old order.
#include <vector>

// inGroup[i] tells whether the title at position i belongs to the stage's group. The result
// lists the old positions in their new order.
std::vector<int> GroupToFrontOrder(const std::vector<char>& inGroup);
