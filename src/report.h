// The register report's format, for the report itself and for whatever checks its shape.
#pragma once

// Each line begins with "\n\r", as the serial console the report was made for expects;
// the last ends with a single "\n". Twelve values: F, fosc, f3, LBW, then the dividers.
inline constexpr char REPORT_FORMAT[] =
    "\n\rFreq=%lfMHz fosc=%lfMHz f3=%lfKHz LBW=%lfKHz\n\rN1=%ld\n\rN1_HS=%ld\n\rNC1_LS=%ld"
    "\n\rN2=%ld\n\rN2_HS=%ld\n\rN2_LS=%ld\n\rN31=%ld\n\rN32=%ld\n";
