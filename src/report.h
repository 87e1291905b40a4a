// The register report's format, for the report itself and for whatever checks its shape.
#pragma once

#include "divider_plan.h"

// Each line begins with "\n\r", as the serial console the report was made for expects;
// the last ends with a single "\n". Twelve values: F, fosc, f3, LBW, then the dividers.
inline constexpr char REPORT_FORMAT[] =
    "\n\rFreq=%lfMHz fosc=%lfMHz f3=%lfKHz LBW=%lfKHz\n\rN1=%ld\n\rN1_HS=%ld\n\rNC1_LS=%ld"
    "\n\rN2=%ld\n\rN2_HS=%ld\n\rN2_LS=%ld\n\rN31=%ld\n\rN32=%ld\n";

// Prints the report of `plan` with the working values as given: the one way both plans,
// the register contract's and the best, reach the page.
void print_report(const divider_plan& plan, double fosc, double f3, double lbw);

// The six fixed words every plan carries: 1, 0, 0, 0, 0, 0.
void set_fixed_words(divider_plan& plan);

// Upper edges of input range codes 0-4 (MHz); a frequency on an edge takes the next code.
inline constexpr int RATE_CODE_EDGES_MHZ[5] = {27, 54, 105, 215, 435};
