// The days a DOS clock can hold, as the programs see today's date: "mm-dd-yyyy" from
// 1980 to 2099. The launcher's --date and a key script's {DATE} take only these.
#pragma once

#include <string_view>

namespace ky {

// What is wrong with a text given as "mm-dd-yyyy", if anything: a player who types a day that
// no calendar has (02-30) is told so, not sent back to the form.
enum class DosDateFault {
  none,
  form,    // not "mm-dd-yyyy" in digits
  years,   // a year before 1980 or after 2099, or a month that is not 1 to 12
  no_day,  // a day the month does not have
};

struct DosDate {
  int month = 0;
  int day = 0;
  int year = 0;
};

// The text's numbers, where it has the form "mm-dd-yyyy" in digits.
constexpr bool read_dos_date(std::string_view date, DosDate& out) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  auto number = [&](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (date[i] - '0');
    return n;
  };
  out = {number(0, 2), number(3, 2), number(6, 4)};
  return true;
}

// The number of days of the month (1 to 12) in that year.
constexpr int days_in_month(int month, int year) {
  constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return k_days[month - 1] + (month == 2 && leap ? 1 : 0);
}

constexpr DosDateFault dos_date_fault(std::string_view date) {
  DosDate d;
  if (!read_dos_date(date, d)) return DosDateFault::form;
  if (d.year < 1980 || d.year > 2099 || d.month < 1 || d.month > 12) return DosDateFault::years;
  if (d.day < 1 || d.day > days_in_month(d.month, d.year)) return DosDateFault::no_day;
  return DosDateFault::none;
}

// Whether the text names a real calendar day from 1980 to 2099 as "mm-dd-yyyy".
constexpr bool valid_dos_date(std::string_view date) { return dos_date_fault(date) == DosDateFault::none; }

}  // namespace ky
