#pragma once
// The money text of the complete record.
#include <string>

#include "register/decimal.h"

namespace qev::reports {

// "R$ " and the amount rounded to cents from its exact digits, every
// integer digit kept, "." between thousands, "," before the cents, and a
// minus sign when negative: R$ 1.234.567,89, R$ -12,50, R$ 0,00.
std::string VTODIN(const Decimal& amount);

} // namespace qev::reports
