// The days a DOS clock can hold, as the programs see today's date: "mm-dd-yyyy" from
// 1980 to 2099. The launcher's --date and a key script's {DATE} take only these.
#pragma once

#include <string_view>

namespace ky {

// Whether the text names a real calendar day from 1980 to 2099 as "mm-dd-yyyy".
constexpr bool valid_dos_date(std::string_view date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  auto number = [&](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (date[i] - '0');
    return n;
  };
  const int month = number(0, 2);
  const int day = number(3, 2);
  const int year = number(6, 4);
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= k_days[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace ky
