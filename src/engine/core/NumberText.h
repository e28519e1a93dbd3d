#pragma once
#include <string>

namespace eng {

// A number as people read it in the log and in settings: the shortest text that reads back
// as the same value ("510", "510.5", "0.1"), not a fixed six decimals. The float form keeps
// a float's own shortest digits ("802.3333", not the double's "802.33331298828125").
std::string ShortNumberText(float value);
std::string ShortNumberText(double value);

}  // namespace eng
