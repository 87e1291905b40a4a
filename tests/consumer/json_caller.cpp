// A C++ program that uses nlohmann/json itself, exceptions and all, and links pllcfg's
// static library: its own exception must reach its own handler whichever archive the
// linker meets first, the library's or its own. Built in two parts, as a program with an
// archive of its own: main (JSON_CALLER_MAIN) and the JSON code.
#include <pllcfg/pllcfg.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#ifdef JSON_CALLER_MAIN
int callers_own_json();

int main() {
  pllcfg_result r;
  pllcfg_result_init(&r);
  char line[1024];
  if (pllcfg_solve("8.13", 4, PLLCFG_PLAN_CONTRACT, &r) != PLLCFG_OK ||
      pllcfg_format_json(&r, line, sizeof line, nullptr) != PLLCFG_OK) {
    std::puts("json caller: the library failed");
    return 1;
  }
  return callers_own_json();
}
#else
int callers_own_json() {
  nlohmann::ordered_json record;
  record["argument"] = std::string("8.13\xff");
  try {
    std::puts(record.dump().c_str());
  } catch (const nlohmann::json::type_error&) {
    std::puts("json caller: caught its own exception");
    return 0;
  }
  std::puts("json caller: no exception for a byte that is not UTF-8");
  return 1;
}
#endif
